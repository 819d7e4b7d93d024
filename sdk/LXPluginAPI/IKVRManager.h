#pragma once

#include "IAbstractResourceManager.h"

class QObject;

namespace SKVRLogic {
class IDeviceManager;
}
namespace SKVRModel {
class ACSTreeModelExpand;
}

namespace LXPluginAPI {

// The host's device services, offered by the resource manager named
// "KVRPluginManager" (KVRManagerName). Each pointer is owned by the manager and
// lives as long as it; any of them may be null when the host lacks the service.
class IKVRManager : public IAbstractResourceManager
{
public:
    static constexpr const char* KVRManagerName = "KVRPluginManager";

    // The device manager of the site.
    virtual SKVRLogic::IDeviceManager* GetDeviceManager() = 0;
    // The access-control tree expansion service: hand it to ACS tree models
    // (SetExpandInterface) and connect to its SignalRemoveDevice(int64_t).
    virtual SKVRModel::ACSTreeModelExpand* GetACSTreeExpand() = 0;
    // The main form's message target window (QCommon::QtSendMessage).
    virtual QObject* GetMessageTarget() = 0;
};

}  // namespace LXPluginAPI
