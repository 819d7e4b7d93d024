#pragma once

#include <string>
#include <vector>

namespace LXPluginAPI {
class IAbstractResourceManager;
}

namespace Tamsic {

// The host's resource managers, in the order they were handed over, each once.
// The host owns the managers; the registry only remembers them.
class ManagerRegistry
{
public:
    // False when the manager is already registered.
    bool AddManager(LXPluginAPI::IAbstractResourceManager* manager);
    // The first manager answering GetName with exactly name, or null.
    LXPluginAPI::IAbstractResourceManager* FindManager(const std::string& name) const;
    const std::vector<LXPluginAPI::IAbstractResourceManager*>& Managers() const { return m_managers; }

private:
    std::vector<LXPluginAPI::IAbstractResourceManager*> m_managers;
};

}  // namespace Tamsic
