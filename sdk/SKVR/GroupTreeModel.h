#pragma once

#include "SKVRGlobal.h"

#include <QHash>
#include <QIcon>
#include <QStandardItemModel>
#include <QVector>

#include <cstdint>
#include <functional>

namespace SKVRLogic {
class IDeviceManager;
}

namespace SKVRModel {

// Item data roles of the device tree models.
enum TreeRole : int {
    RoleNodeId = 1057,       // qint64: device id or channel id
    RoleNodeKind = 1058,     // NodeKind
    RoleDeviceType = 1059,   // the device's type (for a channel: its device's)
    RoleChannelKind = 1060,  // channel kind (channels only)
    RoleAvailable = 1061,    // bool
};

enum NodeKind : int {
    NodeKindGroup = 1,
    NodeKindDevice = 2,
    NodeKindChannel = 3,
    NodeKindEmap = 4,
};

// Display modes of a model.
enum TreeMode : int {
    TreeModeSiteOrder = 0,    // each device's channels in site order
    TreeModeAccessControl = 1 // doors first, then alarm inputs, alarm outputs, others; by index
};

// The device tree: one top-level item per device of the device manager (in the
// manager's order) with one child per channel. Item text is the name (read as
// Latin-1); unavailable devices and channels are drawn grey. Every item carries a
// check state, Qt::Unchecked at start; the tree control decides whether it is
// shown. The model is a snapshot: Rebuild reads the manager again, RemoveDevice
// drops one device. The manager is not owned and must outlive the model.
// A model given channel kinds holds only the channels of those kinds: a tree that
// can show no other kind need not build (and re-filter) rows it never shows.
class SKVR_EXPORT GroupTreeModel : public QStandardItemModel
{
    Q_OBJECT

public:
    GroupTreeModel(SKVRLogic::IDeviceManager* manager, int iMode, QObject* parent = nullptr,
                   const QVector<int>& channelKinds = QVector<int>());

    SKVRLogic::IDeviceManager* GetDeviceManager() const;
    int GetMode() const;

    void Rebuild();
    // Removes the device's item and its channels; false when it is not shown.
    bool RemoveDevice(int64_t iDevUniqueId);

    QStandardItem* FindDeviceItem(int64_t iDevUniqueId) const;
    QStandardItem* FindChannelItem(int64_t iChannelId) const;

    // Check propagation over the items that count (for the tree control: the
    // visible ones). SetCheckStateDown gives item and every counted descendant the
    // state; UpdateAncestorCheckStates gives each ancestor of item the combination
    // of its counted children (an ancestor without counted children keeps its own).
    using CountsFn = std::function<bool(const QStandardItem*)>;
    static void SetCheckStateDown(QStandardItem* item, Qt::CheckState state, const CountsFn& counts);
    static void UpdateAncestorCheckStates(QStandardItem* item, const CountsFn& counts);
    // Checked when all are checked, unchecked when none is checked or partly
    // checked, partly checked otherwise; an empty list gives fallback.
    static Qt::CheckState CombineCheckStates(const QVector<Qt::CheckState>& states,
                                             Qt::CheckState fallback);

private:
    QStandardItem* MakeDeviceItem(int64_t iDevUniqueId);
    QIcon NodeIcon(int iNodeKind, int iChannelKind, bool bAvailable);

    SKVRLogic::IDeviceManager* m_manager;
    int m_iMode;
    QVector<int> m_channelKinds;  // empty: every kind
    QHash<QString, QIcon> m_icons;
};

}  // namespace SKVRModel
