#pragma once

#include <LXPluginAPI/IClientUIPluginAPI.h>
#include <LXPluginAPI/ISystemMenuCommands.h>
#include <LXPluginAPI/IUnsavedChanges.h>

#include <QObject>

namespace Tamsic {

class CTamsic;
class ManagerRegistry;

// The plugin's root object, which the main form casts to IClientUIPluginAPI.
// It owns the manager registry and the UI object until DestroyUI; the pages it
// hands out belong to the host. The main form asks it about unsaved schemes
// before it ends the page, and offers its System menu entries (holidays, the site view, the audit trail).
class CTamsicPlugin : public QObject,
                      public LXPluginAPI::IClientUIPluginAPI,
                      public LXPluginAPI::IUnsavedChanges,
                      public LXPluginAPI::ISystemMenuCommands
{
    Q_OBJECT
    // The main form never selects plugins by this IID (it casts the root object to
    // IClientUIPluginAPI), but the suite's plugins all carry this one.
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QStyleFactoryInterface" FILE "Tamsic.json")
    Q_INTERFACES(LXPluginAPI::IClientUIPluginAPI LXPluginAPI::IUnsavedChanges LXPluginAPI::ISystemMenuCommands)

public:
    explicit CTamsicPlugin(QObject* parent = nullptr);
    // Deletes neither the UI nor the registry: pages the host still holds may
    // refer to the registry until DestroyUI has told them to let go.
    ~CTamsicPlugin() override;

    std::string GetName() override;
    std::string GetRight() override;
    bool AddManager(LXPluginAPI::IAbstractResourceManager* manager) override;
    bool QueryFirstFlag() override;
    bool QuerySecondFlag() override;
    void Reserved() override;
    void CreateUI() override;
    void DestroyUI() override;
    LXPluginAPI::IAbstractUI* GetUI() override;

    bool HasUnsavedChanges() override;
    bool SaveChanges() override;
    QString UnsavedChangesSummary() override;

    // System > Holidays… (the system configuration right), Site at a Glance… and Audit Trail….
    QList<LXPluginAPI::SystemMenuCommand> SystemMenuCommands() override;
    void RunSystemMenuCommand(const QString& strId, QWidget* parent) override;

    // The registry; null after DestroyUI.
    ManagerRegistry* Registry() const { return m_registry; }

private:
    ManagerRegistry* m_registry;
    CTamsic* m_ui = nullptr;
};

}  // namespace Tamsic
