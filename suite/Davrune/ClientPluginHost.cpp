/*
 * Loads the client UI plugins of a folder, keeps each plugin's loader, interfaces and pages, and
 * tears them down in a fixed order. Load scans the library files by name and passes over main
 * forms by their metadata. Each plugin it keeps is bound to the shared resource manager and gives
 * up its main page. The other methods walk the kept plugins in load order to handle unsaved
 * changes and System menu commands. A MenuEntry's plugin field is an index into that list, so an
 * entry only means something until Unload clears the list.
 */
#include "suite/Davrune/ClientPluginHost.h"

#include <LXPluginAPI/IAbstractUI.h>
#include <LXPluginAPI/IAbstractWidget.h>
#include <LXPluginAPI/IClientUIPluginAPI.h>
#include <LXPluginAPI/IUnsavedChanges.h>
#include <LXPluginAPI/IWidget.h>
#include "suite/SKVR/KVRPluginManager.h"

#include <QDebug>
#include <QDir>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

ClientPluginHost::ClientPluginHost(QObject* messageTarget)
    : m_manager(std::make_unique<SKVRLogic::KVRPluginManager>())
{
    m_manager->SetMessageTarget(messageTarget);
}

ClientPluginHost::~ClientPluginHost()
{
    // Tears the plugins down while the pages can still be deleted and the manager still exists.
    Unload();
}

std::vector<ClientPluginHost::Module> ClientPluginHost::Load(const QString& directory)
{
    std::vector<Module> modules;
    const QDir folder(directory);
    // QDir::Name gives an alphabetical load order, which is also the order of the returned modules
    // and of the menu entries.
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        const QString path = folder.absoluteFilePath(name);
        if (!QLibrary::isLibrary(path))
            continue;
        auto loader = std::make_unique<QPluginLoader>(path);
        // Reading the metadata does not load the library: suite libraries that are
        // no plugins, and main forms (this one included), are passed over here.
        const QJsonObject metaData = loader->metaData();
        if (metaData.isEmpty()
            || metaData.value(QStringLiteral("IID")).toString()
                   == QLatin1String(LXPluginAPI_IWidget_iid))
            continue;
        // instance() loads the library; a failure is logged and the file is skipped.
        QObject* root = loader->instance();
        if (!root) {
            qWarning().noquote() << "Davrune: cannot load" << path << ":" << loader->errorString();
            continue;
        }
        auto* api = qobject_cast<LXPluginAPI::IClientUIPluginAPI*>(root);
        // A plugin that does not offer the client UI interface is unloaded at once and not kept.
        if (!api) {
            loader->unload();
            continue;
        }

        Plugin plugin;
        plugin.loader = std::move(loader);
        plugin.api = api;
        plugin.unsaved = qobject_cast<LXPluginAPI::IUnsavedChanges*>(root);
        plugin.commands = qobject_cast<LXPluginAPI::ISystemMenuCommands*>(root);
        // The manager is handed over before CreateUI, so the UI can already use it while it is
        // built.
        api->AddManager(m_manager.get());
        api->CreateUI();
        LXPluginAPI::IAbstractUI* ui = api->GetUI();
        // A plugin with no UI or no main widget is still kept for its unsaved changes and menu
        // commands, but it adds no module.
        if (LXPluginAPI::IAbstractWidget* module = ui ? ui->GetMainWidget() : nullptr) {
            Module shown;
            shown.strTitle = module->GetTitle();
            shown.strIconPath = module->GetIconPath();
            shown.page = module->GetWidget();
            // Pages are remembered per plugin so that Unload can delete them before that plugin's
            // code goes; a null page adds no module.
            if (shown.page) {
                plugin.pages.push_back(shown.page);
                modules.push_back(shown);
            }
        }
        m_plugins.push_back(std::move(plugin));
    }
    return modules;
}

void ClientPluginHost::Unload()
{
    // Every DestroyUI runs first, before any page is deleted or any library is unloaded.
    for (Plugin& plugin : m_plugins)
        plugin.api->DestroyUI();
    for (Plugin& plugin : m_plugins) {
        // QPointer gives null for a page that was already deleted elsewhere, and deleting null
        // does nothing.
        for (const QPointer<QWidget>& page : plugin.pages)
            delete page.data();
        plugin.loader->unload();
    }
    m_plugins.clear();
}

bool ClientPluginHost::HasUnsavedChanges() const
{
    for (const Plugin& plugin : m_plugins)
        if (plugin.unsaved && plugin.unsaved->HasUnsavedChanges())
            return true;
    return false;
}

QString ClientPluginHost::UnsavedChangesSummary() const
{
    QStringList summaries;
    for (const auto& plugin : m_plugins)
        if (plugin.unsaved && plugin.unsaved->HasUnsavedChanges())
            summaries << plugin.unsaved->UnsavedChangesSummary();
    // Empty summaries are dropped so they leave no blank lines in the joined text.
    summaries.removeAll(QString());
    return summaries.join(QLatin1Char('\n'));
}

bool ClientPluginHost::SaveChanges() const
{
    bool saved = true;
    for (const Plugin& plugin : m_plugins)
        if (plugin.unsaved && plugin.unsaved->HasUnsavedChanges())
            saved = plugin.unsaved->SaveChanges() && saved;
    return saved;
}

std::vector<ClientPluginHost::MenuEntry> ClientPluginHost::SystemMenuEntries() const
{
    std::vector<MenuEntry> entries;
    for (size_t p = 0; p < m_plugins.size(); ++p)
        if (m_plugins[p].commands)
            for (const LXPluginAPI::SystemMenuCommand& command : m_plugins[p].commands->SystemMenuCommands())
                entries.push_back(MenuEntry{command, p});
    return entries;
}

void ClientPluginHost::RunSystemMenuCommand(const MenuEntry& entry, QWidget* parent) const
{
    // An index out of range, such as one from entries taken before an Unload, is ignored.
    if (entry.plugin < m_plugins.size() && m_plugins[entry.plugin].commands)
        m_plugins[entry.plugin].commands->RunSystemMenuCommand(entry.command.strId, parent);
}
