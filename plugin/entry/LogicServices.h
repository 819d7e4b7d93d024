#pragma once

#include <QObject>
#include <QPointer>

namespace SKVRLogic {
class IDeviceManager;
}
namespace SKVRModel {
class ACSTreeModelExpand;
}

namespace Tamsic {

class ManagerRegistry;

// The host services the plugin's pages use, taken from the manager named
// "KVRPluginManager". One process-wide record, GUI thread only; every entry is
// null until a refresh finds it.
struct LogicServices
{
    SKVRLogic::IDeviceManager* deviceManager = nullptr;
    // Both QObjects belong to the host, which may delete them.
    QPointer<SKVRModel::ACSTreeModelExpand> acsTreeExpand;
    QPointer<QObject> messageTarget;

    static LogicServices& Instance();

    // Takes the services from the registry's "KVRPluginManager"; a missing
    // manager, or one that is not a device services manager, leaves all null.
    void Refresh(const ManagerRegistry* registry);
};

}  // namespace Tamsic
