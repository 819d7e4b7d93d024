/*
 * Keeps alarm schemes in a SQLite file. Each scheme is an AlarmUniqueID row keyed by event source
 * and alarm type, and its parts sit in child tables linked to that row by cascading foreign keys.
 * Opening builds the schema and indexes in one transaction. Queries go through Cached, which
 * prepares each SQL text once and hands out a Statement that resets it when dropped. Loads read
 * all keys and then each part per key. Saves switch off schemes missing from the map, then write
 * each part. Transactions nest by a depth count, and the modify-time stamp waits for the outermost
 * commit.
 */
#include "AlarmSchemeDatabaseParser.h"

#include <lxl/DPrintLog.h>

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <sqlite3.h>

#include <algorithm>
#include <initializer_list>

namespace {

// The store's schema, each statement exactly as it has always been written to
// the file: SQLite keeps the text, tab runs included, in its schema table.
const char* const kCreateAlarmUniqueID =
    "create table if not exists AlarmUniqueID(\t\t\t\tAlarmUniqueID integer primary key autoincrement NOT NULL ,\t\t\t\tstrEventSource VARCHAR[(1000)],\t\t\t\tAlarmType integer\t\t\t\t)";
const char* const kCreateAlarmBaseInfo =
    "create table if not exists AlarmBaseInfo(\t\t\t\tid integer primary key autoincrement NOT NULL,\t\t\t\tAlarmUniqueID integer,\t\t\t\tbOpen bit,\t\t\t\tbOpenSound bit,\t\t\t\tbEmapTwinkle bit,\t\t\t\tSplitRow integer,\t\t\t\tSplitCloum integer,\t\t\t\tSplitCount integer,\t\t\t\tforeign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade\t\t\t\t)";
// Runs at every opening. On a store that already has the column SQLite refuses it, and
// CreateTables carries on because it ignores each result.
const char* const kAddSendEmail = "alter table AlarmBaseInfo add bSendEmail bit";
const char* const kCreateAlarmSplitInfo =
    "create table if not exists AlarmSplitInfo(\t\t\t\tid integer primary key autoincrement NOT NULL,\t\t\t\tAlarmUniqueID integer,\t\t\t\twindowID integer,\t\t\t\tbEnable bit,\t\t\t\tiCombine integer,\t\t\t\tX1 integer,\t\t\t\tX2 integer,\t\t\t\tY1 integer,\t\t\t\tY2 integer,\t\t\t\tforeign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade\t\t\t\t)";
const char* const kCreateAlarmLinkVideoID =
    "create table if not exists AlarmLinkVideoID(\t\t\t\tAlarmLinkVideoID integer primary key autoincrement NOT NULL,\t\t\t\tstrLinkDevID VARCHAR[(1000)]\t\t\t\t)";
const char* const kCreateAlarmLinkVideoInfo =
    "create table if not exists AlarmLinkVideoInfo(\t\t\t\tid integer primary key autoincrement NOT NULL,\t\t\t\tAlarmUniqueID integer,\t\t\t\tAlarmLinkVideoID integer,\t\t\t\tWindowID integer,\t\t\t\tbOpen bit,\t\t\t\tbRecord bit,\t\t\t\tPreposition integer,\t\t\t\tStreamType integer,\t\t\t\tTime integer,\t\t\t\tforeign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade,\t\t\t\tforeign key(AlarmLinkVideoID) references AlarmLinkVideoID(AlarmLinkVideoID) on delete cascade on update cascade\t\t\t\t)";
const char* const kCreateAlarmLinkAlarmOutID =
    "create table if not exists AlarmLinkAlarmOutID(\t\t\t\tAlarmLinkAlarmOutID integer primary key autoincrement NOT NULL,\t\t\t\tstrLinkAlarmID VARCHAR[(1000)]\t\t\t\t)";
const char* const kCreateAlarmLinkDoorInfo =
    "create table if not exists AlarmLinkDoorInfo(\t\t\t\tid integer primary key autoincrement NOT NULL,\t\t\t\tAlarmUniqueID integer,\t\t\t\tAlarmLinkDoorID integer,\t\t\t\tbAlwaysOpen bit,\t\t\t\tforeign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade\t\t\t\t)";
const char* const kCreateAlarmLinkAlarmOutInfo =
    "create table if not exists AlarmLinkAlarmOutInfo(\t\t\t\tid integer primary key autoincrement NOT NULL,\t\t\t\tAlarmUniqueID integer,\t\t\t\tAlarmLinkAlarmOutID integer,\t\t\t\tbAutoOpen bit,\t\t\t\tTime integer,\t\t\t\tforeign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade,\t\t\t\tforeign key(AlarmLinkAlarmOutID) references AlarmLinkAlarmOutID(AlarmLinkAlarmOutID) on delete cascade on update cascade\t\t\t\t)";
const char* const kCreateBaseInfo =
    "create table if not exists BaseInfo(\t\t\t\tid integer primary key autoincrement NOT NULL,\t\t\t\tVersion VARCHAR[(256)],\t\t\t\tModifyTime VARCHAR[(256)]\t\t\t\t)";
// Makes sure BaseInfo has its row with id 1. The version and modify-time updates have no where
// clause and would change nothing in an empty table.
const char* const kInsertBaseInfoRow =
    "insert into baseinfo(id) select 1 where not exists(select * from baseinfo where 1 = 1);";
// CreateTables fills %1 with the version wrapped in double quotes, which is why OpenDatabase
// allows double-quoted literals.
const char* const kUpdateVersion = "update BaseInfo set Version = %1;";
const char* const kVersion = "V2.01.0";
const char* const kCreateAlarmDefenceTimeInfo =
    "create table if not exists AlarmDefenceTimeInfo(\t\t\t\tid integer primary key autoincrement NOT NULL,\t\t\t\tAlarmUniqueID integer,\t\t\t\tDay integer,\t\t\t\tBegin integer,\t\t\t\tEnd intger,\t\t\t\tforeign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade\t\t\t\t);";

// Lookup indexes. Without them every key lookup and every per-scheme delete
// scans a whole table. Older stores gain them at the next opening; the tables
// themselves are unchanged, so either kind of store stays readable by both.
const char* const kCreateIndexes[] = {
    "create index if not exists AlarmUniqueID_Key on AlarmUniqueID(strEventSource, AlarmType);",
    "create index if not exists AlarmBaseInfo_Scheme on AlarmBaseInfo(AlarmUniqueID);",
    "create index if not exists AlarmSplitInfo_Scheme on AlarmSplitInfo(AlarmUniqueID);",
    "create index if not exists AlarmLinkVideoInfo_Scheme on AlarmLinkVideoInfo(AlarmUniqueID);",
    "create index if not exists AlarmLinkDoorInfo_Scheme on AlarmLinkDoorInfo(AlarmUniqueID);",
    "create index if not exists AlarmLinkAlarmOutInfo_Scheme on AlarmLinkAlarmOutInfo(AlarmUniqueID);",
    "create index if not exists AlarmDefenceTimeInfo_Scheme on AlarmDefenceTimeInfo(AlarmUniqueID);",
    "create index if not exists AlarmLinkVideoID_Name on AlarmLinkVideoID(strLinkDevID);",
    "create index if not exists AlarmLinkAlarmOutID_Name on AlarmLinkAlarmOutID(strLinkAlarmID);",
};

// Key and name ids. Texts are always bound, never spliced into the statement.
const char* const kGetAlarmUniqueID =
    "select AlarmUniqueID from AlarmUniqueID where strEventSource = ?1 and AlarmType = ?2;";
// Inserts the key only when no row has it, so repeating it is harmless; followed by
// kGetAlarmUniqueID it forms a get-or-create. ?1 and ?2 are used twice but bound once.
const char* const kEnsureAlarmUniqueID =
    "insert into AlarmUniqueID(strEventSource, AlarmType) select ?1, ?2 where not exists(select * from AlarmUniqueID where strEventSource = ?1 and AlarmType = ?2);";
const char* const kGetLinkAlarmOutID =
    "select AlarmLinkAlarmOutID from AlarmLinkAlarmOutID where strLinkAlarmID = ?1;";
const char* const kEnsureLinkAlarmOutID =
    "insert into AlarmLinkAlarmOutID(strLinkAlarmID) select ?1 where not exists(select * from AlarmLinkAlarmOutID where strLinkAlarmID = ?1);";
const char* const kGetLinkVideoID =
    "select AlarmLinkVideoID from AlarmLinkVideoID where strLinkDevID = ?1;";
const char* const kEnsureLinkVideoID =
    "insert into AlarmLinkVideoID(strLinkDevID) select ?1 where not exists(select * from AlarmLinkVideoID where strLinkDevID = ?1);";
const char* const kSelectKeys = "select * from AlarmUniqueID";

// Per-part loads: the scheme's rows through the sub-select of its id.
#define SCHEME_ROWS                                                                         \
    " where AlarmUniqueID = (select AlarmUniqueID from AlarmUniqueID where strEventSource = ?1" \
    " and AlarmType = ?2) and AlarmUniqueID is not null"
// When the key has no row, the sub-select yields null and nothing matches, so the load keeps its
// defaults. Order by id makes the oldest base row the one read when a scheme has several.
const char* const kLoadOpen = "select bOpen from AlarmBaseInfo" SCHEME_ROWS " order by id;";
const char* const kLoadNotify =
    "select bOpenSound, bEmapTwinkle, bSendEmail from AlarmBaseInfo" SCHEME_ROWS " order by id;";
const char* const kLoadDefenceTimes =
    "select Day, Begin, End from AlarmDefenceTimeInfo" SCHEME_ROWS " order by id;";
const char* const kLoadAlarmOutLinks =
    "select AlarmLinkAlarmOutID, bAutoOpen, Time from AlarmLinkAlarmOutInfo" SCHEME_ROWS
    " order by id;";
const char* const kLoadAlarmOutName =
    "select strLinkAlarmID from AlarmLinkAlarmOutID where AlarmLinkAlarmOutID = ?1;";
const char* const kLoadDoorLinks =
    "select AlarmLinkDoorID, bAlwaysOpen from AlarmLinkDoorInfo" SCHEME_ROWS " order by id;";
const char* const kLoadSplitLayout =
    "select SplitRow, SplitCloum, SplitCount from AlarmBaseInfo" SCHEME_ROWS " order by id;";
const char* const kLoadSplitWindows =
    "select windowID, bEnable, iCombine, X1, X2, Y1, Y2 from AlarmSplitInfo" SCHEME_ROWS
    " order by id;";
const char* const kLoadVideoLinks =
    "select AlarmLinkVideoID, WindowID, bOpen, bRecord, Preposition, StreamType, Time from AlarmLinkVideoInfo" SCHEME_ROWS
    " order by id;";
const char* const kLoadVideoName =
    "select strLinkDevID from AlarmLinkVideoID where AlarmLinkVideoID = ?1;";
#undef SCHEME_ROWS

// Per-part saves; ?1 is the scheme's id. A row is updated where it exists and
// inserted with the same values where it does not, which leaves the tables as
// inserting an empty row first and updating it afterwards would, in one
// statement instead of two.
const char* const kUpdateOpen =
    "update AlarmBaseInfo set\t\t\t\t\tbOpen = ?2\t\t\t\t\twhere AlarmUniqueID = ?1;";
// Columns not named here stay null until the other base-row updates fill them; each of those
// updates touches every base row of the scheme.
const char* const kInsertOpen = "insert into AlarmBaseInfo(AlarmUniqueID, bOpen) values(?1, ?2);";
const char* const kUpdateNotify =
    "update AlarmBaseInfo set\t\t\t\t\tbOpenSound = ?2,\t\t\t\t\tbEmapTwinkle = ?3,\t\t\t\t\tbSendEmail = ?4\t\t\t\t\twhere AlarmUniqueID = ?1;";
const char* const kInsertNotify =
    "insert into AlarmBaseInfo(AlarmUniqueID, bOpenSound, bEmapTwinkle, bSendEmail) values(?1, ?2, ?3, ?4);";
const char* const kDeleteVideoLinks = "delete from AlarmLinkVideoInfo where AlarmUniqueID = ?1;";
// A row is found by scheme and window, so UpdateOrInsert keeps at most one link per window of a
// scheme.
const char* const kUpdateVideoLink =
    "update AlarmLinkVideoInfo set\t\t\t\tAlarmLinkVideoID = ?3,\t\t\t\tbOpen = ?4, \t\t\t\tbRecord = ?5,\t\t\t\tPreposition = ?6,\t\t\t\tStreamType = ?7,\t\t\t\tTime = ?8 \t\t\t\twhere AlarmUniqueID = ?1 and WindowID = ?2;";
const char* const kInsertVideoLink =
    "insert into AlarmLinkVideoInfo(AlarmUniqueID, WindowID, AlarmLinkVideoID, bOpen, bRecord, Preposition, StreamType, Time) values(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8);";
const char* const kUpdateSplitLayout =
    "update AlarmBaseInfo set\t\t\t\t\tSplitRow = ?2,\t\t\t\t\tSplitCloum = ?3,\t\t\t\t\tSplitCount = ?4\t\t\t\t\twhere AlarmUniqueID = ?1;";
const char* const kInsertSplitLayout =
    "insert into AlarmBaseInfo(AlarmUniqueID, SplitRow, SplitCloum, SplitCount) values(?1, ?2, ?3, ?4);";
const char* const kUpdateSplitWindow =
    "update AlarmSplitInfo set\t\t\t\t\tbEnable = ?3,\t\t\t\t\tiCombine = ?4,\t\t\t\t\tX1 = ?5,\t\t\t\t\tX2 = ?6,\t\t\t\t\tY1 = ?7,\t\t\t\t\tY2 = ?8 \t\t\t\t\twhere AlarmUniqueID = ?1 and windowID = ?2;";
const char* const kInsertSplitWindow =
    "insert into AlarmSplitInfo(AlarmUniqueID, windowID, bEnable, iCombine, X1, X2, Y1, Y2) values(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8);";
const char* const kDeleteDoorLinks = "delete from AlarmLinkDoorInfo where AlarmUniqueID = ?1;";
const char* const kUpdateDoorLink =
    "update AlarmLinkDoorInfo set bAlwaysOpen = ?3 \t\t\t\t\twhere AlarmUniqueID = ?1 and AlarmLinkDoorID = ?2;";
const char* const kInsertDoorLink =
    "insert into AlarmLinkDoorInfo(AlarmUniqueID, AlarmLinkDoorID, bAlwaysOpen) values(?1, ?2, ?3);";
const char* const kDeleteAlarmOutLinks =
    "delete from AlarmLinkAlarmOutInfo where AlarmUniqueID = ?1;";
const char* const kUpdateAlarmOutLink =
    "update AlarmLinkAlarmOutInfo set\t\t\t\t\tbAutoOpen = ?3,\t\t\t\t\tTime = ?4 \t\t\t\t\twhere AlarmUniqueID = ?1 and AlarmLinkAlarmOutID = ?2;";
const char* const kInsertAlarmOutLink =
    "insert into AlarmLinkAlarmOutInfo(AlarmUniqueID, AlarmLinkAlarmOutID, bAutoOpen, Time) values(?1, ?2, ?3, ?4);";
const char* const kDeleteDefenceTimes =
    "delete from AlarmDefenceTimeInfo where AlarmUniqueID = ?1;";
// Periods go in with one statement per group of up to this many rows, in order.
constexpr int kDefenceRowsPerInsert = 16;
const char* const kUpdateModifyTime = "update baseinfo set ModifyTime = ?1";

// %1 is filled by JoinIds with integers read from the store, so only numbers are spliced into the
// text.
const char* const kDisarm =
    "update AlarmBaseInfo set \t\t\t\t\t\tbOpen = 0 \t\t\t\t\t\twhere AlarmUniqueID in (%1);";
// Deleting the key row removes the scheme's child rows through their on delete cascade clauses.
// These act only because OpenDatabase turns foreign_keys on.
const char* const kRemove = "delete from AlarmUniqueID where AlarmUniqueID in (%1);";

// Where the log record of a failed statement says it comes from.
const char* const kLogSource = "AlarmCtrl\\AlarmSchemeData\\AlarmSchemeDatabaseParser";
const char* const kLogFunction = "AlarmSchemeDatabaseParser::ExecOnce";

// For example, ids 3 and 7 give "3 ,7"; callers only pass lists that are not empty.
QString JoinIds(const QList<int64_t>& ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (int64_t id : ids)
        texts.append(QString::number(id));
    return texts.join(QStringLiteral(" ,"));
}

// A door id as the store keeps it: its decimal value, 0 when it is not a number.
int64_t DoorIdValue(const QString& strDoorId)
{
    // For example, "12" gives 12 and "A1" gives 0, so every door id that is not a number ends up
    // as the same id 0.
    return strDoorId.toLongLong();
}

}  // namespace

// A cached statement in use: bound and stepped by one caller, then reset and
// cleared when it goes, so the next caller starts from scratch.
class AlarmSchemeDatabaseParser::Statement
{
public:
    // A null handle makes IsValid false, and every caller checks that before binding or stepping.
    explicit Statement(sqlite3_stmt* statement) : m_statement(statement) {}
    // Moving hands the handle over and empties the source, so only one destructor resets it.
    Statement(Statement&& other) noexcept : m_statement(other.m_statement)
    {
        other.m_statement = nullptr;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;
    // Resetting without finalizing returns the handle to the cache ready for reuse; m_statements
    // owns it until CloseDatabase. Two Statements of the same SQL text must never be alive at
    // once, because they would share one handle.
    ~Statement()
    {
        if (m_statement) {
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }

    bool IsValid() const { return m_statement != nullptr; }
    sqlite3_stmt* Handle() const { return m_statement; }

    Statement& Bind(int index, int64_t value)
    {
        sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }
    Statement& Bind(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed
        // when this method returns.
        sqlite3_bind_text(m_statement, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindKey(const AlarmSchemeKey& key) { return Bind(1, key.first).Bind(2, key.second); }

    // True while a row is available.
    bool Next() { return sqlite3_step(m_statement) == SQLITE_ROW; }
    // Used after a failed step, so that the handle can be stepped again.
    void Reset() { sqlite3_reset(m_statement); }

    bool IsNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    int Int(int column) const { return sqlite3_column_int(m_statement, column); }
    int64_t Int64(int column) const { return sqlite3_column_int64(m_statement, column); }
    bool Bool(int column) const { return sqlite3_column_int64(m_statement, column) != 0; }
    QString Text(int column) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        // A NULL column gives a null QString. The length is read after sqlite3_column_text, so it
        // counts the UTF-8 bytes just returned.
        return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column)) : QString();
    }

private:
    sqlite3_stmt* m_statement;
};

// No result is returned; a failed open shows up only as -1 from later calls, because connection
// stays null.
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
    OpenDatabase(path);
    // Runs even when the open failed: every statement then answers -1 quietly.
    BeginTransaction();
    CreateTables();
    CommitTransaction();
}

// Returns 0 when the file is already open or has just been opened, and the SQLite error code
// otherwise; databasePath is set only on success.
int AlarmSchemeDatabaseParser::OpenDatabase(const QString& path)
{
    if (connection)
        return 0;
    sqlite3* handle = nullptr;
    const int opened = sqlite3_open(path.toUtf8().constData(), &handle);
    if (opened != SQLITE_OK) {
        // sqlite3_open can hand back a handle even when it fails, and that handle must still be
        // closed.
        sqlite3_close(handle);
        connection = nullptr;
        return opened;
    }
    connection = handle;
    // The version and time stamps are written as double-quoted literals; keep
    // them working even where SQLite is built to refuse that by default.
    sqlite3_db_config(connection, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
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
    // Cached statements are finalized first, because sqlite3_close refuses a connection that still
    // has prepared statements. The depth goes back to zero because closing ends any open
    // transaction.
    for (sqlite3_stmt* statement : qAsConst(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
    m_modifyTimePending = false;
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
    // Each result is ignored, so one failed statement does not stop the rest. AlarmUniqueID comes
    // first because the other tables point to it. The BaseInfo row is inserted before the version
    // is written, and the indexes come last, once all their tables exist.
    ExecOnce(QString::fromUtf8(kCreateAlarmUniqueID));
    ExecOnce(QString::fromUtf8(kCreateAlarmBaseInfo));
    ExecOnce(QString::fromUtf8(kAddSendEmail));
    ExecOnce(QString::fromUtf8(kCreateAlarmSplitInfo));
    ExecOnce(QString::fromUtf8(kCreateAlarmLinkVideoID));
    ExecOnce(QString::fromUtf8(kCreateAlarmLinkVideoInfo));
    ExecOnce(QString::fromUtf8(kCreateAlarmLinkAlarmOutID));
    ExecOnce(QString::fromUtf8(kCreateAlarmLinkDoorInfo));
    ExecOnce(QString::fromUtf8(kCreateAlarmLinkAlarmOutInfo));
    ExecOnce(QString::fromUtf8(kCreateBaseInfo));
    ExecOnce(QString::fromUtf8(kInsertBaseInfoRow));
    ExecOnce(QString::fromUtf8(kUpdateVersion)
                 .arg(QLatin1Char('"') + QLatin1String(kVersion) + QLatin1Char('"')));
    ExecOnce(QString::fromUtf8(kCreateAlarmDefenceTimeInfo));
    for (const char* index : kCreateIndexes)
        ExecOnce(QString::fromUtf8(index));
    return 0;
}

// sqlite3_exec runs every statement in the text. The error text exists only on failure, and it is
// logged and freed here. Returns the SQLite code, or -1 without a connection.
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
    return result;
}

void AlarmSchemeDatabaseParser::LogExecFailure(const char* error)
{
    // __LINE__ is this line, so every failure from ExecOnce or ExecCached is logged with the same
    // source position.
    lxl::DPrintLog::instance()->Log(kLogSource, __LINE__, kLogFunction, "", 6,
                                    "AlarmSchemeDatabaseParser ExecOnce failed, error = %s", error);
}

// Only the outermost call starts a SQLite transaction. For example, SaveAlarmSchemes takes the
// depth to 1, and each WriteSchemePart inside it goes to 2 and back without issuing another Begin.
void AlarmSchemeDatabaseParser::BeginTransaction()
{
    if (transactionDepth == 0)
        ExecOnce(QStringLiteral("Begin"));
    ++transactionDepth;
}

void AlarmSchemeDatabaseParser::CommitTransaction()
{
    // An unmatched commit must not drive the depth below zero: every later
    // Begin would then be skipped and writes would lose their transactions.
    if (transactionDepth <= 0)
        return;
    // The pending stamp is written just before COMMIT, so it lands in the same transaction as the
    // changes it dates.
    if (transactionDepth == 1) {
        if (m_modifyTimePending) {
            m_modifyTimePending = false;
            WriteModifyTime();
        }
        ExecOnce(QStringLiteral("COMMIT"));
    }
    --transactionDepth;
}

// Drops every nesting level at once, so the outer CommitTransaction calls that follow find depth 0
// and return without committing.
int AlarmSchemeDatabaseParser::RollbackTransaction()
{
    transactionDepth = 0;
    m_modifyTimePending = false;
    return ExecOnce(QStringLiteral("rollback"));
}

sqlite3_stmt* AlarmSchemeDatabaseParser::PrepareStatement(const QByteArray& sql)
{
    if (!connection)
        return nullptr;
    sqlite3_stmt* statement = nullptr;
    // The length includes the closing NUL, which is present because every caller passes a
    // NUL-terminated C string. Finalizing after a failed prepare does nothing when the handle is
    // null.
    if (sqlite3_prepare_v2(connection, sql.constData(), sql.size() + 1, &statement, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

AlarmSchemeDatabaseParser::Statement AlarmSchemeDatabaseParser::Cached(const char* sql)
{
    // fromRawData wraps the caller's text for the lookup without copying it. The key stored in the
    // cache is a deep copy, because the wrapper does not own its bytes.
    const QByteArray text = QByteArray::fromRawData(sql, int(qstrlen(sql)));
    if (sqlite3_stmt* statement = m_statements.value(text))
        return Statement(statement);
    sqlite3_stmt* statement = PrepareStatement(text);
    // A failed prepare is not cached, so the next call with the same text tries again.
    if (statement)
        m_statements.insert(QByteArray(sql), statement);
    return Statement(statement);
}

AlarmSchemeDatabaseParser::Statement AlarmSchemeDatabaseParser::CachedForKey(const char* sql,
                                                                          const AlarmSchemeKey& key)
{
    Statement statement = Cached(sql);
    if (statement.IsValid())
        statement.BindKey(key);
    return statement;
}

int AlarmSchemeDatabaseParser::ExecCached(Statement& statement)
{
    if (!statement.IsValid())
        return -1;
    int result = SQLITE_OK;
    // Result rows are stepped over and discarded; only SQLITE_DONE counts as success.
    while ((result = sqlite3_step(statement.Handle())) == SQLITE_ROW) {
    }
    if (result == SQLITE_DONE)
        return SQLITE_OK;
    // The same record a failed statement of ExecOnce leaves.
    LogExecFailure(sqlite3_errmsg(connection));
    // Resets the handle right after the error; the Statement's destructor resets it again later.
    statement.Reset();
    return result;
}

QByteArray AlarmSchemeDatabaseParser::ModifyTimeText()
{
    // A save stamps the time thousands of times; format it once per second.
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    // For example, 5000 stamps within one second format the text once and return the stored bytes
    // after that. Month and day carry no leading zero in this format.
    if (second != m_modifyTimeSecond) {
        m_modifyTimeSecond = second;
        m_modifyTimeText = QDateTime::fromSecsSinceEpoch(second)
                               .toString(QStringLiteral("yyyy/M/d hh:mm:ss"))
                               .toUtf8();
    }
    return m_modifyTimeText;
}

void AlarmSchemeDatabaseParser::UpdateModifyTime()
{
    // Within a transaction nobody sees the stamp before the commit, so only the
    // last one counts: write it once, at the outermost commit.
    if (transactionDepth > 0 && connection) {
        m_modifyTimePending = true;
        return;
    }
    WriteModifyTime();
}

void AlarmSchemeDatabaseParser::WriteModifyTime()
{
    // Updates the single BaseInfo row, which kInsertBaseInfoRow guarantees at opening.
    Statement statement = Cached(kUpdateModifyTime);
    if (!statement.IsValid())
        return;
    statement.Bind(1, QString::fromUtf8(ModifyTimeText()));
    ExecCached(statement);
}

int64_t AlarmSchemeDatabaseParser::GetAlarmUniqueID(const AlarmSchemeKey& key, bool& found)
{
    // A missing key and an unusable statement both give -1 with found false.
    found = false;
    Statement statement = CachedForKey(kGetAlarmUniqueID, key);
    if (!statement.IsValid())
        return -1;
    if (!statement.Next())
        return -1;
    found = true;
    return statement.Int64(0);
}

void AlarmSchemeDatabaseParser::EnsureAlarmUniqueID(const AlarmSchemeKey& key)
{
    Statement statement = CachedForKey(kEnsureAlarmUniqueID, key);
    if (!statement.IsValid())
        return;
    ExecCached(statement);
}

namespace {

// Within one save the same key or alarm output recurs for every child row, so an id
// once looked up is remembered until the save ends. lookup(found) asks the store.
template <class Key, class Lookup>
int64_t RememberedId(bool inSave, QHash<Key, int64_t>& remembered, const Key& key, bool remember,
                     bool& found, Lookup lookup)
{
    // The memo is used only while a save runs; outside one, every call asks the store.
    if (inSave) {
        const auto cached = remembered.constFind(key);
        if (cached != remembered.cend()) {
            found = true;
            return cached.value();
        }
    }
    const int64_t id = lookup(found);
    // Only found ids are remembered, and only when remember is set. SchemeID passes false, so it
    // reads the memo but never fills it.
    if (inSave && remember && found)
        remembered.insert(key, id);
    return id;
}

}  // namespace

int64_t AlarmSchemeDatabaseParser::EnsuredAlarmUniqueID(const AlarmSchemeKey& key, bool& found)
{
    // Get-or-create. The first call for a key in a save runs the insert-if-absent and then the
    // select; later calls in the same save return the remembered id.
    return RememberedId(m_inSave, m_savedKeyIds, key, true, found, [&](bool& exists) {
        EnsureAlarmUniqueID(key);
        return GetAlarmUniqueID(key, exists);
    });
}

int64_t AlarmSchemeDatabaseParser::SchemeID(const AlarmSchemeKey& key, bool& found)
{
    // Never creates the key. During a save it usually finds the id that EnsuredAlarmUniqueID
    // remembered for the same key just before.
    return RememberedId(m_inSave, m_savedKeyIds, key, false, found,
                        [&](bool& exists) { return GetAlarmUniqueID(key, exists); });
}

int64_t AlarmSchemeDatabaseParser::EnsuredLinkAlarmOutID(const QString& strLinkAlarmID, bool& found)
{
    return RememberedId(m_inSave, m_savedOutputIds, strLinkAlarmID, true, found, [&](bool& exists) {
        EnsureLinkAlarmOutID(strLinkAlarmID);
        return GetLinkAlarmOutID(strLinkAlarmID, exists);
    });
}

// Shared by the video and alarm-output name tables: ?1 is the name and column 0 its id. Gives -1
// with found false when the name has no row.
int64_t AlarmSchemeDatabaseParser::GetNameID(const char* sql, const QString& text, bool& found)
{
    found = false;
    Statement statement = Cached(sql);
    if (!statement.IsValid())
        return -1;
    statement.Bind(1, text);
    if (!statement.Next())
        return -1;
    found = true;
    return statement.Int64(0);
}

void AlarmSchemeDatabaseParser::EnsureName(const char* sql, const QString& text)
{
    Statement statement = Cached(sql);
    if (!statement.IsValid())
        return;
    statement.Bind(1, text);
    ExecCached(statement);
}

int64_t AlarmSchemeDatabaseParser::GetLinkAlarmOutID(const QString& strLinkAlarmID, bool& found)
{
    return GetNameID(kGetLinkAlarmOutID, strLinkAlarmID, found);
}

void AlarmSchemeDatabaseParser::EnsureLinkAlarmOutID(const QString& strLinkAlarmID)
{
    EnsureName(kEnsureLinkAlarmOutID, strLinkAlarmID);
}

int64_t AlarmSchemeDatabaseParser::GetLinkVideoID(const QString& strLinkDevID, bool& found)
{
    return GetNameID(kGetLinkVideoID, strLinkDevID, found);
}

void AlarmSchemeDatabaseParser::EnsureLinkVideoID(const QString& strLinkDevID)
{
    EnsureName(kEnsureLinkVideoID, strLinkDevID);
}

bool AlarmSchemeDatabaseParser::ReadKeyRows(QList<QPair<int64_t, AlarmSchemeKey>>& rows)
{
    // Appends one pair per key row, reading the columns of select * by position: id, event source,
    // alarm type. Returns false only when the statement cannot be prepared.
    Statement statement = Cached(kSelectKeys);
    if (!statement.IsValid())
        return false;
    while (statement.Next())
        rows.append(qMakePair(statement.Int64(0),
                              AlarmSchemeKey(statement.Text(1), statement.Int(2))));
    return true;
}

// ---- load ------------------------------------------------------------------

int AlarmSchemeDatabaseParser::LoadAlarmSchemes(AlarmSchemeMap* map)
{
    if (!connection || !map)
        return -1;
    // One transaction holds every read, so they all see one state of the file.
    BeginTransaction();
    map->clear();

    QList<AlarmSchemeKey> keys;
    {
        Statement statement = Cached(kSelectKeys);
        if (!statement.IsValid()) {
            CommitTransaction();
            return -1;
        }
        while (statement.Next())
            if (!statement.IsNull(1))
                keys.append(AlarmSchemeKey(statement.Text(1), statement.Int(2)));
    }

    for (const AlarmSchemeKey& key : qAsConst(keys)) {
        // A key stored twice is loaded once.
        if (map->contains(key))
            continue;
        // Each Load function resets its part first, so a part that fails keeps its defaults. Their
        // results are ignored, and the load still returns 0.
        AlarmInfo& info = (*map)[key];
        LoadOpen(key, info);
        LoadDefenceTimes(key, info);
        LoadNotify(key, info);
        LoadAlarmOutLinks(key, info);
        LoadDoorLinks(key, info);
        LoadVideoLink(key, info);
    }

    CommitTransaction();
    return 0;
}

int AlarmSchemeDatabaseParser::LoadOpen(const AlarmSchemeKey& key, AlarmInfo& info)
{
    info.bOpen = false;
    Statement statement = CachedForKey(kLoadOpen, key);
    if (!statement.IsValid())
        return -1;
    if (statement.Next())
        info.bOpen = statement.Bool(0);
    return 0;
}

int AlarmSchemeDatabaseParser::LoadNotify(const AlarmSchemeKey& key, AlarmInfo& info)
{
    info.bOpenSound = false;
    info.bEmapTwinkle = false;
    info.bSendEmail = false;
    Statement statement = CachedForKey(kLoadNotify, key);
    if (!statement.IsValid())
        return -1;
    if (statement.Next()) {
        info.bOpenSound = statement.Bool(0);
        info.bEmapTwinkle = statement.Bool(1);
        info.bSendEmail = statement.Bool(2);
    }
    return 0;
}

int AlarmSchemeDatabaseParser::LoadDefenceTimes(const AlarmSchemeKey& key, AlarmInfo& info)
{
    for (AlarmDefenceTime_t& day : info.defenceTimes)
        day.clear();
    Statement statement = CachedForKey(kLoadDefenceTimes, key);
    if (!statement.IsValid())
        return -1;
    while (statement.Next()) {
        const int64_t day = statement.Int64(0);
        const int64_t begin = statement.Int64(1);
        const int64_t end = statement.Int64(2);
        // Day is stored from 1 and indexed from 0. For example, Day 1, Begin 0, End 3600 appends
        // (0, 3600) to defenceTimes[0], while Day 0, a negative bound, or Begin above End is
        // dropped.
        if (day < 1 || day > AlarmDefenceTime::DaysPerWeek || begin < 0 || end < 0 || begin > end)
            continue;
        info.defenceTimes[size_t(day - 1)].append(qMakePair(int(begin), int(end)));
    }
    return 0;
}

int AlarmSchemeDatabaseParser::LoadAlarmOutLinks(const AlarmSchemeKey& key, AlarmInfo& info)
{
    info.alarmOutLinks.clear();
    Statement statement = CachedForKey(kLoadAlarmOutLinks, key);
    if (!statement.IsValid())
        return -1;
    while (statement.Next()) {
        AlarmOutLink link;
        link.bAutoOpen = statement.Bool(1);
        link.Time = statement.Int(2);
        // A link whose name row is gone is dropped rather than failing the load.
        if (statement.IsNull(0))
            continue;
        // Taken anew for each link: its destructor resets the name statement at the end of the
        // iteration, while the outer statement keeps its place.
        Statement name = Cached(kLoadAlarmOutName);
        if (!name.IsValid())
            continue;
        name.Bind(1, statement.Int64(0));
        if (!name.Next())
            continue;
        link.strLinkAlarmID = name.Text(0);
        info.alarmOutLinks.append(link);
    }
    return 0;
}

int AlarmSchemeDatabaseParser::LoadDoorLinks(const AlarmSchemeKey& key, AlarmInfo& info)
{
    info.doorLinks.clear();
    Statement statement = CachedForKey(kLoadDoorLinks, key);
    if (!statement.IsValid())
        return -1;
    while (statement.Next()) {
        AlarmDoorLink link;
        link.strLinkDoorID = statement.Text(0);
        link.bAlwaysOpen = statement.Bool(1);
        info.doorLinks.append(link);
    }
    return 0;
}

int AlarmSchemeDatabaseParser::LoadSplit(const AlarmSchemeKey& key, AlarmVideoLink& videoLink)
{
    videoLink.SplitRow = 0;
    videoLink.SplitCloum = 0;
    videoLink.SplitCount = 0;
    AlarmSplitWindow cleared;
    cleared.bEnable = false;
    cleared.X2 = 0;
    cleared.Y2 = 0;
    // Every window slot is cleared first, so slots without a stored row come back disabled.
    videoLink.windows.fill(cleared);

    {
        Statement layout = CachedForKey(kLoadSplitLayout, key);
        if (!layout.IsValid())
            return -1;
        if (layout.Next()) {
            videoLink.SplitRow = layout.Int(0);
            videoLink.SplitCloum = layout.Int(1);
            videoLink.SplitCount = layout.Int(2);
        }
    }

    Statement windows = CachedForKey(kLoadSplitWindows, key);
    if (!windows.IsValid())
        return -1;
    // 64-bit, so that a corrupt layout cannot overflow the window count.
    const int64_t layoutWindows = int64_t(videoLink.SplitCloum) * int64_t(videoLink.SplitRow);
    while (windows.Next()) {
        const int64_t windowId = windows.Int64(0);
        // For example, SplitRow 2 and SplitCloum 3 allow window ids 0 to 5. An id of 6, a negative
        // id, or one at or past MaxWindows is skipped.
        if (windowId < 0 || windowId >= layoutWindows || windowId >= AlarmVideoLink::MaxWindows)
            continue;
        AlarmSplitWindow& window = videoLink.windows[size_t(windowId)];
        window.bEnable = windows.Bool(1);
        window.iCombine = windows.Int(2);
        window.X1 = windows.Int(3);
        window.X2 = windows.Int(4);
        window.Y1 = windows.Int(5);
        window.Y2 = windows.Int(6);
    }
    return 0;
}

int AlarmSchemeDatabaseParser::LoadVideoLink(const AlarmSchemeKey& key, AlarmInfo& info)
{
    AlarmVideoLink& videoLink = info.videoLink;
    videoLink.videoLinks.clear();
    // Runs first because SplitCount bounds the video window ids read next; its result is ignored.
    LoadSplit(key, videoLink);

    Statement statement = CachedForKey(kLoadVideoLinks, key);
    if (!statement.IsValid())
        return -1;
    while (statement.Next()) {
        const int64_t windowId = statement.Int64(1);
        if (windowId < 0 || windowId >= videoLink.SplitCount)
            continue;
        const int32_t window = int32_t(windowId);
        // operator[] creates the item. It is removed again below when no device name resolves, so
        // a link without a name never stays in the map.
        AlarmVideoLinkItem& item = videoLink.videoLinks[window];
        item.bOpen = statement.Bool(2);
        item.bRecord = statement.Bool(3);
        item.Preposition = statement.Int(4);
        item.StreamType = statement.Int(5);
        item.Time = statement.Int(6);
        bool named = false;
        if (!statement.IsNull(0)) {
            Statement name = Cached(kLoadVideoName);
            if (name.IsValid()) {
                name.Bind(1, statement.Int64(0));
                if (name.Next()) {
                    item.strLinkDevID = name.Text(0);
                    named = true;
                }
            }
        }
        if (!named)
            videoLink.videoLinks.remove(window);
    }
    return 0;
}

// ---- save ------------------------------------------------------------------

int AlarmSchemeDatabaseParser::SaveAlarmSchemes(const AlarmSchemeMap& map)
{
    if (!connection)
        return -1;
    BeginTransaction();
    // Turns on the id memo of RememberedId for the length of this save.
    m_inSave = true;
    // Schemes in the store but missing from the map keep all their rows; they are only switched
    // off.
    DisarmAlarmSchemesExcept(map);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const AlarmSchemeKey& key = it.key();
        const AlarmInfo& info = it.value();
        // Part results are ignored, so the save returns 0 even when a key could not be created.
        SaveOpen(key, info.bOpen);
        SaveNotify(key, info);
        SaveVideoLink(key, info.videoLink);
        SaveDoorLinks(key, info.doorLinks);
        SaveAlarmOutLinks(key, info.alarmOutLinks);
        SaveDefenceTimes(key, &info.defenceTimes);
    }
    m_inSave = false;
    m_savedKeyIds.clear();
    m_savedOutputIds.clear();
    // Inside the transaction this only marks the stamp pending; CommitTransaction then writes it
    // once.
    UpdateModifyTime();
    CommitTransaction();
    return 0;
}

void AlarmSchemeDatabaseParser::DisarmAlarmSchemesExcept(const AlarmSchemeMap& map)
{
    QList<QPair<int64_t, AlarmSchemeKey>> rows;
    // When the key rows cannot be read, no scheme is switched off and the save goes on.
    if (!ReadKeyRows(rows))
        return;
    QList<int64_t> ids;
    for (const auto& row : qAsConst(rows))
        if (!map.contains(row.second))
            ids.append(row.first);
    if (!ids.isEmpty())
        ExecOnce(QString::fromUtf8(kDisarm).arg(JoinIds(ids)));
}

// The values bind to ?1, ?2 and so on in list order for both statements, so the update and the
// insert must number their parameters alike. The insert runs only when the update succeeded and
// changed no row. For example, kUpdateOpen with {5, 1} and no base row for 5 changes nothing, so
// kInsertOpen adds (5, 1).
void AlarmSchemeDatabaseParser::UpdateOrInsert(const char* update, const char* insert,
                                               std::initializer_list<int64_t> values)
{
    {
        // Kept in its own block, so the update handle is reset before the insert is taken from the
        // cache.
        Statement statement = Cached(update);
        if (!statement.IsValid())
            return;
        int index = 0;
        for (int64_t value : values)
            statement.Bind(++index, value);
        // sqlite3_changes reports the update just stepped, which is the last statement completed
        // on this connection.
        if (ExecCached(statement) != SQLITE_OK || sqlite3_changes(connection) > 0)
            return;
    }
    Statement statement = Cached(insert);
    if (!statement.IsValid())
        return;
    int index = 0;
    for (int64_t value : values)
        statement.Bind(++index, value);
    ExecCached(statement);
}

void AlarmSchemeDatabaseParser::DeleteSchemeRows(const char* sql, int64_t iId)
{
    Statement statement = Cached(sql);
    if (!statement.IsValid())
        return;
    statement.Bind(1, iId);
    ExecCached(statement);
}

int AlarmSchemeDatabaseParser::WriteSchemePart(const AlarmSchemeKey& key,
                                               const std::function<void(int64_t)>& writeRows)
{
    // Its own transaction makes a single part call atomic when made alone; inside SaveAlarmSchemes
    // it only nests. Returns -1 when the key can be neither found nor created, and then writes
    // nothing.
    BeginTransaction();
    bool found = false;
    const int64_t id = EnsuredAlarmUniqueID(key, found);
    if (found) {
        writeRows(id);
        UpdateModifyTime();
    }
    CommitTransaction();
    return found ? 0 : -1;
}

int AlarmSchemeDatabaseParser::SaveOpen(const AlarmSchemeKey& key, bool bOpen)
{
    return WriteSchemePart(key, [&](int64_t id) {
        UpdateOrInsert(kUpdateOpen, kInsertOpen, {id, int64_t(bOpen)});
    });
}

int AlarmSchemeDatabaseParser::SaveNotify(const AlarmSchemeKey& key, const AlarmInfo& flags)
{
    bool found = false;
    // The same get-or-create as WriteSchemePart, without a transaction of its own.
    const int64_t id = EnsuredAlarmUniqueID(key, found);
    if (!found)
        return -1;
    UpdateOrInsert(kUpdateNotify, kInsertNotify,
                   {id, int64_t(flags.bOpenSound), int64_t(flags.bEmapTwinkle), int64_t(flags.bSendEmail)});
    UpdateModifyTime();
    return 0;
}

int AlarmSchemeDatabaseParser::SaveVideoLink(const AlarmSchemeKey& key, const AlarmVideoLink& videoLink)
{
    return WriteSchemePart(key, [&](int64_t id) {
        // Old links of the scheme are deleted first, so windows left out of the map lose their
        // links. The split layout is then rewritten in the same transaction.
        DeleteSchemeRows(kDeleteVideoLinks, id);
        for (auto it = videoLink.videoLinks.cbegin(); it != videoLink.videoLinks.cend(); ++it)
            SaveVideoLinkItem(key, it.key(), it.value());
        SaveSplit(key, videoLink);
    });
}

int AlarmSchemeDatabaseParser::SaveVideoLinkItem(const AlarmSchemeKey& key, int32_t iWindow,
                                                 const AlarmVideoLinkItem& item)
{
    bool found = false;
    const int64_t id = SchemeID(key, found);
    if (!found)
        return -1;
    // The device name is added to AlarmLinkVideoID when absent, and its id is read back.
    EnsureLinkVideoID(item.strLinkDevID);
    bool named = false;
    const int64_t videoId = GetLinkVideoID(item.strLinkDevID, named);
    UpdateOrInsert(kUpdateVideoLink, kInsertVideoLink,
                   {id, int64_t(iWindow), videoId, int64_t(item.bOpen), int64_t(item.bRecord),
                    int64_t(item.Preposition), int64_t(item.StreamType), int64_t(item.Time)});
    return 0;
}

int AlarmSchemeDatabaseParser::SaveSplit(const AlarmSchemeKey& key, const AlarmVideoLink& videoLink)
{
    bool found = false;
    const int64_t id = SchemeID(key, found);
    if (!found)
        return -1;
    UpdateOrInsert(kUpdateSplitLayout, kInsertSplitLayout,
                   {id, int64_t(videoLink.SplitRow), int64_t(videoLink.SplitCloum),
                    int64_t(videoLink.SplitCount)});
    // 64-bit, so that a huge layout cannot overflow; rows beyond it stay as they are.
    const int64_t layoutWindows = int64_t(videoLink.SplitCloum) * int64_t(videoLink.SplitRow);
    // For example, 3 rows by 2 columns write windows 0 to 5, each updated or inserted by scheme
    // and window id.
    const int64_t count = std::min<int64_t>(layoutWindows, AlarmVideoLink::MaxWindows);
    for (int64_t i = 0; i < count; ++i) {
        const AlarmSplitWindow& window = videoLink.windows[size_t(i)];
        UpdateOrInsert(kUpdateSplitWindow, kInsertSplitWindow,
                       {id, i, int64_t(window.bEnable), int64_t(window.iCombine), int64_t(window.X1),
                        int64_t(window.X2), int64_t(window.Y1), int64_t(window.Y2)});
    }
    return 0;
}

int AlarmSchemeDatabaseParser::SaveDoorLinks(const AlarmSchemeKey& key,
                                             const QList<AlarmDoorLink>& doorLinks)
{
    return WriteSchemePart(key, [&](int64_t id) {
        DeleteSchemeRows(kDeleteDoorLinks, id);
        // A door listed twice ends as one row with the later element's values.
        for (const AlarmDoorLink& link : doorLinks)
            UpdateOrInsert(kUpdateDoorLink, kInsertDoorLink,
                           {id, DoorIdValue(link.strLinkDoorID), int64_t(link.bAlwaysOpen)});
    });
}

int AlarmSchemeDatabaseParser::SaveAlarmOutLinks(const AlarmSchemeKey& key,
                                                 const QList<AlarmOutLink>& alarmOutLinks)
{
    return WriteSchemePart(key, [&](int64_t id) {
        DeleteSchemeRows(kDeleteAlarmOutLinks, id);
        for (const AlarmOutLink& link : alarmOutLinks) {
            bool named = false;
            // A link whose name row can be neither found nor created is left out.
            const int64_t outId = EnsuredLinkAlarmOutID(link.strLinkAlarmID, named);
            if (!named)
                continue;
            UpdateOrInsert(kUpdateAlarmOutLink, kInsertAlarmOutLink,
                           {id, outId, int64_t(link.bAutoOpen), int64_t(link.Time)});
        }
    });
}

int AlarmSchemeDatabaseParser::SaveDefenceTimes(const AlarmSchemeKey& key,
                                                const AlarmDefenceWeek* defenceTimes)
{
    if (!defenceTimes)
        return -1;
    return WriteSchemePart(key, [&](int64_t id) {
        DeleteSchemeRows(kDeleteDefenceTimes, id);
        QVector<int64_t> rows;  // Day, Begin, End per period, days in order
        // Days are flattened to triples with Day counted from 1. For example, a period (0, 3600)
        // at day index 0 becomes 1, 0, 3600.
        for (int day = 0; day < AlarmDefenceTime::DaysPerWeek; ++day)
            for (const QPair<int, int>& period : (*defenceTimes)[size_t(day)])
                rows << int64_t(day + 1) << int64_t(period.first) << int64_t(period.second);
        InsertDefenceRows(id, rows);
    });
}

void AlarmSchemeDatabaseParser::InsertDefenceRows(int64_t iId, const QVector<int64_t>& rows)
{
    const int total = rows.size() / 3;
    // For example, 40 periods go in as groups of 16, 16 and 8 rows.
    for (int first = 0; first < total; first += kDefenceRowsPerInsert) {
        const int count = std::min(kDefenceRowsPerInsert, total - first);
        // The SQL for each group size is built once and kept in m_defenceInserts, so Cached sees
        // the same text and reuses its prepared statement.
        QByteArray& sql = m_defenceInserts[count];
        if (sql.isEmpty()) {
            sql = "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, End) values";
            for (int row = 0; row < count; ++row)
                sql += row == 0 ? "(?1,?,?,?)" : ",(?1,?,?,?)";
            sql += ';';
        }
        Statement insert = Cached(sql.constData());
        // A failed prepare stops the remaining groups.
        if (!insert.IsValid())
            return;
        insert.Bind(1, iId);
        // Unnumbered parameters after ?1 take the indexes 2, 3, 4, ... in order.
        for (int value = 0; value < count * 3; ++value)
            insert.Bind(2 + value, rows[first * 3 + value]);
        ExecCached(insert);
    }
}

// ---- remove ----------------------------------------------------------------

int AlarmSchemeDatabaseParser::RemoveAlarmSchemes(const QList<AlarmSchemeKey>& keys)
{
    // An empty list returns -1 without touching the store.
    if (keys.isEmpty())
        return -1;
    return RemoveWhere(keys, true);
}

int AlarmSchemeDatabaseParser::RemoveAlarmSchemesExcept(const QList<AlarmSchemeKey>& keys)
{
    // With an empty list, every stored scheme is removed.
    return RemoveWhere(keys, false);
}

int AlarmSchemeDatabaseParser::RemoveWhere(const QList<AlarmSchemeKey>& keys, bool bInList)
{
    if (!connection)
        return -1;
    QList<QPair<int64_t, AlarmSchemeKey>> rows;
    if (!ReadKeyRows(rows))
        return -1;
    // bInList picks the side: true removes the listed keys, false all the others. Order and
    // duplicates in the list make no difference.
    const QSet<AlarmSchemeKey> listed(keys.cbegin(), keys.cend());
    QList<int64_t> ids;
    for (const auto& row : qAsConst(rows))
        if (listed.contains(row.second) == bInList)
            ids.append(row.first);
    if (!ids.isEmpty()) {
        // Runs in the caller's transaction, if any. The stamp is updated only when rows were
        // removed, so a call that removes nothing leaves the modify time as it was.
        ExecOnce(QString::fromUtf8(kRemove).arg(JoinIds(ids)));
        UpdateModifyTime();
    }
    return 0;
}
