#pragma once

#include <QString>
#include <QtPlugin>

namespace LXPluginAPI {

// Optional for a client UI plugin whose pages keep edits in memory until the
// operator saves them. The main form finds it on the plugin's root object (the
// one it casts to IClientUIPluginAPI) and asks before anything ends the pages:
// quit, restart, reload, the upgrade hand-off and closing the main window.
//
// Contract: HasUnsavedChanges is true when some page holds edits that differ from
// what it last loaded or saved; looking at things alone is no change. SaveChanges
// saves every page that has changes, as the page's own Save does (telling the
// operator how it went), and is true when all of them were saved; on false the
// main form stays open and the edits stay on the pages. UnsavedChangesSummary
// names what changed, a line each (a few, then "and N more"), for the main form's
// question. All run on the GUI thread between CreateUI and DestroyUI; without a
// UI they answer false, true and an empty text.
class IUnsavedChanges
{
public:
    virtual ~IUnsavedChanges() = default;

    virtual bool HasUnsavedChanges() = 0;
    virtual bool SaveChanges() = 0;
    virtual QString UnsavedChangesSummary() = 0;
};

}  // namespace LXPluginAPI

#define LXPluginAPI_IUnsavedChanges_iid "com.LXPluginAPI.IUnsavedChanges(1.1)"
Q_DECLARE_INTERFACE(LXPluginAPI::IUnsavedChanges, LXPluginAPI_IUnsavedChanges_iid)
