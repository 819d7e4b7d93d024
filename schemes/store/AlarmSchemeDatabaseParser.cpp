#include "schemes/store/AlarmSchemeDatabaseParser.h"

#include "schemes/store/AlarmSchemeSchema.h"
#include "schemes/store/HolidaySchema.h"

#include <lxl/DPrintLog.h>

#include <QDateTime>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

using namespace AlarmSchemeSchema;

namespace {

// Where the log record of a failed statement says it comes from.
const char* const kLogSource = "AlarmCtrl\\AlarmSchemeData\\AlarmSchemeDatabaseParser";
const char* const kLogFunction = "AlarmSchemeDatabaseParser::ExecOnce";

// How long a statement waits for another connection's lock before it fails: a
// reader in another process must not make a save fail at once.
constexpr int kBusyTimeoutMs = 5000;

}  // namespace

AlarmSchemeDatabaseParser::AlarmSchemeDatabaseParser(const QString& databaseFilePath)
{
    InitDatabase(databaseFilePath);
}

AlarmSchemeDatabaseParser::~AlarmSchemeDatabaseParser()
{
    CloseDatabase();
}

void AlarmSchemeDatabaseParser::InitDatabase(const QString& path)
{
    requestedPath = path;
    if (OpenDatabase(path) != 0)
        return;
    // A store whose tables cannot all be made, or whose making cannot be written,
    // is not open: its callers then report the failure instead of working on half
    // a schema. The next call tries again.
    BeginTransaction();
    const bool made = CreateTables() == 0;
    if (!EndTransaction() || !made)
        CloseDatabase();
}

int AlarmSchemeDatabaseParser::OpenDatabase(const QString& path)
{
    if (connection)
        return 0;
    sqlite3* handle = nullptr;
    // One thread uses a parser at a time (its statement cache is unguarded too), so
    // the connection needs no lock of its own around every call.
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &handle,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        sqlite3_close(handle);
        connection = nullptr;
        return opened;
    }
    connection = handle;
    // The version and time stamps are written as double-quoted literals; keep
    // them working even where SQLite is built to refuse that by default.
    sqlite3_db_config(connection, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
    sqlite3_busy_timeout(connection, kBusyTimeoutMs);
    ExecOnce(QStringLiteral("PRAGMA foreign_keys = ON;"));
    const int configured = ExecOnce(QStringLiteral("PRAGMA cache_size=20000;"));
    if (configured != SQLITE_OK) {
        CloseDatabase();
        return configured;
    }
    databasePath = path;
    return 0;
}

void AlarmSchemeDatabaseParser::CloseDatabase()
{
    for (sqlite3_stmt* statement : qAsConst(statements))
        sqlite3_finalize(statement);
    statements.clear();
    modifyTimePending = false;
    transactionFailed = false;
    if (connection) {
        sqlite3_close(connection);
        connection = nullptr;
    }
    transactionDepth = 0;
}

int AlarmSchemeDatabaseParser::CreateTables()
{
    if (!connection)
        return -1;
    const QString storedVersion = StoredSchemaVersion();
    if (!ExecAll(CreateTableStatements()))
        return -1;
    for (const MigrationStep& step : MigrationSteps()) {
        const QString sql = QString::fromUtf8(step.sql);
        if (!HasColumn(step.table, step.column)) {
            if (ExecOnce(sql) != SQLITE_OK)
                return -1;
        } else {
            // Every opening has always issued the addition, and the print log has
            // its "duplicate column" line where the column exists; that line is
            // kept, and that one failure is the expected one, not the open's.
            ExecExpectingFailure(sql);
        }
    }
    if (IsVersionWriteDue(storedVersion) && !ExecAll(VersionStatements()))
        return -1;
    // The holiday calendar's added tables, after the scheme tables they refer to.
    return ExecAll(IndexStatements()) && ExecAll(HolidaySchema::CreateStatements()) ? 0 : -1;
}

void AlarmSchemeDatabaseParser::ExecExpectingFailure(const QString& sql)
{
    char* error = nullptr;
    sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (error) {
        LogExecFailure(error);
        sqlite3_free(error);
    }
}

bool AlarmSchemeDatabaseParser::ExecAll(const QStringList& statements)
{
    for (const QString& sql : statements) {
        if (ExecOnce(sql) != SQLITE_OK)
            return false;
    }
    return true;
}

QString AlarmSchemeDatabaseParser::StoredSchemaVersion()
{
    SqliteStatement hasTable(connection, kHasBaseInfo);
    if (!hasTable.Next() || hasTable.Int(0) == 0)
        return QString();
    SqliteStatement version(connection, kSelectVersion);
    return version.Next() && !version.IsNull(0) ? version.Text(0) : QString();
}

bool AlarmSchemeDatabaseParser::HasColumn(const char* table, const char* column)
{
    SqliteStatement statement(connection, kHasColumn);
    statement.Bind(1, QString::fromLatin1(table)).Bind(2, QString::fromLatin1(column));
    return statement.Next() && statement.Int(0) > 0;
}

int AlarmSchemeDatabaseParser::ExecOnce(const QString& sql)
{
    if (!connection)
        return -1;
    char* error = nullptr;
    const int result = sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (error) {
        LogExecFailure(error);
        sqlite3_free(error);
    }
    if (result != SQLITE_OK)
        NoteFailure();
    return result;
}

void AlarmSchemeDatabaseParser::NoteFailure()
{
    if (connection)
        lastErrorCode = sqlite3_extended_errcode(connection);
    if (transactionDepth > 0)
        transactionFailed = true;
}

void AlarmSchemeDatabaseParser::NoteReadFailure()
{
    if (connection)
        lastErrorCode = sqlite3_extended_errcode(connection);
    readFailed = true;
}

bool AlarmSchemeDatabaseParser::ReadToEnd(const SqliteStatement& statement)
{
    if (!statement.Failed())
        return true;
    NoteReadFailure();
    return false;
}

void AlarmSchemeDatabaseParser::LogExecFailure(const char* error)
{
    lxl::DPrintLog::instance()->Log(kLogSource, __LINE__, kLogFunction, "", 6,
                                    "AlarmSchemeDatabaseParser ExecOnce failed, error = %s", error);
}

void AlarmSchemeDatabaseParser::BeginTransaction()
{
    if (transactionDepth == 0)
        ExecOnce(QStringLiteral("Begin"));
    ++transactionDepth;
}

void AlarmSchemeDatabaseParser::CommitTransaction()
{
    EndTransaction();
}

bool AlarmSchemeDatabaseParser::EndTransaction()
{
    // An unmatched commit must not drive the depth below zero: every later
    // Begin would then be skipped and writes would lose their transactions.
    if (transactionDepth <= 0)
        return true;
    if (transactionDepth > 1) {
        --transactionDepth;
        return !transactionFailed;
    }
    if (modifyTimePending && !transactionFailed)
        WriteModifyTime();
    modifyTimePending = false;
    // A transaction is written whole or not at all: after a failed statement, or
    // a commit refused (a lock held too long, a read-only file), it is rolled back.
    const bool committed = !transactionFailed && ExecOnce(QStringLiteral("COMMIT")) == SQLITE_OK;
    if (!committed && connection && !sqlite3_get_autocommit(connection))
        ExecOnce(QStringLiteral("rollback"));
    transactionDepth = 0;
    transactionFailed = false;
    return committed;
}

int AlarmSchemeDatabaseParser::RollbackTransaction()
{
    transactionDepth = 0;
    modifyTimePending = false;
    transactionFailed = false;
    return ExecOnce(QStringLiteral("rollback"));
}

// ---- statements ------------------------------------------------------------

sqlite3_stmt* AlarmSchemeDatabaseParser::PrepareStatement(const QByteArray& sql)
{
    return SqliteStatement::Prepare(connection, sql);
}

SqliteStatement AlarmSchemeDatabaseParser::Cached(const char* sql)
{
    const QByteArray text = QByteArray::fromRawData(sql, int(qstrlen(sql)));
    if (sqlite3_stmt* statement = statements.value(text))
        return SqliteStatement::Borrow(statement);
    sqlite3_stmt* statement = PrepareStatement(text);
    if (statement) {
        statements.insert(QByteArray(sql), statement);
    } else if (connection) {
        // Refused statements (a missing table or column, a file that is no
        // database) leave the same record as those of ExecOnce.
        LogExecFailure(sqlite3_errmsg(connection));
        NoteFailure();
    }
    return SqliteStatement::Borrow(statement);
}

SqliteStatement AlarmSchemeDatabaseParser::CachedFor(const char* sql, const AlarmSchemeKey& key)
{
    SqliteStatement statement = Cached(sql);
    if (statement.IsValid())
        statement.Bind(1, key.first).Bind(2, int64_t(key.second));
    return statement;
}

SqliteStatement AlarmSchemeDatabaseParser::CachedFor(const char* sql, const QString& text)
{
    SqliteStatement statement = Cached(sql);
    if (statement.IsValid())
        statement.Bind(1, text);
    return statement;
}

int AlarmSchemeDatabaseParser::ExecCached(SqliteStatement& statement)
{
    if (!statement.IsValid())
        return -1;
    if (transactionFailed) {
        // The transaction will be rolled back; more writes (each perhaps waiting
        // for a lock) would change nothing.
        statement.Reset();
        return SQLITE_ABORT;
    }
    const int result = statement.Run();
    if (result == SQLITE_OK)
        return SQLITE_OK;
    // The same record a failed statement of ExecOnce leaves.
    LogExecFailure(sqlite3_errmsg(connection));
    statement.Reset();
    NoteFailure();
    return result;
}

int64_t AlarmSchemeDatabaseParser::FirstID(SqliteStatement statement, bool& found)
{
    found = false;
    if (!statement.IsValid() || !statement.Next())
        return -1;
    found = true;
    return statement.Int64(0);
}

QByteArray AlarmSchemeDatabaseParser::ModifyTimeText()
{
    // A save stamps the time thousands of times; format it once per second.
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (second != modifyTimeSecond) {
        modifyTimeSecond = second;
        modifyTimeText = QDateTime::fromSecsSinceEpoch(second)
                             .toString(QStringLiteral("yyyy/M/d hh:mm:ss"))
                             .toUtf8();
    }
    return modifyTimeText;
}

void AlarmSchemeDatabaseParser::UpdateModifyTime()
{
    // Within a transaction nobody sees the stamp before the commit, so only the
    // last one counts: write it once, at the outermost commit.
    if (transactionDepth > 0 && connection) {
        modifyTimePending = true;
        return;
    }
    WriteModifyTime();
}

void AlarmSchemeDatabaseParser::WriteModifyTime()
{
    SqliteStatement statement = Cached(kUpdateModifyTime);
    if (!statement.IsValid())
        return;
    statement.Bind(1, QString::fromUtf8(ModifyTimeText()));
    ExecCached(statement);
}

// ---- key and name ids ------------------------------------------------------

template <class Key>
int64_t AlarmSchemeDatabaseParser::FindID(const char* select, const Key& key, SaveIdCache<Key>* remembered,
                                          bool& found)
{
    int64_t id = -1;
    found = remembered && remembered->Find(key, id);
    if (found)
        return id;
    id = FirstID(CachedFor(select, key), found);
    if (found && remembered)
        remembered->Remember(key, id);
    return id;
}

template <class Key>
int64_t AlarmSchemeDatabaseParser::EnsureID(const char* insert, const char* select, const Key& key,
                                            SaveIdCache<Key>* remembered, bool& found)
{
    int64_t id = -1;
    found = remembered && remembered->Find(key, id);
    if (found)
        return id;
    {
        SqliteStatement statement = CachedFor(insert, key);
        ExecCached(statement);
    }
    return FindID(select, key, remembered, found);
}

int64_t AlarmSchemeDatabaseParser::GetAlarmUniqueID(const AlarmSchemeKey& key, bool& found)
{
    return FindID(kGetAlarmUniqueID, key, &savedKeyIds, found);
}

int64_t AlarmSchemeDatabaseParser::EnsureAlarmUniqueID(const AlarmSchemeKey& key, bool& found)
{
    return EnsureID(kEnsureAlarmUniqueID, kGetAlarmUniqueID, key, &savedKeyIds, found);
}

int64_t AlarmSchemeDatabaseParser::EnsureLinkAlarmOutID(const QString& strLinkAlarmID, bool& found)
{
    return EnsureID(kEnsureLinkAlarmOutID, kGetLinkAlarmOutID, strLinkAlarmID, &savedOutputIds, found);
}

// Video channel ids are not remembered: a save meets each only once or twice.
int64_t AlarmSchemeDatabaseParser::EnsureLinkVideoID(const QString& strLinkDevID, bool& found)
{
    return EnsureID<QString>(kEnsureLinkVideoID, kGetLinkVideoID, strLinkDevID, nullptr, found);
}

bool AlarmSchemeDatabaseParser::ReadKeyRows(QList<KeyRow>& rows)
{
    SqliteStatement statement = Cached(kSelectKeys);
    if (!statement.IsValid())
        return false;
    while (statement.Next())
        rows.append(KeyRow{statement.Int64(0), AlarmSchemeKey(statement.Text(1), statement.Int(2)),
                           !statement.IsNull(1)});
    return ReadToEnd(statement);
}

// ---- remove ----------------------------------------------------------------

int AlarmSchemeDatabaseParser::RemoveAlarmSchemes(const QList<AlarmSchemeKey>& keys)
{
    if (keys.isEmpty())
        return -1;
    return RemoveWhere(keys, true);
}

int AlarmSchemeDatabaseParser::RemoveAlarmSchemesExcept(const QList<AlarmSchemeKey>& keys)
{
    return RemoveWhere(keys, false);
}

int AlarmSchemeDatabaseParser::RemoveWhere(const QList<AlarmSchemeKey>& keys, bool bInList)
{
    if (!connection)
        return -1;
    QList<KeyRow> rows;
    if (!ReadKeyRows(rows))
        return -1;
    const QSet<AlarmSchemeKey> listed(keys.cbegin(), keys.cend());
    QList<int64_t> ids;
    QSet<AlarmSchemeKey> removed;
    for (const KeyRow& row : qAsConst(rows)) {
        if (listed.contains(row.key) == bInList) {
            ids.append(row.id);
            if (row.hasSource)
                removed.insert(row.key);
        }
    }
    if (!ids.isEmpty()) {
        // The removal, the revisions that tell other clients of it and its audit
        // rows go together.
        BeginTransaction();
        readFailed = false;
        QHash<AlarmSchemeKey, SchemeRecord> before;
        QList<KeyRow> removedRows;
        for (const KeyRow& row : qAsConst(rows))
            if (removed.contains(row.key))
                removedRows.append(row);
        if (!ReadRecords(removedRows, before))
            NoteFailure();
        ExecOnce(QString::fromUtf8(kRemove).arg(JoinIds(ids)));
        bool ok = false;
        const int64_t revision = NextRevision(ok);
        QVector<AuditChange> changes;
        for (const AlarmSchemeKey& key : qAsConst(removed)) {
            if (ok)
                SetRevision(key, revision);
            changes.append(AuditChange{key, before.value(key), nullptr});
        }
        WriteAudit(revision, auditAuthor, QString::fromLatin1(SchemeAuditOrigin::Remove), changes);
        UpdateModifyTime();
        CommitTransaction();
    }
    return 0;
}
