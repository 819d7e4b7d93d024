#pragma once

#include <AlarmScheme/AlarmInfo.h>
#include <AlarmScheme/SchemeAudit.h>
#include <AlarmScheme/SchemeStoreWatcher.h>
#include <AlarmScheme/StoredSchemes.h>

#include <QVector>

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
// - A load that cannot read every row (a lock held longer than a few seconds, a
//   damaged file) fails whole: -1, never a shorter map.
// - LoadStoredSchemes / ReadSchemeChanges / SaveSchemeChanges keep the
//   revisions of StoredSchemes.h. LoadStoredSchemes gives every scheme with its
//   revision (removed ones as null records) from one consistent read;
//   ReadSchemeChanges those written after a revision. SaveSchemeChanges checks,
//   in the transaction that writes, that each scheme still has the revision the
//   writer read: if one does not, nothing is written and the answer is
//   SchemeSaveConflict with what the store holds; else every write is stored
//   under one new revision. Whole-map saves and removals give every scheme they
//   write a new revision as well.
// - When the store could not be opened, each of these tries to open it again.
// - Every save that changes schemes appends, in its own transaction, one audit
//   entry per changed scheme (SchemeAudit.h); ReadSchemeAudit reads them back,
//   newest first. ReadSchemeChanges also names who wrote each revision it
//   reports, where the audit trail tells.
// - Watcher() is null for a store that must be asked for changes (the page then
//   asks every few seconds and when it is shown again); a store whose server
//   tells it of other clients' saves at once hands out its watcher.
// - A store on a server fails an operation whose connection is lost with -1
//   (SchemeSaveFailed with the reason for a save) and nothing written, and
//   connects again by itself once the server is back.
// - One thread (the GUI thread); the store is owned by the manager.
class IAlarmSchemeStore
{
public:
    virtual ~IAlarmSchemeStore() = default;

    virtual int LoadAlarmSchemes(AlarmSchemeMap* map) = 0;
    virtual int SaveAlarmSchemes(const AlarmSchemeMap& map) = 0;

    virtual int LoadStoredSchemes(StoredSchemes* stored) = 0;
    virtual int ReadSchemeChanges(int64_t sinceRevision, StoredSchemes* changes) = 0;
    virtual int SaveSchemeChanges(const SchemeSaveRequest& request, SchemeSaveResult* result) = 0;

    virtual int ReadSchemeAudit(const SchemeAuditQuery& query, QVector<SchemeAuditEntry>* entries) = 0;
    virtual SchemeStoreWatcher* Watcher() { return nullptr; }
};
