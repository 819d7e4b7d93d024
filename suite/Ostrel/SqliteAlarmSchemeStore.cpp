#include "suite/Ostrel/SqliteAlarmSchemeStore.h"

SqliteAlarmSchemeStore::SqliteAlarmSchemeStore(const QString& databaseFilePath)
    : parser(databaseFilePath)
{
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

int SqliteAlarmSchemeStore::ReadSchemeChanges(int64_t sinceRevision, StoredSchemes* changes)
{
    return parser.ReadSchemeChanges(sinceRevision, changes);
}

int SqliteAlarmSchemeStore::SaveSchemeChanges(const SchemeSaveRequest& request,
                                              SchemeSaveResult* result)
{
    return parser.SaveSchemeChanges(request, result);
}

int SqliteAlarmSchemeStore::LoadWeekTemplates(QList<WeekTemplate>* templates)
{
    return parser.LoadWeekTemplates(templates);
}

int SqliteAlarmSchemeStore::SaveWeekTemplate(const WeekTemplate& weekTemplate, int64_t* id)
{
    return parser.SaveWeekTemplate(weekTemplate, id);
}

int SqliteAlarmSchemeStore::DeleteWeekTemplate(int64_t id)
{
    return parser.DeleteWeekTemplate(id);
}
