#pragma once

#include <QtPlugin>

class QWidget;

namespace LXPluginAPI {

// Optional for a client UI plugin that keeps an audit trail of what operators
// changed. The main form finds it on the plugin's root object (the one it casts
// to IClientUIPluginAPI) and offers it in its System menu.
//
// Contract: ShowAuditTrail opens the plugin's audit trail for the whole site,
// modal over parent, and returns when the operator closes it; false when the
// plugin has no UI (before CreateUI, after DestroyUI). GUI thread only.
class IAuditTrail
{
public:
    virtual ~IAuditTrail() = default;

    virtual bool ShowAuditTrail(QWidget* parent) = 0;
};

}  // namespace LXPluginAPI

#define LXPluginAPI_IAuditTrail_iid "com.LXPluginAPI.IAuditTrail(1.0)"
Q_DECLARE_INTERFACE(LXPluginAPI::IAuditTrail, LXPluginAPI_IAuditTrail_iid)
