/*
 * Holds one process-wide manager, made on the first Instance call, that owns a single scheme store
 * and hands it out through its scheme, holiday calendar and week template interfaces.
 */
#include <Ostrel/AlarmSchemeManager.h>

#include <Ostrel/QSystem.h>

#include "suite/Ostrel/SchemeStoreFactory.h"

#include <QFileInfo>

namespace {

std::shared_ptr<AlarmSchemeManager>& Holder()
{
    static std::shared_ptr<AlarmSchemeManager> manager;
    return manager;
}

}  // namespace

AlarmSchemeManager::AlarmSchemeManager()
    : m_store(MakeSchemeStore(SchemeStoreLocationOfThisClient(),
                              QFileInfo(QSystem::GetInstance()->SettingsFilePath()).absolutePath(), true))
    // Every store the factory makes keeps the week templates beside the schemes.
    , m_templates(dynamic_cast<IWeekTemplateStore*>(m_store.get()))
{
}

AlarmSchemeManager::~AlarmSchemeManager() = default;

std::shared_ptr<AlarmSchemeManager> AlarmSchemeManager::Instance()
{
    std::shared_ptr<AlarmSchemeManager>& manager = Holder();
    if (!manager)
        manager.reset(new AlarmSchemeManager);
    return manager;
}

IAlarmSchemeStore* AlarmSchemeManager::GetSchemeStore() const
{
    return m_store.get();
}

IHolidayCalendarStore* AlarmSchemeManager::GetHolidayCalendarStore() const
{
    // The cast runs on each call and gives null when the store has no calendar, as with
    // UnavailableSchemeStore.
    return dynamic_cast<IHolidayCalendarStore*>(m_store.get());
}

IWeekTemplateStore* AlarmSchemeManager::GetTemplateStore() const
{
    return m_templates;
}

void AlarmSchemeManager::ReleaseInstance()
{
    // This drops only the holder's reference: callers still holding a pointer from Instance keep
    // the old manager alive, and the next Instance call builds a new one.
    Holder().reset();
}
