#pragma once

#include <LXPluginAPI/ISystemMenuCommands.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QObject;
class QPluginLoader;

namespace LXPluginAPI {
class IClientUIPluginAPI;
class IUnsavedChanges;
}

namespace SKVRLogic {
class KVRPluginManager;
}

// Loads the client UI plugins of a folder and keeps them until Unload: each gets
// the "KVRPluginManager" resource manager, is asked to create its UI, and hands
// over its main module's page with title and icon path.
class ClientPluginHost
{
public:
    struct Module
    {
        QString strTitle;
        QString strIconPath;
        QPointer<QWidget> page;  // parented by the main window once shown
    };

    // messageTarget receives the plugins' host messages (the main window).
    explicit ClientPluginHost(QObject* messageTarget);
    ~ClientPluginHost();

    ClientPluginHost(const ClientPluginHost&) = delete;
    ClientPluginHost& operator=(const ClientPluginHost&) = delete;

    // Loads every plugin in directory that answers
    // "com.LXPluginAPI.IClientUIPluginAPI(1.0)"; returns the modules gained.
    std::vector<Module> Load(const QString& directory);

    // Each plugin's DestroyUI, then its pages are deleted while its code is still
    // loaded, then it is unloaded.
    void Unload();

    SKVRLogic::KVRPluginManager* Manager() const { return m_manager.get(); }

    // Over the plugins that offer LXPluginAPI::IUnsavedChanges: whether any page
    // holds unsaved edits, and saving them all (false when one could not save).
    bool HasUnsavedChanges() const;
    bool SaveChanges() const;
    // What the pages with unsaved changes name, a line each.
    QString UnsavedChangesSummary() const;

    // The System menu entries of the plugins that offer LXPluginAPI::ISystemMenuCommands,
    // plugin by plugin; running one hands it back to its plugin.
    struct MenuEntry
    {
        LXPluginAPI::SystemMenuCommand command;
        size_t plugin = 0;
    };
    std::vector<MenuEntry> SystemMenuEntries() const;
    void RunSystemMenuCommand(const MenuEntry& entry, QWidget* parent) const;

private:
    struct Plugin
    {
        std::unique_ptr<QPluginLoader> loader;
        LXPluginAPI::IClientUIPluginAPI* api = nullptr;
        LXPluginAPI::IUnsavedChanges* unsaved = nullptr;  // optional
        LXPluginAPI::ISystemMenuCommands* commands = nullptr;  // optional
        std::vector<QPointer<QWidget>> pages;
    };

    // Declared first: the manager outlives every plugin UI.
    std::unique_ptr<SKVRLogic::KVRPluginManager> m_manager;
    std::vector<Plugin> m_plugins;
};
