#pragma once

#include <QList>
#include <QString>
#include <QtPlugin>

class QWidget;

namespace LXPluginAPI {

// One entry a client UI plugin adds to the main form's System menu.
struct SystemMenuCommand
{
    QString strId;    // the plugin's own name for it
    QString strText;  // in the operator's language, "…" where it opens a window
    long iRight = 0;  // the menu right it needs; 0: none
};

// Optional for a client UI plugin that offers System menu entries. The main
// form finds it on the plugin's root object (the one it casts to
// IClientUIPluginAPI) after CreateUI, adds the entries to its System menu
// (disabled for an operator without their right) and removes them before
// DestroyUI.
//
// Contract: SystemMenuCommands lists the entries, in menu order.
// RunSystemMenuCommand(id, parent) runs one on the GUI thread, as a modal window
// of parent; it checks the right again and does nothing without it, or for an
// id it does not know. Both answer nothing without a UI.
class ISystemMenuCommands
{
public:
    virtual ~ISystemMenuCommands() = default;

    virtual QList<SystemMenuCommand> SystemMenuCommands() = 0;
    virtual void RunSystemMenuCommand(const QString& strId, QWidget* parent) = 0;
};

}  // namespace LXPluginAPI

#define LXPluginAPI_ISystemMenuCommands_iid "com.LXPluginAPI.ISystemMenuCommands(1.0)"
Q_DECLARE_INTERFACE(LXPluginAPI::ISystemMenuCommands, LXPluginAPI_ISystemMenuCommands_iid)
