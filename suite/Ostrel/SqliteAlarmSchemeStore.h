#pragma once

#include <Ostrel/IAlarmSchemeStore.h>
#include <Ostrel/IHolidayCalendarStore.h>
#include <Ostrel/IWeekTemplateStore.h>
#include <Ostrel/OstrelGlobal.h>

#include "schemes/store/AlarmSchemeDatabaseParser.h"

// The scheme manager's store: the plugin's SQLite store behind the sdk's store
// interface. The store keeps a plain class (its destructor its only virtual),
// so it is owned and forwarded to here rather than derived from the interface.
// This is the one place that binds Ostrel to tamsic_core.
class OSTREL_EXPORT SqliteAlarmSchemeStore final : public IAlarmSchemeStore,
                                                public IHolidayCalendarStore,
                                                public IWeekTemplateStore
{
public:
    // Opens (creating when missing) the store file at the absolute path databaseFilePath.
    explicit SqliteAlarmSchemeStore(const QString& databaseFilePath);
    ~SqliteAlarmSchemeStore() override;

    int LoadAlarmSchemes(AlarmSchemeMap* map) override;
    int SaveAlarmSchemes(const AlarmSchemeMap& map) override;
    int LoadStoredSchemes(StoredSchemes* stored) override;
    int ReadSchemeChanges(int64_t sinceRevision, StoredSchemes* changes) override;
    int SaveSchemeChanges(const SchemeSaveRequest& request, SchemeSaveResult* result) override;
    int ReadSchemeAudit(const SchemeAuditQuery& query, QVector<SchemeAuditEntry>* entries) override;

    int LoadHolidayCalendar(HolidayCalendar* calendar) override;
    int SaveHolidayCalendar(const HolidayCalendar& calendar, HolidayCalendarSaveResult* result) override;
    int LoadHolidayPlans(SchemeHolidayPlans* plans) override;
    int LoadStoredSchemesWithPlans(StoredSchemes* stored, SchemeHolidayPlans* plans) override;
    int ReadSchemeChangesWithPlans(int64_t sinceRevision, StoredSchemes* changes,
                                   SchemeHolidayPlans* plans) override;
    int SaveSchemeChangesWithPlans(const SchemeSaveRequest& request, const SchemeHolidayPlans& plans,
                                   SchemeSaveResult* result) override;
    int LoadWeekTemplates(QList<WeekTemplate>* templates) override;
    int SaveWeekTemplate(const WeekTemplate& weekTemplate, int64_t* id) override;
    int DeleteWeekTemplate(int64_t id) override;

    // The store itself, for what the interface leaves out (its file, its state).
    AlarmSchemeDatabaseParser& Parser() { return parser; }

private:
    AlarmSchemeDatabaseParser parser;
};
