/*
 * Holds the host's device services in one shared record that Refresh fills from the registry.
 */
#include "plugin/entry/LogicServices.h"

#include "plugin/entry/ManagerRegistry.h"

#include <LXPluginAPI/IKVRManager.h>
#include <SKVR/ACSTreeModelExpand.h>

namespace Tamsic {

LogicServices& LogicServices::Instance()
{
    static LogicServices services;
    return services;
}

void LogicServices::Refresh(const ManagerRegistry* registry)
{
    LXPluginAPI::IKVRManager* manager = nullptr;
    // dynamic_cast yields null when the found manager is not an IKVRManager; then every entry is
    // reset to null instead of keeping an earlier value.
    if (registry)
        manager = dynamic_cast<LXPluginAPI::IKVRManager*>(
            registry->FindManager(LXPluginAPI::IKVRManager::KVRManagerName));
    deviceManager = manager ? manager->GetDeviceManager() : nullptr;
    acsTreeExpand = manager ? manager->GetACSTreeExpand() : nullptr;
    messageTarget = manager ? manager->GetMessageTarget() : nullptr;
}

}  // namespace Tamsic
