#pragma once

#include <string>

namespace LXPluginAPI {

// A resource manager that the main form hands to client UI plugins
// (IClientUIPluginAPI::AddManager). The main form owns it and keeps it alive as
// long as any plugin UI exists. Plugins find a manager by its name and reach its
// services with a checked downcast (dynamic_cast) to the matching interface, such
// as IKVRManager for the manager named "KVRPluginManager".
class IAbstractResourceManager
{
public:
    virtual ~IAbstractResourceManager() = default;

    virtual std::string GetName() = 0;
};

}  // namespace LXPluginAPI
