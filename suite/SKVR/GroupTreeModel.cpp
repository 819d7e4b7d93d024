/*
 * Builds a two-level item model from an IDeviceManager: one row per device, its channels as child
 * rows, each tagged with role data (node id, node kind, device type, channel kind, availability)
 * that the filter and the tree control read instead of asking the manager again. Rebuild replaces
 * the whole tree, RemoveDevice drops one device row, and the Find functions scan the items for an
 * id. The static check-state helpers take a CountsFn so the caller decides which children count,
 * such as only those the view shows. Icons are painted in code and cached per model.
 */
#include <SKVR/GroupTreeModel.h>

#include <SKVR/IDeviceManager.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace SKVRModel {

namespace {

using SKVRLogic::ChannelInfo;
using SKVRLogic::DeviceInfo;

// Where a channel kind goes in the access-control order.
int AccessControlRank(int iKind)
{
    // Kinds not listed share the last rank, and the sort in MakeDeviceItem then orders them by
    // index.
    switch (iKind) {
    case SKVRLogic::CHANNEL_KIND_DOOR: return 0;
    case SKVRLogic::CHANNEL_KIND_ALARM_IN: return 1;
    case SKVRLogic::CHANNEL_KIND_ALARM_OUT: return 2;
    default: return 3;
    }
}

QColor IconColor(int iNodeKind, int iChannelKind)
{
    // Device icons take one colour whatever the channel kind; unlisted channel kinds share the
    // default.
    if (iNodeKind == NodeKindDevice)
        return QColor(0x2f, 0x6f, 0xb5);
    switch (iChannelKind) {
    case SKVRLogic::CHANNEL_KIND_DOOR: return QColor(0x8a, 0x5a, 0x2b);
    case SKVRLogic::CHANNEL_KIND_ALARM_IN: return QColor(0xd9, 0x3f, 0x3f);
    case SKVRLogic::CHANNEL_KIND_ALARM_OUT: return QColor(0xe8, 0x8b, 0x1a);
    default: return QColor(0x6b, 0x77, 0x85);
    }
}

// Small shapes drawn in code, so the tree needs no image files.
QPixmap PaintIcon(int iNodeKind, int iChannelKind, bool bAvailable)
{
    // Coordinates ending in .5 put the one-pixel antialiased outline on pixel centres, so it stays
    // sharp.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = IconColor(iNodeKind, iChannelKind);
    // Unavailable nodes take one fixed colour, so their kind shows by shape only.
    if (!bAvailable)
        color = QColor(0xa8, 0xae, 0xb5);
    painter.setPen(QPen(color.darker(130), 1.0));
    painter.setBrush(color);
    if (iNodeKind == NodeKindDevice) {
        painter.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 2, 2);
        // The small dot on a device follows availability.
        painter.setBrush(bAvailable ? QColor(0x3c, 0xd0, 0x70) : QColor(0x70, 0x70, 0x70));
        painter.drawEllipse(QRectF(10, 6, 3, 3));
    } else if (iChannelKind == SKVRLogic::CHANNEL_KIND_DOOR) {
        painter.drawRect(QRectF(3.5, 1.5, 9, 13));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(9, 7.5, 2, 2));
    } else if (iChannelKind == SKVRLogic::CHANNEL_KIND_ALARM_OUT) {
        QPainterPath triangle;
        triangle.moveTo(8, 1.5);
        triangle.lineTo(14.5, 14);
        triangle.lineTo(1.5, 14);
        triangle.closeSubpath();
        painter.drawPath(triangle);
    } else {
        // Alarm inputs and unlisted kinds are both circles, told apart by colour.
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    }
    return pixmap;
}

}  // namespace

GroupTreeModel::GroupTreeModel(SKVRLogic::IDeviceManager* manager, int iMode, QObject* parent,
                               const QVector<int>& channelKinds)
    : QStandardItemModel(parent), m_manager(manager), m_iMode(iMode), m_channelKinds(channelKinds)
{
    // Filled at construction; an empty channelKinds keeps every channel kind.
    Rebuild();
}

SKVRLogic::IDeviceManager* GroupTreeModel::GetDeviceManager() const
{
    return m_manager;
}

int GroupTreeModel::GetMode() const
{
    return m_iMode;
}

QIcon GroupTreeModel::NodeIcon(int iNodeKind, int iChannelKind, bool bAvailable)
{
    // The key joins the three inputs, so each combination is painted once per model; clear() in
    // Rebuild leaves m_icons as it is.
    const QString key = QStringLiteral("%1/%2/%3").arg(iNodeKind).arg(iChannelKind).arg(bAvailable);
    auto it = m_icons.find(key);
    if (it == m_icons.end())
        it = m_icons.insert(key, QIcon(PaintIcon(iNodeKind, iChannelKind, bAvailable)));
    return it.value();
}

void GroupTreeModel::Rebuild()
{
    // clear() resets the model and emits modelReset, which GroupTreeCtrl uses to expand the view
    // again.
    clear();
    setHorizontalHeaderLabels({tr("Device")});
    // Without a manager the model keeps just its header.
    if (!m_manager)
        return;
    for (int64_t id : m_manager->GetDeviceIds()) {
        // Ids the manager cannot describe give null and are skipped.
        if (QStandardItem* item = MakeDeviceItem(id))
            appendRow(item);
    }
}

QStandardItem* GroupTreeModel::MakeDeviceItem(int64_t iDevUniqueId)
{
    DeviceInfo device;
    // Null for an unknown id; otherwise the caller owns the returned item with its channel
    // children.
    if (m_manager->GetDeviceInfo(iDevUniqueId, device) != SKVRLogic::RESULT_OK)
        return nullptr;

    auto* item = new QStandardItem(QString::fromStdString(device.strName));
    item->setEditable(false);
    // Stored as qint64 so FindDeviceItem's toLongLong compares the whole 64-bit id.
    item->setData(QVariant::fromValue<qint64>(device.iDevUniqueId), RoleNodeId);
    item->setData(NodeKindDevice, RoleNodeKind);
    item->setData(device.iType, RoleDeviceType);
    item->setData(device.bAvailable, RoleAvailable);
    item->setCheckState(Qt::Unchecked);
    item->setIcon(NodeIcon(NodeKindDevice, 0, device.bAvailable));
    if (!device.bAvailable) {
        item->setForeground(QColor(0x9a, 0xa0, 0xa6));
        item->setToolTip(tr("Offline"));
    }

    // Channels the manager cannot describe, or whose kind is not wanted, are dropped; the device
    // is added even with none left.
    std::vector<ChannelInfo> channels;
    for (int64_t channelId : device.vecChannelIds) {
        ChannelInfo channel;
        if (m_manager->GetChannelInfo(channelId, channel) == SKVRLogic::RESULT_OK &&
            (m_channelKinds.isEmpty() || m_channelKinds.contains(channel.iKind)))
            channels.push_back(channel);
    }
    // Only this mode reorders; elsewhere channels keep the manager's order. Kinds [alarm out 0,
    // door 1, door 0] become door 0, door 1, alarm out 0.
    if (m_iMode == TreeModeAccessControl) {
        std::stable_sort(channels.begin(), channels.end(),
                         [](const ChannelInfo& a, const ChannelInfo& b) {
                             const int rankA = AccessControlRank(a.iKind);
                             const int rankB = AccessControlRank(b.iKind);
                             return rankA != rankB ? rankA < rankB : a.iIndex < b.iIndex;
                         });
    }
    for (const ChannelInfo& channel : channels) {
        auto* child = new QStandardItem(QString::fromStdString(channel.strName));
        child->setEditable(false);
        child->setData(QVariant::fromValue<qint64>(channel.iChannelId), RoleNodeId);
        child->setData(NodeKindChannel, RoleNodeKind);
        // Channels carry the device's type as well, which the filter's device lists fall back on.
        child->setData(device.iType, RoleDeviceType);
        child->setData(channel.iKind, RoleChannelKind);
        child->setData(channel.bAvailable, RoleAvailable);
        child->setCheckState(Qt::Unchecked);
        child->setIcon(NodeIcon(NodeKindChannel, channel.iKind, channel.bAvailable));
        if (!channel.bAvailable)
            child->setForeground(QColor(0x9a, 0xa0, 0xa6));
        item->appendRow(child);
    }
    return item;
}

bool GroupTreeModel::RemoveDevice(int64_t iDevUniqueId)
{
    QStandardItem* item = FindDeviceItem(iDevUniqueId);
    if (!item)
        return false;
    // removeRow deletes the device item and its children; false when the id is not a device row.
    return removeRow(item->row());
}

QStandardItem* GroupTreeModel::FindDeviceItem(int64_t iDevUniqueId) const
{
    // Scans only top-level rows, one by one.
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem* candidate = item(row);
        if (candidate->data(RoleNodeKind).toInt() == NodeKindDevice &&
            candidate->data(RoleNodeId).toLongLong() == iDevUniqueId)
            return candidate;
    }
    return nullptr;
}

QStandardItem* GroupTreeModel::FindChannelItem(int64_t iChannelId) const
{
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem* device = item(row);
        for (int c = 0; c < device->rowCount(); ++c) {
            QStandardItem* channel = device->child(c);
            // Matches by RoleNodeId alone across every device; the first match wins.
            if (channel->data(RoleNodeId).toLongLong() == iChannelId)
                return channel;
        }
    }
    return nullptr;
}

Qt::CheckState GroupTreeModel::CombineCheckStates(const QVector<Qt::CheckState>& states,
                                                  Qt::CheckState fallback)
{
    // No counted children: the parent keeps the fallback, its current state.
    if (states.isEmpty())
        return fallback;
    const bool allChecked =
        std::all_of(states.begin(), states.end(), [](Qt::CheckState s) { return s == Qt::Checked; });
    if (allChecked)
        return Qt::Checked;
    const bool noneTouched = std::all_of(states.begin(), states.end(),
                                         [](Qt::CheckState s) { return s == Qt::Unchecked; });
    // Mixed states give PartiallyChecked: {Checked, Unchecked} and a lone PartiallyChecked child
    // both do.
    return noneTouched ? Qt::Unchecked : Qt::PartiallyChecked;
}

void GroupTreeModel::SetCheckStateDown(QStandardItem* item, Qt::CheckState state,
                                       const CountsFn& counts)
{
    if (!item)
        return;
    // The item itself is set whatever counts says; setCheckState runs only on a change, so an
    // unchanged item emits no dataChanged.
    if (item->checkState() != state)
        item->setCheckState(state);
    for (int row = 0; row < item->rowCount(); ++row) {
        QStandardItem* child = item->child(row);
        // Children that do not count are skipped with their whole subtree.
        if (child && counts(child))
            SetCheckStateDown(child, state, counts);
    }
}

void GroupTreeModel::UpdateAncestorCheckStates(QStandardItem* item, const CountsFn& counts)
{
    // Starts at the parent, so the item's own state is left alone, and climbs to the top, each
    // level reading the states just written below it.
    for (QStandardItem* parent = item ? item->parent() : nullptr; parent;
         parent = parent->parent()) {
        QVector<Qt::CheckState> states;
        for (int row = 0; row < parent->rowCount(); ++row) {
            QStandardItem* child = parent->child(row);
            if (child && counts(child))
                states.append(child->checkState());
        }
        const Qt::CheckState combined = CombineCheckStates(states, parent->checkState());
        if (parent->checkState() != combined)
            parent->setCheckState(combined);
    }
}

}  // namespace SKVRModel
