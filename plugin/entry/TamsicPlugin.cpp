/*
 * Implements the plugin root the host talks to. It collects the host's resource managers in a
 * registry, creates the UI object on CreateUI and tears both down on DestroyUI. It passes
 * unsaved-change questions to the UI and runs the System menu dialogs. While the UI is null
 * (before CreateUI and after DestroyUI) the change queries report nothing pending and the menu
 * offers nothing.
 */
#include "plugin/entry/TamsicPlugin.h"

#include "plugin/editor/history/SchemeHistoryDialog.h"
#include "plugin/entry/ManagerRegistry.h"
#include "plugin/entry/Tamsic.h"
#include "plugin/holidays/HolidayCalendarDialog.h"
#include "plugin/holidays/SiteGlanceDialog.h"

#include <LXGui/LXMessageBox.h>
#include <Ostrel/AlarmSchemeManager.h>
#include <Ostrel/QCommon.h>

#include <QCoreApplication>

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
    // Once DestroyUI has deleted the registry, every manager is refused.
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
    // A second CreateUI keeps the existing UI and its modules.
    if (!m_ui)
        m_ui = new CTamsic(m_registry);
}

void CTamsicPlugin::DestroyUI()
{
    if (m_ui) {
        // The modules are released first, while the registry they were given still exists; the
        // registry is deleted even when no UI was ever created.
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
    // With no UI nothing is pending, so saving counts as done.
    return !m_ui || m_ui->SaveChanges();
}

QString CTamsicPlugin::UnsavedChangesSummary()
{
    return m_ui ? m_ui->UnsavedChangesSummary() : QString();
}

namespace {

const char kHolidaysCommand[] = "holidays";
const char kGlanceCommand[] = "site-glance";
const char kAuditCommand[] = "audit-trail";
// The operator right of the system configuration, which the mail settings need too.
constexpr long kSystemConfigRight = 32768;

QString MenuText(const char* text)
{
    return QCoreApplication::translate("TamsicSystemMenu", text);
}

}  // namespace

QList<LXPluginAPI::SystemMenuCommand> CTamsicPlugin::SystemMenuCommands()
{
    // No entries are offered before CreateUI or after DestroyUI.
    if (!m_ui)
        return {};
    return {{QString::fromLatin1(kHolidaysCommand), MenuText("&Holidays…"), kSystemConfigRight},
            {QString::fromLatin1(kGlanceCommand), MenuText("Site at a &Glance…"), 0},
            {QString::fromLatin1(kAuditCommand), MenuText("&Audit Trail…"), 0}};
}

void CTamsicPlugin::RunSystemMenuCommand(const QString& strId, QWidget* parent)
{
    if (!m_ui)
        return;
    if (strId == QLatin1String(kGlanceCommand)) {
        SiteGlanceDialog::Run(parent);
        return;
    }
    if (strId == QLatin1String(kAuditCommand)) {
        SchemeHistoryDialog dialog(QString(), parent);
        dialog.exec();
        return;
    }
    // The right is checked again when the command runs, not only when the menu is built; an
    // unknown id also stops here.
    if (strId != QLatin1String(kHolidaysCommand) || !QCommon::CheckMenuRight(kSystemConfigRight))
        return;
    IHolidayCalendarStore* store = AlarmSchemeManager::Instance()->GetHolidayCalendarStore();
    HolidayCalendarDialog dialog(store, parent);
    // When the store cannot be read, Load has already told the operator, and the dialog is never
    // shown.
    if (dialog.Load())
        dialog.exec();
}

}  // namespace Tamsic
