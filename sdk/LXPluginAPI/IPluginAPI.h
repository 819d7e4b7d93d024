#pragma once

#include <string>

namespace LXPluginAPI {

// The root of every plugin interface of the client.
class IPluginAPI
{
public:
    virtual ~IPluginAPI() = default;

    // The plugin's name.
    virtual std::string GetName() = 0;
};

}  // namespace LXPluginAPI
