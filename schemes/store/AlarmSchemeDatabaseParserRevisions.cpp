// Revisions: loads with the revision of every scheme, the changes since a
// revision, and saves of single schemes that never overwrite another writer's.
#include "schemes/store/AlarmSchemeDatabaseParser.h"

#include "schemes/store/AlarmSchemeSchema.h"

#include "schemes/model/SchemeInterner.h"

#include <QHash>

#include <algorithm>

#include <sqlite3.h>

using namespace AlarmSchemeSchema;

namespace {

// Turns an SQLite result code into the library's own description of it, for the error text of a
// SchemeSaveResult.
QString StoreErrorText(int iCode)
{
    return QString::fromUtf8(sqlite3_errstr(iCode));
}

SchemeStoreError ErrorKindOf(int iCode)
{
    // Extended result codes keep their primary code in the low byte, so masking with 0xff sends
    // any SQLITE_IOERR_ variant to Unreachable and SQLITE_BUSY_SNAPSHOT to Busy.
    switch (iCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return SchemeStoreError::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return SchemeStoreError::ReadOnly;
    case SQLITE_FULL:
        return SchemeStoreError::DiskFull;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return SchemeStoreError::Damaged;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        return SchemeStoreError::Unreachable;
    default:
        return SchemeStoreError::Other;
    }
}

// Sets both the error kind and the text of a save result from one code, and leaves its conflicts
// and revision as they are.
void Failed(SchemeSaveResult* result, int iCode)
{
    result->errorKind = ErrorKindOf(iCode);
    result->error = StoreErrorText(iCode);
}

}  // namespace

// Appends to rows without clearing them. A negative since reads every revision row in no set
// order. Zero or more reads only the rows above it, oldest first, so since 4 skips rows at 4 and
// returns 5, 6 and so on. The result is ReadToEnd's verdict on the whole step loop.
bool AlarmSchemeDatabaseParser::ReadRevisions(int64_t since,
                                              QList<QPair<AlarmSchemeKey, int64_t>>& rows)
{
    SqliteStatement statement = Cached(since < 0 ? kSelectRevisions : kSelectRevisionsSince);
    if (!statement.IsValid())
        return false;
    if (since >= 0)
        statement.Bind(1, since);
    while (statement.Next())
        rows.append({AlarmSchemeKey(statement.Text(0), statement.Int(1)), statement.Int64(2)});
    return ReadToEnd(statement);
}

// Reads keys that have a revision row but no AlarmUniqueID row, which are the schemes RemoveKey
// took out. Appends like ReadRevisions.
bool AlarmSchemeDatabaseParser::ReadRemovedRevisions(QList<QPair<AlarmSchemeKey, int64_t>>& rows)
{
    SqliteStatement statement = Cached(kRemovedRevisions);
    if (!statement.IsValid())
        return false;
    while (statement.Next())
        rows.append({AlarmSchemeKey(statement.Text(0), statement.Int(1)), statement.Int64(2)});
    return ReadToEnd(statement);
}

// A key with no revision row gives 0. ok turns false only when the statement cannot be made or its
// steps fail, so 0 with ok true means revision zero.
int64_t AlarmSchemeDatabaseParser::RevisionOf(const AlarmSchemeKey& key, bool& ok)
{
    SqliteStatement statement = CachedFor(kGetRevision, key);
    ok = statement.IsValid();
    if (!ok)
        return 0;
    const int64_t revision = statement.Next() ? statement.Int64(0) : 0;
    ok = ReadToEnd(statement);
    return revision;
}

// Returns the store's highest revision plus one, so an empty SchemeRevision table gives 1 because
// the query coalesces to 0. On failure it notes the failure on the parser and returns 0 with ok
// false.
int64_t AlarmSchemeDatabaseParser::NextRevision(bool& ok)
{
    SqliteStatement statement = Cached(kStoreRevision);
    ok = statement.IsValid() && statement.Next();
    if (!ok) {
        ReadToEnd(statement);
        NoteFailure();
        return 0;
    }
    return statement.Int64(0) + 1;
}

// Upserts the key's revision row. CachedFor supplies the key's parameters, so only ?3 is bound
// here. A statement that cannot be made writes nothing.
void AlarmSchemeDatabaseParser::SetRevision(const AlarmSchemeKey& key, int64_t revision)
{
    SqliteStatement statement = CachedFor(kSetRevision, key);
    if (!statement.IsValid())
        return;
    statement.Bind(3, revision);
    ExecCached(statement);
}

// The record stays null when the key has no AlarmUniqueID row, which is how a removed scheme is
// told apart from a present one. The revision is passed through as given.
StoredScheme AlarmSchemeDatabaseParser::ReadStoredScheme(const AlarmSchemeKey& key, int64_t revision)
{
    StoredScheme stored;
    stored.revision = revision;
    bool found = false;
    GetAlarmUniqueID(key, found);
    if (found) {
        auto info = std::make_shared<AlarmInfo>();
        LoadScheme(key, *info);
        stored.record = std::move(info);
    }
    return stored;
}

// Deletes only the AlarmUniqueID row, which the part tables reference with on delete cascade. The
// SchemeRevision row stays, so ReadRemovedRevisions can still report the removal.
void AlarmSchemeDatabaseParser::RemoveKey(const AlarmSchemeKey& key)
{
    SqliteStatement statement = CachedFor(kRemoveKey, key);
    ExecCached(statement);
}

int AlarmSchemeDatabaseParser::LoadStoredSchemes(StoredSchemes* stored)
{
    if (!stored)
        return -1;
    *stored = StoredSchemes();
    if (!connection)
        InitDatabase(requestedPath);
    if (!connection)
        return -1;

    // One read transaction, so that records and revisions are of the same moment.
    BeginTransaction();
    // Cleared here so that the test at the end counts only failures of this load.
    readFailed = false;
    // The revisions of removed schemes and the store's own, read while other
    // connections read the schemes, where the store is large enough for them.
    QList<QPair<AlarmSchemeKey, int64_t>> removed;
    // Set once ForEachRecord has called readRemoved, so the older-store path below does not read
    // the store revision and the removed rows a second time.
    bool removedRead = false;
    const auto readRemoved = [&] {
        removedRead = true;
        SqliteStatement latest = Cached(kStoreRevision);
        if (!latest.IsValid() || !latest.Next()) {
            ReadToEnd(latest);
            return false;
        }
        stored->storeRevision = latest.Int64(0);
        return ReadRemovedRevisions(removed);
    };
    // Schemes that hold the same share one record. The map is made at the end, in
    // key order, which costs far less than placing each scheme as it comes.
    SchemeInterner interner;
    QVector<QPair<AlarmSchemeKey, StoredScheme>> schemes;
    const RecordSink keep = [&](const AlarmSchemeKey& key, const SchemeRecord& record, int64_t revision) {
        schemes.append(qMakePair(key, StoredScheme{record, revision}));
    };
    // 0 is success. 1 means the batched read does not suit this store and the per-scheme read is
    // needed. Any other value is a failure.
    int result = ForEachRecord(interner, true, readRemoved, keep);
    if (result == 1) {
        // An older store: scheme by scheme, each with its revision by key.
        schemes.clear();
        QList<QPair<AlarmSchemeKey, int64_t>> revisions;
        QHash<AlarmSchemeKey, int64_t> revisionOf;
        if ((removedRead || readRemoved()) && ReadRevisions(-1, revisions)) {
            for (const auto& row : qAsConst(revisions))
                revisionOf.insert(row.first, row.second);
            result = ForEachSchemeOneByOne([&](const AlarmSchemeKey& key, AlarmInfo& info) {
                // A scheme without a revision row gets revision 0 from value().
                keep(key, interner.Intern(std::move(info)), revisionOf.value(key));
            });
        } else {
            result = -1;
        }
    }
    const bool ok = result == 0;
    // A scheme that was removed keeps its revision: whoever held it learns it went.
    for (const auto& row : qAsConst(removed))
        schemes.append(qMakePair(row.first, StoredScheme{nullptr, row.second}));
    // Schemes made by whole-map saves come in key order already. Of a key's several
    // key rows the first counts: the sort keeps their order.
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Checking first avoids the sort in the ordered case. The removed keys appended above usually
    // break the order.
    if (!std::is_sorted(schemes.cbegin(), schemes.cend(), byKey))
        std::stable_sort(schemes.begin(), schemes.end(), byKey);
    // Only the first entry of each run of equal keys is inserted, so A, A, B inserts A from its
    // first entry and then B. Inserting at cend() fits because the vector is sorted, so each key
    // lands at the end of the map.
    const AlarmSchemeKey* last = nullptr;
    for (const auto& scheme : qAsConst(schemes)) {
        if (last && *last == scheme.first)
            continue;
        stored->schemes.insert(stored->schemes.cend(), scheme.first, scheme.second);
        last = &scheme.first;
    }
    // The read transaction is ended on every path, the failing ones included, before the result is
    // cleared.
    CommitTransaction();
    if (!ok || readFailed) {
        *stored = StoredSchemes();
        return -1;
    }
    return 0;
}

// Collects each key whose revision is above sinceRevision, counting a negative value as 0. Each
// comes with its current record, or null if removed, plus the authors of those revisions.
// storeRevision starts at sinceRevision and rises to the highest revision read: since 5 with rows
// at 6 and 8 ends at 8, and with no rows it stays 5.
int AlarmSchemeDatabaseParser::ReadSchemeChanges(int64_t sinceRevision, StoredSchemes* changes)
{
    if (!changes)
        return -1;
    *changes = StoredSchemes();
    changes->storeRevision = sinceRevision;
    if (!connection)
        InitDatabase(requestedPath);
    if (!connection)
        return -1;

    BeginTransaction();
    readFailed = false;
    QList<QPair<AlarmSchemeKey, int64_t>> revisions;
    const bool ok = ReadRevisions(qMax<int64_t>(sinceRevision, 0), revisions) &&
                    ReadAuthors(qMax<int64_t>(sinceRevision, 0), changes->authors);
    for (const auto& row : qAsConst(revisions)) {
        // After any failed read the rest are skipped, because the whole answer is thrown away
        // below.
        if (!ok || readFailed)
            break;
        changes->schemes.insert(row.first, ReadStoredScheme(row.first, row.second));
        changes->storeRevision = qMax(changes->storeRevision, row.second);
    }
    CommitTransaction();
    if (!ok || readFailed) {
        *changes = StoredSchemes();
        return -1;
    }
    return 0;
}

// Saves single schemes without holiday plans, so no bar rows are written.
int AlarmSchemeDatabaseParser::SaveSchemeChanges(const SchemeSaveRequest& request,
                                                 SchemeSaveResult* result)
{
    return SaveSchemes(request, nullptr, result);
}

// Writes the request only if each key's stored revision still equals the write's baseRevision.
// Otherwise nothing is written and each mismatching key is returned with its stored scheme. All
// written keys share one new revision, reported in result->revision.
int AlarmSchemeDatabaseParser::SaveSchemes(const SchemeSaveRequest& request, const SchemeHolidayPlans* plans,
                                           SchemeSaveResult* result)
{
    if (!result)
        return SchemeSaveFailed;
    *result = SchemeSaveResult();
    if (!connection)
        InitDatabase(requestedPath);
    // The check and the writes must be one transaction of their own: nested in a
    // caller's, the revisions could change between them.
    if (!connection || transactionDepth != 0) {
        // An unopened store and a call nested in a caller's transaction are both reported as
        // SQLITE_CANTOPEN, so their kind is Unreachable.
        Failed(result, SQLITE_CANTOPEN);
        return SchemeSaveFailed;
    }
    // Take the write lock first, so that nobody writes between the check and the save.
    if (ExecOnce(QStringLiteral("BEGIN IMMEDIATE")) != SQLITE_OK) {
        Failed(result, lastErrorCode);
        return SchemeSaveFailed;
    }
    // The transaction was begun by hand, so the depth counter tested above is set here and the
    // failure flags are cleared for this save.
    transactionDepth = 1;
    transactionFailed = false;
    readFailed = false;

    QVector<AuditChange> changes;
    for (const SchemeWrite& write : request.writes) {
        bool ok = false;
        // A write made from revision 4 on a key now at 6 becomes a conflict holding revision 6 and
        // its stored record. After the first conflict no audit changes are gathered, but every key
        // is still checked so the caller gets all conflicts at once.
        const int64_t revision = RevisionOf(write.key, ok);
        if (!ok)
            NoteFailure();
        else if (revision != write.baseRevision)
            result->conflicts.insert(write.key, ReadStoredScheme(write.key, revision));
        else if (result->conflicts.isEmpty())
            changes.append(AuditChange{write.key, ReadStoredScheme(write.key, revision).record, write.record});
    }
    if (readFailed)
        NoteFailure();
    if (!result->conflicts.isEmpty() || transactionFailed) {
        RollbackTransaction();
        // A conflict list built while a read failed may be incomplete, so it is dropped and the
        // save is reported as failed rather than as a conflict.
        if (result->conflicts.isEmpty() || readFailed) {
            result->conflicts.clear();
            Failed(result, lastErrorCode);
            return SchemeSaveFailed;
        }
        return SchemeSaveConflict;
    }

    bool ok = false;
    const int64_t revision = NextRevision(ok);
    savedKeyIds.Start();
    savedOutputIds.Start();
    // A write with a null record removes its key. Either way the key's revision row is set to the
    // one new revision.
    for (const SchemeWrite& write : request.writes) {
        if (write.record) {
            WriteScheme(write.key, *write.record);
            if (plans && plans->contains(write.key))
                WriteBars(write.key, plans->value(write.key));
        } else
            RemoveKey(write.key);
        SetRevision(write.key, revision);
    }
    savedKeyIds.Stop();
    savedOutputIds.Stop();
    // An empty origin is recorded as the Page origin.
    WriteAudit(revision, SchemeAuthor{request.operatorName, request.workstation},
               request.origin.isEmpty() ? QString::fromLatin1(SchemeAuditOrigin::Page) : request.origin, changes);
    UpdateModifyTime();
    // result->revision is set only after the commit succeeds.
    if (!EndTransaction()) {
        Failed(result, lastErrorCode);
        return SchemeSaveFailed;
    }
    result->revision = revision;
    return SchemeSaveDone;
}
