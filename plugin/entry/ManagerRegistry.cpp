/*
 * Keeps the host's resource managers in the order they were added and finds one by name.
 */
#include "plugin/entry/ManagerRegistry.h"

#include <LXPluginAPI/IAbstractResourceManager.h>

#include <algorithm>

namespace Tamsic {

bool ManagerRegistry::AddManager(LXPluginAPI::IAbstractResourceManager* manager)
{
    // Adding the same pointer again is refused with false; two different managers sharing a name
    // are both kept.
    if (std::find(m_managers.cbegin(), m_managers.cend(), manager) != m_managers.cend())
        return false;
    m_managers.push_back(manager);
    return true;
}

LXPluginAPI::IAbstractResourceManager* ManagerRegistry::FindManager(const std::string& name) const
{
    // Null entries are skipped; with a duplicate name the first one added wins.
    for (LXPluginAPI::IAbstractResourceManager* manager : m_managers)
        if (manager && manager->GetName() == name)
            return manager;
    return nullptr;
}

}  // namespace Tamsic
