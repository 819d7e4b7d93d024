/*
 * Keeps the plugin's widget modules for the host. The first request for the main widget creates
 * the only configuration widget, and name lookups search the modules made so far. The
 * unsaved-change queries ask each module's page and skip modules whose page is gone.
 * DestroyModules releases the pages before it deletes the modules.
 */
#include "plugin/entry/Tamsic.h"

#include "plugin/entry/ACSEventConfigWidget.h"

#include "plugin/editor/ACSEventSchemeEditor.h"

namespace Tamsic {

CTamsic::CTamsic(ManagerRegistry* registry)
    : m_registry(registry)
{
}

CTamsic::~CTamsic()
{
    DestroyModules();
}

LXPluginAPI::IAbstractWidget* CTamsic::GetMainWidget()
{
    // Later calls return the same module, so the main widget is created at most once.
    if (m_modules.empty())
        m_modules.push_back(new CACSEventConfigWidget(m_registry));
    return m_modules.front();
}

LXPluginAPI::IAbstractWidget* CTamsic::FindWidget(std::string name)
{
    for (CACSEventConfigWidget* module : m_modules)
        if (module->GetName() == name)
            return module;
    return nullptr;
}

void CTamsic::DestroyModules()
{
    for (CACSEventConfigWidget* module : m_modules) {
        // A module whose page is already gone is still deleted.
        if (ACSEventSchemeEditor* page = module->Page())
            page->Uninit();
        delete module;
    }
    m_modules.clear();
}

bool CTamsic::HasUnsavedChanges() const
{
    for (CACSEventConfigWidget* module : m_modules)
        if (ACSEventSchemeEditor* page = module->Page(); page && page->HasUnsavedChanges())
            return true;
    return false;
}

QString CTamsic::UnsavedChangesSummary() const
{
    QStringList summaries;
    for (CACSEventConfigWidget* module : m_modules)
        if (ACSEventSchemeEditor* page = module->Page(); page && page->HasUnsavedChanges())
            summaries << page->UnsavedChangesSummary();
    return summaries.join(QLatin1Char('\n'));
}

bool CTamsic::SaveChanges() const
{
    bool bSaved = true;
    // The save is called before the && so that one failed page does not stop the later pages from
    // being saved; bSaved stays false once any save fails.
    for (CACSEventConfigWidget* module : m_modules)
        if (ACSEventSchemeEditor* page = module->Page(); page && page->HasUnsavedChanges())
            bSaved = page->SaveSchemes() && bSaved;
    return bSaved;
}

}  // namespace Tamsic
