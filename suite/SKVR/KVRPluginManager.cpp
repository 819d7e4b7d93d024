/*
 * Owns the site device manager and the tree expansion service on it, and hands them and the
 * message target to the host.
 */
#include "suite/SKVR/KVRPluginManager.h"

#include "suite/SKVR/ACSTreeExpandService.h"
#include "suite/SKVR/SiteDeviceManager.h"

namespace SKVRLogic {

KVRPluginManager::KVRPluginManager(const QString& sitePath)
    : m_deviceManager(std::make_unique<SiteDeviceManager>())
{
    m_deviceManager->Load(sitePath);
    m_deviceManager->SetWatchFile(true);
    // Load runs first so SetWatchFile watches the path it resolved; m_expand is declared after
    // m_deviceManager, so it is destroyed first.
    m_expand = std::make_unique<SKVRModel::ACSTreeExpandService>(m_deviceManager.get());
}

KVRPluginManager::~KVRPluginManager() = default;

std::string KVRPluginManager::GetName()
{
    return KVRManagerName;
}

IDeviceManager* KVRPluginManager::GetDeviceManager()
{
    return m_deviceManager.get();
}

SKVRModel::ACSTreeModelExpand* KVRPluginManager::GetACSTreeExpand()
{
    return m_expand.get();
}

QObject* KVRPluginManager::GetMessageTarget()
{
    return m_messageTarget;
}

SiteDeviceManager* KVRPluginManager::GetSiteDeviceManager() const
{
    return m_deviceManager.get();
}

void KVRPluginManager::SetMessageTarget(QObject* target)
{
    m_messageTarget = target;
}

}  // namespace SKVRLogic
