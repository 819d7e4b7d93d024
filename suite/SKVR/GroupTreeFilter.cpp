#include "suite/SKVR/GroupTreeFilter.h"

#include <SKVR/GroupTreeModel.h>

#include <QStandardItemModel>

namespace SKVRComponent {

using namespace SKVRModel;

namespace {

bool PassesLists(int iCode, const QSet<int>& white, const QSet<int>& black)
{
    return (white.isEmpty() || white.contains(iCode)) && !black.contains(iCode);
}

}  // namespace

GroupTreeFilter::GroupTreeFilter(QObject* parent) : QSortFilterProxyModel(parent)
{
    // A device stays when one of its channels matches the search.
    setRecursiveFilteringEnabled(true);
}

void GroupTreeFilter::SetCheckHandler(CheckHandler handler)
{
    m_checkHandler = std::move(handler);
}

void GroupTreeFilter::SetCheckBoxEnabled(bool bEnabled)
{
    if (m_bCheckBox == bEnabled)
        return;
    beginResetModel();
    m_bCheckBox = bEnabled;
    endResetModel();
}

bool GroupTreeFilter::IsCheckBoxEnabled() const
{
    return m_bCheckBox;
}

void GroupTreeFilter::SetHideEmap(bool bHide)
{
    m_bHideEmap = bHide;
    Refilter();
}

void GroupTreeFilter::AddDeviceWhite(int iType) { m_deviceWhite.insert(iType); Refilter(); }
void GroupTreeFilter::AddDeviceBlack(int iType) { m_deviceBlack.insert(iType); Refilter(); }
void GroupTreeFilter::AddChannelWhite(int iKind) { m_channelWhite.insert(iKind); Refilter(); }
void GroupTreeFilter::AddChannelBlack(int iKind) { m_channelBlack.insert(iKind); Refilter(); }

void GroupTreeFilter::SetSearchText(const QString& strText)
{
    m_strSearch = FoldForSearch(strText.trimmed());
    m_bAsciiSearch = IsAscii(m_strSearch);
    Refilter();
}

void GroupTreeFilter::Refilter()
{
    invalidateFilter();
}

QVariant GroupTreeFilter::data(const QModelIndex& index, int role) const
{
    // A valid check state makes the view draw a box, whatever the flags say.
    if (role == Qt::CheckStateRole && !m_bCheckBox)
        return {};
    if (role == Qt::ToolTipRole)
        return ToolTipOf(index);
    return QSortFilterProxyModel::data(index, role);
}

QString GroupTreeFilter::ToolTipOf(const QModelIndex& index) const
{
    // Names are cut at the view's width: the tip gives the whole, with its device.
    QString text = index.data(Qt::DisplayRole).toString();
    if (index.data(RoleNodeKind).toInt() == NodeKindChannel && index.parent().isValid())
        text = index.parent().data(Qt::DisplayRole).toString() + QStringLiteral(" \u203a ") + text;
    const QString own = QSortFilterProxyModel::data(index, Qt::ToolTipRole).toString();
    return own.isEmpty() ? text : text + QStringLiteral(" (") + own + QLatin1Char(')');
}

QString GroupTreeFilter::FoldForSearch(const QString& strText)
{
    // "Café" is found by "cafe": letters lose their accents and their case.
    const QString decomposed = strText.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    return folded.toCaseFolded();
}

bool GroupTreeFilter::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == Qt::CheckStateRole) {
        if (!m_bCheckBox || !m_checkHandler)
            return false;
        return m_checkHandler(mapToSource(index), static_cast<Qt::CheckState>(value.toInt()));
    }
    return QSortFilterProxyModel::setData(index, value, role);
}

Qt::ItemFlags GroupTreeFilter::flags(const QModelIndex& index) const
{
    // A large tree's layout asks every row: the item answers directly instead of
    // through the proxy's and the source model's data calls.
    const QStandardItem* item =
        m_items && index.isValid() ? m_items->itemFromIndex(mapToSource(index)) : nullptr;
    if (!item)
        return QSortFilterProxyModel::flags(index) & ~Qt::ItemIsEditable;
    Qt::ItemFlags result = item->flags();
    if (m_bCheckBox)
        result |= Qt::ItemIsUserCheckable;
    else
        result &= ~Qt::ItemIsUserCheckable;
    // Said of channels so that laying out a large expanded tree does not ask, row
    // by row, whether a door is expanded (a persistent index made and dropped each).
    if (item->data(RoleNodeKind).toInt() == NodeKindChannel)
        result |= Qt::ItemNeverHasChildren;
    return result & ~Qt::ItemIsEditable;
}

bool GroupTreeFilter::DevicePassesLists(const QStandardItem* device) const
{
    return PassesLists(device->data(RoleDeviceType).toInt(), m_deviceWhite, m_deviceBlack);
}

bool GroupTreeFilter::NameMatches(const QStandardItem* item) const
{
    const QString name = item->text();
    // Plain ASCII names (most of a site) need no folding, only a case-blind
    // search: folding every row on every keystroke is what a large tree feels.
    if (m_bAsciiSearch && IsAscii(name))
        return name.contains(m_strSearch, Qt::CaseInsensitive);
    return FoldForSearch(name).contains(m_strSearch);
}

bool GroupTreeFilter::IsAscii(const QString& strText)
{
    for (const QChar c : strText)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool GroupTreeFilter::AcceptsSource(const QModelIndex& index) const
{
    if (!index.isValid() || !m_items || index.model() != m_items)
        return false;
    return AcceptsItem(m_items->itemFromIndex(index));
}

bool GroupTreeFilter::AcceptsItem(const QStandardItem* item) const
{
    if (!item)
        return false;
    switch (item->data(RoleNodeKind).toInt()) {
    case NodeKindDevice:
        return DevicePassesLists(item) && (m_strSearch.isEmpty() || NameMatches(item));
    case NodeKindChannel: {
        // A channel carries its device's type too, should it ever stand alone.
        const QStandardItem* device = item->parent();
        if (!DevicePassesLists(device ? device : item) ||
            !PassesLists(item->data(RoleChannelKind).toInt(), m_channelWhite, m_channelBlack))
            return false;
        return m_strSearch.isEmpty() || NameMatches(item) || (device && NameMatches(device));
    }
    case NodeKindEmap:
        return !m_bHideEmap && (m_strSearch.isEmpty() || NameMatches(item));
    default:
        return m_strSearch.isEmpty() || NameMatches(item);
    }
}

bool GroupTreeFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!m_items)
        return false;
    const QStandardItem* parent =
        sourceParent.isValid() ? m_items->itemFromIndex(sourceParent) : m_items->invisibleRootItem();
    return parent && AcceptsItem(parent->child(sourceRow));
}

void GroupTreeFilter::setSourceModel(QAbstractItemModel* model)
{
    m_items = qobject_cast<const QStandardItemModel*>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

}  // namespace SKVRComponent
