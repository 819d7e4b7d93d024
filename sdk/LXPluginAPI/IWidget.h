#pragma once

#include <QtPlugin>

#include <string>

namespace LXPluginAPI {

// What the main form answers when it ends; the host acts on it and returns it as
// the process exit code. Any value not listed here is a plain end.
namespace ShellExitAction {
enum : int {
    Failure = -1,   // the host could not load or start the main form
    Quit = 0,
    Restart = 1,    // the host starts a new instance of itself
    Upgrade = 2,    // the host moves the new upgrader into place and starts it
    Reload = 3,     // the host unloads the main form and runs it once more
};
}

// The main-form plugin. The host loads it, finds this interface through the
// plugin's root object and calls RunShell, which runs the user interface (event
// loop included) and returns only when the main form has ended.
class IWidget
{
public:
    virtual ~IWidget() = default;

    // Runs the main form titled applicationName; returns a ShellExitAction.
    virtual int RunShell(const std::string& applicationName) = 0;
};

}  // namespace LXPluginAPI

#define LXPluginAPI_IWidget_iid "com.LXPluginAPI.IWidget(1.0)"
Q_DECLARE_INTERFACE(LXPluginAPI::IWidget, LXPluginAPI_IWidget_iid)
