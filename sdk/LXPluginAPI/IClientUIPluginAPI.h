#pragma once

#include "IAbstractResourceManager.h"
#include "IAbstractUI.h"
#include "IPluginAPI.h"

#include <QtPlugin>

#include <string>

namespace LXPluginAPI {

// A client UI plugin, loaded by the main form from the plugin directory. The main
// form casts the plugin's root object to this interface
// ("com.LXPluginAPI.IClientUIPluginAPI(1.0)"), hands it the resource managers one
// by one, calls CreateUI and takes the modules from GetUI. DestroyUI tears the
// UI down again; pages already handed out belong to the host.
// The operations keep this order: it is the interface's layout.
class IClientUIPluginAPI : public IPluginAPI
{
public:
    // The menu right the plugin's pages need.
    virtual std::string GetRight() { return "Default Right"; }
    // Adds a manager to the plugin's registry; false when it is already there or
    // the plugin has no registry (after DestroyUI).
    virtual bool AddManager(IAbstractResourceManager* manager) = 0;
    virtual bool QueryFirstFlag() = 0;
    virtual bool QuerySecondFlag() = 0;
    virtual void Reserved() = 0;
    virtual void CreateUI() = 0;
    virtual void DestroyUI() = 0;
    // The UI object; null before CreateUI.
    virtual IAbstractUI* GetUI() = 0;
};

}  // namespace LXPluginAPI

#define LXPluginAPI_IClientUIPluginAPI_iid "com.LXPluginAPI.IClientUIPluginAPI(1.0)"
Q_DECLARE_INTERFACE(LXPluginAPI::IClientUIPluginAPI, LXPluginAPI_IClientUIPluginAPI_iid)
