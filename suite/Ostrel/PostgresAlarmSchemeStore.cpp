/*
 * Implements the two stores declared in the header. PostgresAlarmSchemeStore forwards each call,
 * with its arguments and return code unchanged, to its PgSchemeStore member.
 * UnavailableSchemeStore resets any output it is given to empty and reports failure, so callers
 * use the same interface whether or not a usable store exists.
 */
#include "suite/Ostrel/PostgresAlarmSchemeStore.h"

#include "suite/Ostrel/SchemeStoreFactory.h"

namespace {

// Builds default options with only bListen set from the caller.
PgSchemeStore::Options ListenOptions(bool bListen)
{
    PgSchemeStore::Options options;
    options.bListen = bListen;
    return options;
}

}  // namespace

PostgresAlarmSchemeStore::PostgresAlarmSchemeStore(const QString& strConnection, const QString& strPassword,
                                                   bool bListen)
    : m_store(strConnection, strPassword, ListenOptions(bListen))
{
    // Sets the author recorded with audited changes to this client before any call can save.
    m_store.SetAuditAuthor(SchemeAuthorOfThisClient());
}

PostgresAlarmSchemeStore::~PostgresAlarmSchemeStore() = default;

// Returns whatever PgSchemeStore returns and translates no code, which is why the week-template
// name code is checked below.
int PostgresAlarmSchemeStore::LoadAlarmSchemes(AlarmSchemeMap* map)
{
    return m_store.LoadAlarmSchemes(map);
}

int PostgresAlarmSchemeStore::SaveAlarmSchemes(const AlarmSchemeMap& map)
{
    return m_store.SaveAlarmSchemes(map);
}

int PostgresAlarmSchemeStore::LoadStoredSchemes(StoredSchemes* stored)
{
    return m_store.LoadStoredSchemes(stored);
}

int PostgresAlarmSchemeStore::ReadSchemeChanges(int64_t sinceRevision, StoredSchemes* changes)
{
    return m_store.ReadSchemeChanges(sinceRevision, changes);
}

int PostgresAlarmSchemeStore::SaveSchemeChanges(const SchemeSaveRequest& request, SchemeSaveResult* result)
{
    return m_store.SaveSchemeChanges(request, result);
}

int PostgresAlarmSchemeStore::ReadSchemeAudit(const SchemeAuditQuery& query, QVector<SchemeAuditEntry>* entries)
{
    return m_store.ReadSchemeAudit(query, entries);
}

SchemeStoreWatcher* PostgresAlarmSchemeStore::Watcher()
{
    return m_store.Watcher();
}

int PostgresAlarmSchemeStore::LoadHolidayCalendar(HolidayCalendar* calendar)
{
    return m_store.LoadHolidayCalendar(calendar);
}

int PostgresAlarmSchemeStore::SaveHolidayCalendar(const HolidayCalendar& calendar, HolidayCalendarSaveResult* result)
{
    return m_store.SaveHolidayCalendar(calendar, result);
}

int PostgresAlarmSchemeStore::LoadHolidayPlans(SchemeHolidayPlans* plans)
{
    return m_store.LoadHolidayPlans(plans);
}

// The WithPlans variants read or write schemes together with their holiday plans in one call to
// m_store.
int PostgresAlarmSchemeStore::LoadStoredSchemesWithPlans(StoredSchemes* stored, SchemeHolidayPlans* plans)
{
    return m_store.LoadStoredSchemesWithPlans(stored, plans);
}

int PostgresAlarmSchemeStore::ReadSchemeChangesWithPlans(int64_t sinceRevision, StoredSchemes* changes,
                                                         SchemeHolidayPlans* plans)
{
    return m_store.ReadSchemeChangesWithPlans(sinceRevision, changes, plans);
}

int PostgresAlarmSchemeStore::SaveSchemeChangesWithPlans(const SchemeSaveRequest& request,
                                                         const SchemeHolidayPlans& plans, SchemeSaveResult* result)
{
    return m_store.SaveSchemeChangesWithPlans(request, plans, result);
}

int PostgresAlarmSchemeStore::LoadWeekTemplates(QList<WeekTemplate>* templates)
{
    return m_store.LoadWeekTemplates(templates);
}

int PostgresAlarmSchemeStore::SaveWeekTemplate(const WeekTemplate& weekTemplate, int64_t* id)
{
    // Breaks the build if the two name-taken codes ever differ, because SaveWeekTemplate passes
    // PgSchemeStore's code straight through as the interface's code.
    static_assert(PgSchemeStore::kWeekTemplateNameTaken == WeekTemplateNameTaken, "one code for a name taken");
    return m_store.SaveWeekTemplate(weekTemplate, id);
}

int PostgresAlarmSchemeStore::DeleteWeekTemplate(int64_t id)
{
    return m_store.DeleteWeekTemplate(id);
}

// Clears the list before failing, so a caller never works on stale templates.
int UnavailableSchemeStore::LoadWeekTemplates(QList<WeekTemplate>* templates)
{
    if (templates)
        templates->clear();
    return -1;
}

int UnavailableSchemeStore::LoadAlarmSchemes(AlarmSchemeMap* map)
{
    if (map)
        map->clear();
    return -1;
}

int UnavailableSchemeStore::LoadStoredSchemes(StoredSchemes* stored)
{
    // Resets the output to a default StoredSchemes, dropping anything the caller had in it.
    if (stored)
        *stored = StoredSchemes();
    return -1;
}

int UnavailableSchemeStore::ReadSchemeChanges(int64_t, StoredSchemes* changes)
{
    if (changes)
        *changes = StoredSchemes();
    return -1;
}

int UnavailableSchemeStore::SaveSchemeChanges(const SchemeSaveRequest&, SchemeSaveResult* result)
{
    if (result) {
        *result = SchemeSaveResult();
        result->error = m_strProblem;
    }
    // Returns the interface's SchemeSaveFailed code rather than -1.
    return SchemeSaveFailed;
}

int UnavailableSchemeStore::ReadSchemeAudit(const SchemeAuditQuery&, QVector<SchemeAuditEntry>* entries)
{
    if (entries)
        entries->clear();
    return -1;
}
