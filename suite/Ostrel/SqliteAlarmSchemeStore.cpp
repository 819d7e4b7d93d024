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
