#pragma once

#include <string>

namespace LXPluginAPI {

class IAbstractWidget;

// The UI object of a client UI plugin: its modules.
class IAbstractUI
{
public:
    virtual ~IAbstractUI() = default;

    // The plugin's first module.
    virtual IAbstractWidget* GetMainWidget() = 0;
    // The module called name, or null.
    virtual IAbstractWidget* FindWidget(std::string name) = 0;
};

}  // namespace LXPluginAPI
