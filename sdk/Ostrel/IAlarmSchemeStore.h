#pragma once

#include <AlarmScheme/AlarmInfo.h>

// The scheme store behind AlarmSchemeManager: whole maps of alarm schemes in and
// out, as the event configuration page loads and saves them.
//
// Contract:
// - Results are 0 on success and -1 when the store is not open; a store that
//   could not be opened answers -1 to everything. A statement that fails is
//   written to the print log.
// - LoadAlarmSchemes(map) empties the map, then fills it with every stored
//   scheme; -1 also when map is null or the key table cannot be read.
// - SaveAlarmSchemes(map) writes every scheme of the map in one transaction. A
//   stored scheme the map lacks is kept but disarmed (its bOpen becomes false).
//   All or nothing: when a statement fails or the commit is refused (a lock
//   held longer than a few seconds, a read-only file, a full disk) the save
//   answers -1 and the store keeps what it held; the caller may save again.
// - Read back, a day without periods is empty and split windows outside the
//   layout are all-zero, whatever the saved record held there.
// - One thread (the GUI thread); the store is owned by the manager.
class IAlarmSchemeStore
{
public:
    virtual ~IAlarmSchemeStore() = default;

    virtual int LoadAlarmSchemes(AlarmSchemeMap* map) = 0;
    virtual int SaveAlarmSchemes(const AlarmSchemeMap& map) = 0;
};
