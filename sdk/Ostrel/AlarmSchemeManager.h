#pragma once

#include "IAlarmSchemeStore.h"
#include "IHolidayCalendarStore.h"
#include "IWeekTemplateStore.h"
#include "OstrelGlobal.h"

#include <memory>

// The suite's scheme manager: one scheme store per process, opened on the first
// Instance() call: the one [Store] of the settings names (QSystem): the SQLite
// store "AlarmScheme.db" in the database directory (QGetDatabaseDirPath), the
// default, or a shared PostgreSQL database. Whole AlarmSchemeMaps are loaded and
// saved through GetSchemeStore(). GUI thread only, like the store.
class OSTREL_EXPORT AlarmSchemeManager
{
public:
    static std::shared_ptr<AlarmSchemeManager> Instance();

    // Never null; a store that could not be opened answers -1 to everything.
    IAlarmSchemeStore* GetSchemeStore() const;
    // The same store's holiday calendar and bars; null for a store that keeps none.
    IHolidayCalendarStore* GetHolidayCalendarStore() const;
    // The week templates, kept in the same store. Never null.
    IWeekTemplateStore* GetTemplateStore() const;

    // --- Test seam ----------------------------------------------------------
    // Lets go of the process-wide manager: the next Instance() opens the store
    // afresh (as a new run of the client would), once every holder has let go.
    static void ReleaseInstance();

    ~AlarmSchemeManager();
    AlarmSchemeManager(const AlarmSchemeManager&) = delete;
    AlarmSchemeManager& operator=(const AlarmSchemeManager&) = delete;

private:
    AlarmSchemeManager();

    std::unique_ptr<IAlarmSchemeStore> m_store;
    IWeekTemplateStore* m_templates = nullptr;  // the same store, seen as a template store
};
