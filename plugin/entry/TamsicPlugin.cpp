#include "plugin/entry/TamsicPlugin.h"

#include "plugin/editor/history/SchemeHistoryDialog.h"
#include "plugin/entry/ManagerRegistry.h"
#include "plugin/entry/Tamsic.h"

namespace Tamsic {

CTamsicPlugin::CTamsicPlugin(QObject* parent)
    : QObject(parent)
    , m_registry(new ManagerRegistry)
{
}

CTamsicPlugin::~CTamsicPlugin() = default;

std::string CTamsicPlugin::GetName()
{
    return "Tamsic";
}

std::string CTamsicPlugin::GetRight()
{
    // The page needs no menu right of its own.
    return std::string();
}

bool CTamsicPlugin::AddManager(LXPluginAPI::IAbstractResourceManager* manager)
{
    return m_registry && m_registry->AddManager(manager);
}

bool CTamsicPlugin::QueryFirstFlag()
{
    return true;
}

bool CTamsicPlugin::QuerySecondFlag()
{
    return true;
}

void CTamsicPlugin::Reserved()
{
}

void CTamsicPlugin::CreateUI()
{
    if (!m_ui)
        m_ui = new CTamsic(m_registry);
}

void CTamsicPlugin::DestroyUI()
{
    if (m_ui) {
        m_ui->DestroyModules();
        delete m_ui;
        m_ui = nullptr;
    }
    delete m_registry;
    m_registry = nullptr;
}

LXPluginAPI::IAbstractUI* CTamsicPlugin::GetUI()
{
    return m_ui;
}

bool CTamsicPlugin::HasUnsavedChanges()
{
    return m_ui && m_ui->HasUnsavedChanges();
}

bool CTamsicPlugin::SaveChanges()
{
    return !m_ui || m_ui->SaveChanges();
}

QString CTamsicPlugin::UnsavedChangesSummary()
{
    return m_ui ? m_ui->UnsavedChangesSummary() : QString();
}

bool CTamsicPlugin::ShowAuditTrail(QWidget* parent)
{
    if (!m_ui)
        return false;
    SchemeHistoryDialog dialog(QString(), parent);
    dialog.exec();
    return true;
}

}  // namespace Tamsic
