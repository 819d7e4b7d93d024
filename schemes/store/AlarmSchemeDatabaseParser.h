#pragma once

#include <AlarmScheme/AlarmInfo.h>
#include <AlarmScheme/SchemeAudit.h>
#include <AlarmScheme/HolidayCalendar.h>
#include <AlarmScheme/StoredSchemes.h>
#include <AlarmScheme/WeekTemplate.h>
#include "schemes/model/TamsicCoreGlobal.h"
#include "schemes/store/SaveIdCache.h"
#include "schemes/store/SqliteStatement.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <initializer_list>

struct sqlite3;
struct sqlite3_stmt;
class SchemeInterner;

// The link names a batch load reads once, by row id: alarm outputs and video devices.
struct SchemeBatchNames
{
    QHash<int64_t, QString> outputs;
    QHash<int64_t, QString> videos;
};

// The SQLite store of alarm schemes. It is the store itself, not a parser: the
// name is the one the suite has always known it by. Every part of a record lies in
// a table of its own, all hanging off one key table with cascading foreign keys. Writes nest:
// only the outermost Begin/Commit pair opens and commits a real transaction.
// One object, one connection, one thread. Integer results: 0 success, -1 when
// the store is not open, a statement cannot be prepared or a key is missing.
// The SQL texts live in AlarmSchemeSchema; loading and saving each have a file
// of their own (AlarmSchemeDatabaseParserLoad.cpp, ...Save.cpp).
class TAMSIC_CORE_EXPORT AlarmSchemeDatabaseParser
{
public:
    // Opens (creating when missing) the store at the absolute path databaseFilePath,
    // then creates and migrates the schema by its stored version. The suite's scheme
    // manager passes "AlarmScheme.db" in the database directory. When a statement
    // of that fails, the store stays closed (IsOpen() false) and says why in the log.
    explicit AlarmSchemeDatabaseParser(const QString& databaseFilePath);
    virtual ~AlarmSchemeDatabaseParser();

    AlarmSchemeDatabaseParser(const AlarmSchemeDatabaseParser&) = delete;
    AlarmSchemeDatabaseParser& operator=(const AlarmSchemeDatabaseParser&) = delete;

    void CloseDatabase();

    void BeginTransaction();
    void CommitTransaction();
    int RollbackTransaction();

    // The whole map; -1, with the map emptied, when any row cannot be read (a lock
    // held too long, a damaged page): a shorter map would pass for the store.
    int LoadAlarmSchemes(AlarmSchemeMap* map);
    // The same map read scheme by scheme, a few statements each: what the whole-
    // table load must equal, and what it falls back to.
    int LoadAlarmSchemesOneByOne(AlarmSchemeMap* map);
    // Writes the whole map in one transaction; -1, with nothing written, when any
    // statement of it fails or the commit is refused.
    int SaveAlarmSchemes(const AlarmSchemeMap& map);
    int RemoveAlarmSchemes(const QList<AlarmSchemeKey>& keys);
    int RemoveAlarmSchemesExcept(const QList<AlarmSchemeKey>& keys);

    // Revisions (StoredSchemes.h): every scheme with its revision, from one read;
    // the schemes written after a revision; and a save of single schemes that is
    // refused whole, as SchemeSaveConflict, when one of them was written by
    // someone else since the writer read it. SchemeSaveCode results.
    int LoadStoredSchemes(StoredSchemes* stored);
    int ReadSchemeChanges(int64_t sinceRevision, StoredSchemes* changes);
    int SaveSchemeChanges(const SchemeSaveRequest& request, SchemeSaveResult* result);

    // The audit trail (SchemeAudit.h), in the added table SchemeAudit: every save
    // appends one row per scheme it changed, in its own transaction. 0, or -1
    // when the store is not open or the rows cannot be read.
    int ReadSchemeAudit(const SchemeAuditQuery& query, QVector<SchemeAuditEntry>* entries);
    // Who whole-map saves and removals are recorded as; nobody named until set.
    void SetAuditAuthor(const SchemeAuthor& author) { auditAuthor = author; }

    // The holiday calendar and the schemes' holiday bars, in tables of their own
    // (AlarmSchemeDatabaseParserHolidays.cpp; the rules are IHolidayCalendarStore's).
    int LoadHolidayCalendar(HolidayCalendar* calendar);
    int SaveHolidayCalendar(const HolidayCalendar& calendar, HolidayCalendarSaveResult* result);
    int LoadHolidayPlans(SchemeHolidayPlans* plans);
    int LoadStoredSchemesWithPlans(StoredSchemes* stored, SchemeHolidayPlans* plans);
    int ReadSchemeChangesWithPlans(int64_t sinceRevision, StoredSchemes* changes, SchemeHolidayPlans* plans);
    int SaveSchemeChangesWithPlans(const SchemeSaveRequest& request, const SchemeHolidayPlans& plans,
                                   SchemeSaveResult* result);
    // Week templates (IWeekTemplateStore's contract): -2 for a name another has.
    int LoadWeekTemplates(QList<WeekTemplate>* templates);
    int SaveWeekTemplate(const WeekTemplate& weekTemplate, int64_t* id);
    int DeleteWeekTemplate(int64_t id);

    // SQLite's extended result code of the last statement that failed; 0 when none has.
    int LastErrorCode() const { return lastErrorCode; }

    // Runs one statement; its SQLite result code, -1 when not open. A failure
    // with an error text is written to the print log.
    int ExecOnce(const QString& sql);

    // Reopens a closed store at path; 0 when it is (already) open.
    int OpenDatabase(const QString& path);

    // From this many schemes on, a load of a store file reads them in two halves at
    // once, each on a read-only connection of its own; a smaller store loads in well
    // under a tenth of a second, less than those connections would cost.
    static constexpr int ReadAlongsideFrom = 8192;

    bool IsOpen() const { return connection != nullptr; }
    // The file the store has open; empty until an open succeeded.
    QString DatabasePath() const { return databasePath; }
    int TransactionDepth() const { return transactionDepth; }

private:
    // One scheme a save changed, for its audit row.
    struct AuditChange
    {
        AlarmSchemeKey key;
        SchemeRecord before;
        SchemeRecord after;
    };

    // A row of the key table as read, NULL source ids included.
    struct KeyRow
    {
        int64_t id;
        AlarmSchemeKey key;
        bool hasSource;
    };

    void InitDatabase(const QString& path);
    int CreateTables();
    // Runs statements in order until one fails; true when all succeeded.
    bool ExecAll(const QStringList& statements);
    // Runs sql and logs its failure, which counts for nothing.
    void ExecExpectingFailure(const QString& sql);
    // BaseInfo's version, empty where the store has none (made before versions).
    QString StoredSchemaVersion();
    bool HasColumn(const char* table, const char* column);
    sqlite3_stmt* PrepareStatement(const QByteArray& sql);
    SqliteStatement Cached(const char* sql);
    // A cached statement whose first two parameters are bound to key.
    SqliteStatement CachedFor(const char* sql, const AlarmSchemeKey& key);
    // A cached statement whose first parameter is bound to text.
    SqliteStatement CachedFor(const char* sql, const QString& text);
    int ExecCached(SqliteStatement& statement);
    // The integer of column 0 of the statement's first row; found tells whether
    // there was one.
    int64_t FirstID(SqliteStatement statement, bool& found);
    void LogExecFailure(const char* error);
    // Marks the open transaction as failed, so that its commit rolls it back.
    void NoteFailure();
    // Ends one level of transaction; at the outermost level commits, or rolls back
    // when a statement failed or the commit was refused. False when the
    // transaction (so far, for an inner level) did not succeed.
    bool EndTransaction();
    void UpdateModifyTime();
    void WriteModifyTime();
    QByteArray ModifyTimeText();

    // FindID: the id of the row select finds for key, found false when there is
    // none. EnsureID: the same, running insert first when the row is missing.
    // With a cache, ids are remembered while a whole-map save runs.
    template <class Key>
    int64_t FindID(const char* select, const Key& key, SaveIdCache<Key>* remembered, bool& found);
    template <class Key>
    int64_t EnsureID(const char* insert, const char* select, const Key& key, SaveIdCache<Key>* remembered,
                     bool& found);
    int64_t GetAlarmUniqueID(const AlarmSchemeKey& key, bool& found);
    int64_t EnsureAlarmUniqueID(const AlarmSchemeKey& key, bool& found);
    int64_t EnsureLinkAlarmOutID(const QString& strLinkAlarmID, bool& found);
    int64_t EnsureLinkVideoID(const QString& strLinkDevID, bool& found);

    // Every key row in table order; false when the key table cannot be read.
    bool ReadKeyRows(QList<KeyRow>& rows);
    // Disarms the stored schemes the map lacks; their keys, for new revisions.
    QList<AlarmSchemeKey> DisarmAlarmSchemesExcept(const AlarmSchemeMap& map);
    int RemoveWhere(const QList<AlarmSchemeKey>& keys, bool bInList);

    // Every part of one scheme, in the order the whole-map load reads them.
    void LoadScheme(const AlarmSchemeKey& key, AlarmInfo& info);
    // Every scheme, each whole, in id order, read with one statement per table
    // (AlarmSchemeDatabaseParserBatch.cpp); the sink may take the record over.
    // 0, -1 when a read stopped short, 1 when the tables cannot be read this way
    // (an older store without a column): the caller then loads scheme by scheme.
    using SchemeSink = std::function<void(const AlarmSchemeKey&, AlarmInfo&)>;
    int ForEachScheme(const SchemeSink& sink);
    // The same, each record interned by interner and given to sink with its
    // revision where withRevisions (else 0), except that a key of several key rows
    // comes once for each (in id order: the first counts); a large store file is
    // read in two halves at once on connections of their own. meanwhile runs here
    // while they read, before sink is called; when it fails the load does too (-1).
    using RecordSink = std::function<void(const AlarmSchemeKey&, const SchemeRecord&, int64_t)>;
    int ForEachRecord(SchemeInterner& interner, bool withRevisions, const std::function<bool()>& meanwhile,
                      const RecordSink& sink);
    // The schemes a batch load reads: the key rows with a source in id order, only
    // the first of each key with firstOfEachKey; false when they cannot be read.
    bool ReadBatchSchemes(QVector<QPair<int64_t, AlarmSchemeKey>>& schemes, bool firstOfEachKey);
    // The link names of a batch load; false where the tables cannot be read.
    bool ReadBatchNames(SchemeBatchNames& names);
    // Gives schemes[begin, end) to sink, read on this connection, with their
    // revisions where withRevisions (else 0); as ForEachScheme.
    using RevisionSink = std::function<void(const AlarmSchemeKey&, AlarmInfo&, int64_t)>;
    int ReadBatch(const SchemeBatchNames& names, const QVector<QPair<int64_t, AlarmSchemeKey>>& schemes,
                  int begin, int end, bool withRevisions, const RevisionSink& sink);
    // The store file other connections may read alongside this one's open read
    // transaction and see the same moment; empty where they may not.
    QByteArray AlongsidePath();
    // The same, one scheme at a time through LoadScheme.
    int ForEachSchemeOneByOne(const SchemeSink& sink);
    bool ReadNames(const char* sql, QHash<int64_t, QString>& names);
    // Notes that a read stopped short: the load that ran it fails.
    void NoteReadFailure();
    // False, noting the failure, when the statement's last step failed.
    bool ReadToEnd(const SqliteStatement& statement);
    // Revision rows after since (every row when since is negative); false when
    // they cannot be read.
    bool ReadRevisions(int64_t since, QList<QPair<AlarmSchemeKey, int64_t>>& rows);
    // The revisions of keys no key row has: schemes removed since.
    bool ReadRemovedRevisions(QList<QPair<AlarmSchemeKey, int64_t>>& rows);
    int64_t RevisionOf(const AlarmSchemeKey& key, bool& ok);
    int64_t NextRevision(bool& ok);
    void SetRevision(const AlarmSchemeKey& key, int64_t revision);
    // What the store holds for key right now, as StoredScheme (record null when absent).
    StoredScheme ReadStoredScheme(const AlarmSchemeKey& key, int64_t revision);
    // Writes every part of a scheme under one key lookup, leaving the rows the
    // part-by-part saves leave; the base row (armed, notify, layout) in one statement.
    void WriteScheme(const AlarmSchemeKey& key, const AlarmInfo& info);
    // The record of every key row (the first row of a key counts), for the audit
    // rows of a whole-map save or a removal; false when they cannot be read.
    bool ReadRecords(const QList<KeyRow>& rows, QHash<AlarmSchemeKey, SchemeRecord>& records);
    // Appends the audit rows of the changes that change something, under revision.
    void WriteAudit(int64_t revision, const SchemeAuthor& author, const QString& origin,
                    const QVector<AuditChange>& changes);
    // Who wrote each revision after since, from the audit trail.
    bool ReadAuthors(int64_t since, QMap<int64_t, SchemeAuthor>& authors);
    // The save of single schemes, with the holiday bars of some of them (null: none).
    int SaveSchemes(const SchemeSaveRequest& request, const SchemeHolidayPlans* plans, SchemeSaveResult* result);
    // Holidays: reads that note a failure (false) and the writes of one scheme's bars.
    bool ReadCalendar(HolidayCalendar& calendar);
    bool ReadPlans(SchemeHolidayPlans& plans);
    void WriteBars(const AlarmSchemeKey& key, const HolidayBars& bars);
    void RemoveKey(const AlarmSchemeKey& key);

    int LoadOpen(const AlarmSchemeKey& key, AlarmInfo& info);
    int LoadNotify(const AlarmSchemeKey& key, AlarmInfo& info);
    int LoadDefenceTimes(const AlarmSchemeKey& key, AlarmInfo& info);
    int LoadAlarmOutLinks(const AlarmSchemeKey& key, AlarmInfo& info);
    int LoadDoorLinks(const AlarmSchemeKey& key, AlarmInfo& info);
    int LoadVideoLink(const AlarmSchemeKey& key, AlarmInfo& info);
    int LoadSplit(const AlarmSchemeKey& key, AlarmVideoLink& videoLink);

    // Writes one part of a scheme in a transaction of its own: the key row is made
    // when missing, writeRows(id) fills the part, the modify time follows. -1 when
    // the key row cannot be made.
    int WriteSchemePart(const AlarmSchemeKey& key, const std::function<void(int64_t)>& writeRows);
    int SaveOpen(const AlarmSchemeKey& key, bool bOpen);
    int SaveNotify(const AlarmSchemeKey& key, const AlarmInfo& flags);
    int SaveVideoLink(const AlarmSchemeKey& key, const AlarmVideoLink& videoLink);
    int SaveVideoLinkItem(const AlarmSchemeKey& key, int32_t iWindow, const AlarmVideoLinkItem& item);
    int SaveSplit(const AlarmSchemeKey& key, const AlarmVideoLink& videoLink);
    int SaveDoorLinks(const AlarmSchemeKey& key, const QList<AlarmDoorLink>& doorLinks);
    int SaveAlarmOutLinks(const AlarmSchemeKey& key, const QList<AlarmOutLink>& alarmOutLinks);
    int SaveDefenceTimes(const AlarmSchemeKey& key, const AlarmDefenceWeek* defenceTimes);
    // Updates the row the update statement selects; when there is none, inserts
    // it with the same values. Both statements take values as ?1, ?2, ...
    void UpdateOrInsert(const char* update, const char* insert, std::initializer_list<int64_t> values);
    // Runs sql with values as ?1, ?2, ...; its result code, -1 when it cannot be prepared.
    int RunWithValues(const char* sql, std::initializer_list<int64_t> values);
    void DeleteSchemeRows(const char* sql, int64_t iId);
    void InsertDefenceRows(int64_t iId, const QVector<int64_t>& rows);
    // The rows of one part after its old rows were deleted; shared by the part
    // saves and WriteScheme.
    void WriteVideoLinkRows(const AlarmSchemeKey& key, const AlarmVideoLink& videoLink);
    void WriteSplitWindows(int64_t iId, const AlarmVideoLink& videoLink);
    void WriteDoorLinkRows(int64_t iId, const QList<AlarmDoorLink>& doorLinks);
    void WriteAlarmOutLinkRows(int64_t iId, const QList<AlarmOutLink>& alarmOutLinks);
    void WriteDefenceRows(int64_t iId, const AlarmDefenceWeek& defenceTimes);

    QString databasePath;
    sqlite3* connection = nullptr;
    // The file the store was made for: a store that could not open it tries again.
    QString requestedPath;
    int transactionDepth = 0;

    // Prepared statements reused for the life of the connection: a load or save
    // runs the same few statements for every scheme.
    QHash<QByteArray, sqlite3_stmt*> statements;
    qint64 modifyTimeSecond = -1;
    QByteArray modifyTimeText;
    // Inside a transaction the stamp is written once, right before the commit
    // that makes the changes visible.
    bool modifyTimePending = false;
    // A statement failed since the outermost Begin: the commit becomes a rollback.
    bool transactionFailed = false;
    // A read of the running load stopped short of its last row.
    bool readFailed = false;
    int lastErrorCode = 0;
    SchemeAuthor auditAuthor;
    SaveIdCache<AlarmSchemeKey> savedKeyIds;
    SaveIdCache<QString> savedOutputIds;
    QHash<int, QByteArray> defenceInserts;  // multi-row insert text by row count
};
