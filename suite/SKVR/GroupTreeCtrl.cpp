/*
 * Shows a GroupTreeModel through a GroupTreeFilter proxy in a tree view, with a search field above
 * it and a label for searches that match nothing. Every change to the lists, e-map hiding or check
 * boxes ends in FiltersChanged, which expands the view and recomputes each device's check state
 * from the channels the filter still shows. A box clicked in the view reaches the proxy's setData,
 * which calls OnUserCheck with the source index; that pushes the state down to visible children,
 * recomputes the parents and emits SignalChecked. Queries map view indexes back to model items and
 * leave out rows the filter hides.
 */
#include <SKVR/GroupTreeCtrl.h>

#include "suite/SKVR/GroupTreeFilter.h"

#include <SKVR/GroupTreeModel.h>
#include <Wendric/CommonFun.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItem>
#include <QTreeView>
#include <QVBoxLayout>

namespace SKVRComponent {

using SKVRModel::GroupTreeModel;

namespace {

// A list change can drop thousands of rows. Each removal walks the view's
// persistent indexes, one per expanded row, so on a large site removing them from
// an expanded tree takes seconds; FiltersChanged expands every row again after.
void CollapseBeforeListChange(QTreeView* view)
{
    view->collapseAll();
}

}  // namespace

// Builds the search field, the tree (stretch 1, so it takes the spare height) and a hidden
// no-match label, top to bottom; the check handler is installed before the view gets the proxy.
GroupTreeCtrl::GroupTreeCtrl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GroupTreeCtrl"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    m_search->setPlaceholderText(tr("Search"));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);

    m_filter = new GroupTreeFilter(this);
    // The proxy's setData returns what this returns, so false leaves the view's box as it was.
    m_filter->SetCheckHandler([this](const QModelIndex& sourceIndex, Qt::CheckState state) {
        return OnUserCheck(sourceIndex, state);
    });

    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("treeView"));
    m_view->setHeaderHidden(true);
    m_view->setUniformRowHeights(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setDragDropMode(QAbstractItemView::NoDragDrop);
    // The view sees only the proxy: indexes it hands out, current or clicked, must be mapped to
    // the source before they are used with m_model.
    m_view->setModel(m_filter);
    layout->addWidget(m_view, 1);
    // Said when a search leaves nothing to show, instead of an empty tree.
    m_noMatch = new QLabel(this);
    m_noMatch->setObjectName(QStringLiteral("lblNoMatch"));
    m_noMatch->setWordWrap(true);
    m_noMatch->hide();
    layout->addWidget(m_noMatch);

    connect(m_search, &QLineEdit::textChanged, this, &GroupTreeCtrl::OnSearchTextChanged);
    connect(m_view, &QTreeView::clicked, this, &GroupTreeCtrl::OnViewClicked);

    WendricMdl::CommonFun::SetStyleSheet(this, QString(), QString(),
                                         QStringLiteral("SKVRComponent"));
}

GroupTreeCtrl::~GroupTreeCtrl() = default;

void GroupTreeCtrl::SetDeviceManager(SKVRLogic::IDeviceManager* manager)
{
    m_manager = manager;
}

SKVRLogic::IDeviceManager* GroupTreeCtrl::GetDeviceManager() const
{
    return m_manager;
}

void GroupTreeCtrl::SetModel(GroupTreeModel* model)
{
    // m_model is kept next to the proxy's source so items can be reached directly; a null model
    // empties the view, and FiltersChanged then finds nothing to refresh.
    m_model = model;
    m_filter->setSourceModel(model);
    // Qt::UniqueConnection keeps a repeated SetModel with the same model from adding a second
    // expandAll connection.
    if (model) {
        // Devices added later (Rebuild) open like the first ones.
        connect(model, &QAbstractItemModel::modelReset, m_view, &QTreeView::expandAll,
                Qt::UniqueConnection);
    }
    FiltersChanged();
}

GroupTreeModel* GroupTreeCtrl::GetModel() const
{
    return m_model;
}

void GroupTreeCtrl::SetDragDropMode(int iMode)
{
    // The int is cast straight to QAbstractItemView::DragDropMode, so callers pass that enum's
    // values.
    m_view->setDragDropMode(static_cast<QAbstractItemView::DragDropMode>(iMode));
}

void GroupTreeCtrl::HideNodeEmap(bool bHide)
{
    m_filter->SetHideEmap(bHide);
    FiltersChanged();
}

void GroupTreeCtrl::EnableCheckBox(bool bEnable)
{
    // SetCheckBoxEnabled resets the proxy when the setting changes, which collapses the view;
    // FiltersChanged expands it again and, once boxes are on, recomputes the device states.
    m_filter->SetCheckBoxEnabled(bEnable);
    FiltersChanged();
}

void GroupTreeCtrl::AddDeviceWhiteList(int iDeviceType)
{
    // An empty white list lets every code through; after the first entry only listed codes pass,
    // and a black-listed code is hidden even when also white-listed. Entries are only ever added.
    CollapseBeforeListChange(m_view);
    m_filter->AddDeviceWhite(iDeviceType);
    FiltersChanged();
}

void GroupTreeCtrl::AddChannelWhiteList(int iChannelKind)
{
    CollapseBeforeListChange(m_view);
    m_filter->AddChannelWhite(iChannelKind);
    FiltersChanged();
}

void GroupTreeCtrl::AddDeviceBlackList(int iDeviceType)
{
    CollapseBeforeListChange(m_view);
    m_filter->AddDeviceBlack(iDeviceType);
    FiltersChanged();
}

void GroupTreeCtrl::AddChannelBlackList(int iChannelKind)
{
    CollapseBeforeListChange(m_view);
    m_filter->AddChannelBlack(iChannelKind);
    FiltersChanged();
}

void GroupTreeCtrl::FiltersChanged()
{
    // Runs after anything that can change which rows the proxy shows: both the expansion and the
    // device check states depend on that set.
    m_view->expandAll();
    RefreshParentCheckStates();
}

void GroupTreeCtrl::SetSearchText(const QString& strText)
{
    m_search->setText(strText);
}

void GroupTreeCtrl::OnSearchTextChanged(const QString& strText)
{
    // Rows a search brings back come collapsed, so the tree is expanded again
    // then; a keystroke that only hides rows, or changes nothing (most of typing a
    // name every door matches), leaves the layout as it is.
    bool bInserted = false;
    bool bRemoved = false;
    // These connections catch the proxy's row signals, emitted synchronously inside SetSearchText
    // below; a relayout or a reset may bring rows back, so each counts as an insertion.
    const QMetaObject::Connection inserted = connect(
        m_filter, &QAbstractItemModel::rowsInserted, this, [&bInserted] { bInserted = true; });
    const QMetaObject::Connection removed = connect(
        m_filter, &QAbstractItemModel::rowsRemoved, this, [&bRemoved] { bRemoved = true; });
    const QMetaObject::Connection laidOut = connect(
        m_filter, &QAbstractItemModel::layoutChanged, this, [&bInserted] { bInserted = true; });
    const QMetaObject::Connection reset = connect(
        m_filter, &QAbstractItemModel::modelReset, this, [&bInserted] { bInserted = true; });
    m_filter->SetSearchText(strText);
    // Dropped right away: the lambdas hold references to these local flags, which end with this
    // call.
    for (const QMetaObject::Connection& connection : {inserted, removed, laidOut, reset})
        disconnect(connection);
    // Removed rows still change device states, since a device counts only its visible channels:
    // with one checked and one unchecked channel, a search hiding the unchecked one makes the
    // device Checked.
    if (bInserted)
        FiltersChanged();
    else if (bRemoved)
        RefreshParentCheckStates();
    // A blank or whitespace-only search never shows the label. rowCount() counts top-level proxy
    // rows, and a device stays when any channel matches, so zero means no row matched.
    const bool bNothing = !strText.trimmed().isEmpty() && m_filter->rowCount() == 0;
    m_noMatch->setText(bNothing ? tr("Nothing matches \"%1\".").arg(strText.trimmed()) : QString());
    m_noMatch->setVisible(bNothing);
    // Emitted on each text change, even when no row appeared or went.
    emit SignalSearchChanged();
}

bool GroupTreeCtrl::IsItemVisible(const QStandardItem* item) const
{
    // Null items and items of another model count as hidden; mapFromSource gives an invalid index
    // for rows the proxy filters out.
    if (!item || !m_model || item->model() != m_model)
        return false;
    return m_filter->mapFromSource(item->index()).isValid();
}

QStandardItem* GroupTreeCtrl::ItemFor(const QModelIndex& index) const
{
    // Takes either a proxy or a model index; an invalid index, or one of any other model, gives
    // null.
    if (!m_model || !index.isValid())
        return nullptr;
    if (index.model() == m_filter)
        return m_model->itemFromIndex(m_filter->mapToSource(index));
    if (index.model() == m_model)
        return m_model->itemFromIndex(index);
    return nullptr;
}

QStandardItem* GroupTreeCtrl::GetSelectedItem() const
{
    // Null when the view has no current index.
    return ItemFor(m_view->currentIndex());
}

void GroupTreeCtrl::UpdateSelectedState(QStandardItem* item, bool bSelected)
{
    // Bold marks the selected item; setFont runs only on a change, so an unchanged item emits no
    // dataChanged. Its ancestors' check states are then recomputed from their visible children.
    if (!item || !m_model || item->model() != m_model)
        return;
    QFont font = item->font();
    if (font.bold() != bSelected) {
        font.setBold(bSelected);
        item->setFont(font);
    }
    GroupTreeModel::UpdateAncestorCheckStates(
        item, [this](const QStandardItem* candidate) { return IsItemVisible(candidate); });
}

void GroupTreeCtrl::RefreshParentCheckStates()
{
    // Without check boxes no state is shown; EnableCheckBox refreshes them all.
    if (!m_model || !m_filter->IsCheckBoxEnabled())
        return;
    const auto visible = [this](const QStandardItem* candidate) { return IsItemVisible(candidate); };
    // Each device's state follows its visible channels.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* device = m_model->item(row);
        if (device->hasChildren())
            GroupTreeModel::UpdateAncestorCheckStates(device->child(0), visible);
    }
}

bool GroupTreeCtrl::OnUserCheck(const QModelIndex& sourceIndex, Qt::CheckState state)
{
    // sourceIndex comes from the proxy's mapToSource; without a model or an item, false tells the
    // proxy the change was refused.
    QStandardItem* item = m_model ? m_model->itemFromIndex(sourceIndex) : nullptr;
    if (!item)
        return false;
    // A click on a partly checked box checks it.
    if (state == Qt::PartiallyChecked)
        state = Qt::Checked;
    const auto visible = [this](const QStandardItem* candidate) { return IsItemVisible(candidate); };
    // Only visible children are set, so channels hidden by the search keep their state: checking a
    // device with three channels, one hidden, checks the two shown, and the device becomes Checked
    // because the parent count leaves the hidden one out.
    GroupTreeModel::SetCheckStateDown(item, state, visible);
    GroupTreeModel::UpdateAncestorCheckStates(item, visible);
    // The bool is true only for Checked; the index is a model index, not a view one.
    emit SignalChecked(sourceIndex, state == Qt::Checked);
    return true;
}

void GroupTreeCtrl::OnViewClicked(const QModelIndex& viewIndex)
{
    const QModelIndex sourceIndex = m_filter->mapToSource(viewIndex);
    // Sent with the model index and its RoleNodeKind, so receivers need not know the proxy.
    emit SignalClicked(sourceIndex, sourceIndex.data(SKVRModel::RoleNodeKind).toInt());
}

void GroupTreeCtrl::CollectItems(const QModelIndex& index, Qt::CheckState state,
                                 QList<QStandardItem*>& listItems) const
{
    // The list is cleared first, so it is empty on every early return.
    listItems.clear();
    if (!m_model)
        return;
    // An invalid index starts at the invisible root and so covers the whole tree; the start item
    // itself is listed when visible and in the state asked for.
    QStandardItem* start = index.isValid() ? ItemFor(index) : m_model->invisibleRootItem();
    if (!start)
        return;
    // Depth first, in tree order; hidden items and their subtrees are left out.
    QList<QStandardItem*> stack{start};
    while (!stack.isEmpty()) {
        QStandardItem* item = stack.takeLast();
        const bool isRoot = item == m_model->invisibleRootItem();
        if (!isRoot) {
            if (!IsItemVisible(item))
                continue;
            if (item->checkState() == state)
                listItems.append(item);
        }
        // Children go on in reverse so takeLast pops the first child first: for device D with
        // channels A and B the stack goes [D], [B, A], [B], giving D, A, B.
        for (int row = item->rowCount() - 1; row >= 0; --row)
            stack.append(item->child(row));
    }
}

void GroupTreeCtrl::GetCheckedItem(const QModelIndex& index, QList<QStandardItem*>& listItems) const
{
    CollectItems(index, Qt::Checked, listItems);
}

void GroupTreeCtrl::GetUnCheckedItem(const QModelIndex& index,
                                     QList<QStandardItem*>& listItems) const
{
    CollectItems(index, Qt::Unchecked, listItems);
}

void GroupTreeCtrl::GetAllCheckedItem(QList<QStandardItem*>& listItems) const
{
    // QModelIndex() makes CollectItems start at the invisible root.
    CollectItems(QModelIndex(), Qt::Checked, listItems);
}

void GroupTreeCtrl::GetAllUnCheckedItem(QList<QStandardItem*>& listItems) const
{
    CollectItems(QModelIndex(), Qt::Unchecked, listItems);
}

QTreeView* GroupTreeCtrl::GetTreeView() const
{
    return m_view;
}

QLineEdit* GroupTreeCtrl::GetSearchEdit() const
{
    return m_search;
}

}  // namespace SKVRComponent
