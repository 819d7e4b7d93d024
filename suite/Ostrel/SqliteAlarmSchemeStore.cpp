/*
 * Implements the scheme, holiday calendar and week template store interfaces by forwarding each
 * call unchanged to the owned AlarmSchemeDatabaseParser. Each call returns the parser's int result
 * as it is. The member initializer opens the parser on the given file, and the constructor then
 * gives it this client's author, so saves made through the store carry that author. No call adds
 * checks or state of its own: what a result code or revision means is the parser's.
 */
#include "suite/Ostrel/SqliteAlarmSchemeStore.h"

#include "suite/Ostrel/SchemeStoreFactory.h"

SqliteAlarmSchemeStore::SqliteAlarmSchemeStore(const QString& databaseFilePath)
    : parser(databaseFilePath)
{
    // The author is taken when the store is made, from QSystem's current operator and this
    // computer's host name.
    parser.SetAuditAuthor(SchemeAuthorOfThisClient());
}

SqliteAlarmSchemeStore::~SqliteAlarmSchemeStore() = default;

int SqliteAlarmSchemeStore::LoadAlarmSchemes(AlarmSchemeMap* map)
{
    return parser.LoadAlarmSchemes(map);
}

int SqliteAlarmSchemeStore::SaveAlarmSchemes(const AlarmSchemeMap& map)
{
    return parser.SaveAlarmSchemes(map);
}

int SqliteAlarmSchemeStore::LoadStoredSchemes(StoredSchemes* stored)
{
    return parser.LoadStoredSchemes(stored);
}

// sinceRevision is passed through untouched, and the changes after it fill changes.
int SqliteAlarmSchemeStore::ReadSchemeChanges(int64_t sinceRevision, StoredSchemes* changes)
{
    return parser.ReadSchemeChanges(sinceRevision, changes);
}

int SqliteAlarmSchemeStore::SaveSchemeChanges(const SchemeSaveRequest& request,
                                              SchemeSaveResult* result)
{
    return parser.SaveSchemeChanges(request, result);
}

int SqliteAlarmSchemeStore::ReadSchemeAudit(const SchemeAuditQuery& query,
                                            QVector<SchemeAuditEntry>* entries)
{
    return parser.ReadSchemeAudit(query, entries);
}

int SqliteAlarmSchemeStore::LoadHolidayCalendar(HolidayCalendar* calendar)
{
    return parser.LoadHolidayCalendar(calendar);
}

int SqliteAlarmSchemeStore::SaveHolidayCalendar(const HolidayCalendar& calendar,
                                                HolidayCalendarSaveResult* result)
{
    return parser.SaveHolidayCalendar(calendar, result);
}

int SqliteAlarmSchemeStore::LoadHolidayPlans(SchemeHolidayPlans* plans)
{
    return parser.LoadHolidayPlans(plans);
}

// The variants with plans are single parser calls that carry schemes and holiday plans together,
// not two calls made here.
int SqliteAlarmSchemeStore::LoadStoredSchemesWithPlans(StoredSchemes* stored, SchemeHolidayPlans* plans)
{
    return parser.LoadStoredSchemesWithPlans(stored, plans);
}

int SqliteAlarmSchemeStore::ReadSchemeChangesWithPlans(int64_t sinceRevision, StoredSchemes* changes,
                                                       SchemeHolidayPlans* plans)
{
    return parser.ReadSchemeChangesWithPlans(sinceRevision, changes, plans);
}

int SqliteAlarmSchemeStore::SaveSchemeChangesWithPlans(const SchemeSaveRequest& request,
                                                       const SchemeHolidayPlans& plans, SchemeSaveResult* result)
{
    return parser.SaveSchemeChangesWithPlans(request, plans, result);
}

int SqliteAlarmSchemeStore::LoadWeekTemplates(QList<WeekTemplate>* templates)
{
    return parser.LoadWeekTemplates(templates);
}

// id is the parser's out parameter, passed through as given.
int SqliteAlarmSchemeStore::SaveWeekTemplate(const WeekTemplate& weekTemplate, int64_t* id)
{
    return parser.SaveWeekTemplate(weekTemplate, id);
}

int SqliteAlarmSchemeStore::DeleteWeekTemplate(int64_t id)
{
    return parser.DeleteWeekTemplate(id);
}
