/*
 * Holds the SQL text of the alarm scheme store and the small builders that complete it.
 * CreateTableStatements, MigrationSteps, VersionStatements and IndexStatements give what opening a
 * store runs: the first tables, the column added since, the version row, and the lookup indexes
 * together with the added revision, audit and template tables. The fixed statements use parameters
 * that the parser binds. SelectAuditSql, InsertDefenceRowsSql and JoinIds build text whose shape
 * depends on a query, a row count or an id list. CompareSchemaVersions and IsVersionWriteDue
 * decide whether the stored version is older than kSchemaVersion.
 */
#include "schemes/store/AlarmSchemeSchema.h"

#include <QRegularExpression>

#include <array>

namespace {

// The store's schema, each statement exactly as it has always been written to
// the file: SQLite keeps the text, tab runs included, in its schema table.
const char* const kCreateAlarmUniqueID =
    "create table if not exists AlarmUniqueID(\t\t\t\tAlarmUniqueID integer primary key autoincrement NOT NULL ,\t\t\t\tstrEventSource VARCHAR[(1000)],\t\t\t\tAlarmType integer\t\t\t\t)";
// Created without bSendEmail. Every store, new or old, gains that column through MigrationSteps.
const char* const kCreateAlarmBaseInfo =
    "create table if not exists AlarmBaseInfo(\t\t\t\tid integer primary key autoincrement NOT NULL,\t\t\t\tAlarmUniqueID integer,\t\t\t\tbOpen bit,\t\t\t\tbOpenSound bit,\t\t\t\tbEmapTwinkle bit,\t\t\t\tSplitRow integer,\t\t\t\tSplitCloum integer,\t\t\t\tSplitCount integer,\t\t\t\tforeign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade\t\t\t\t)";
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
// Adds the row with id 1 only to an empty BaseInfo, so the Version and ModifyTime updates, which
// have no where clause, find a row to change.
const char* const kInsertBaseInfoRow =
    "insert into baseinfo(id) select 1 where not exists(select * from baseinfo where 1 = 1);";
// VersionStatements fills %1 with the version in double quotes. SQLite reads a double-quoted word
// that names no column as a string.
const char* const kUpdateVersion = "update BaseInfo set Version = %1;";
// Day holds the weekday index plus one, as WriteDefenceRows writes it. Begin and End hold a
// period's two values unchanged.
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
    // Added tables: the revision of each scheme, so that a client saves only what
    // it changed and sees what others changed since it read.
    "create table if not exists SchemeRevision(strEventSource text not null, AlarmType integer not null, Revision integer not null, primary key(strEventSource, AlarmType));",
    "create index if not exists SchemeRevision_Order on SchemeRevision(Revision);",
    // The audit trail: one row per scheme a save changed, written with the save.
    "create table if not exists SchemeAudit(id integer primary key autoincrement, Revision integer not null, ChangedAt text not null, Operator text, Workstation text, Origin text, strEventSource text not null, AlarmType integer not null, Before text, After text);",
    "create index if not exists SchemeAudit_Key on SchemeAudit(strEventSource, AlarmType);",
    "create index if not exists SchemeAudit_Revision on SchemeAudit(Revision);",
    // Added table: the week templates operators apply to schemes.
    "create table if not exists WeekTemplate(id integer primary key autoincrement NOT NULL, Name text not null unique, Week text not null);",
};

}  // namespace

namespace AlarmSchemeSchema {

// CompareSchemaVersions compares this part by part as numbers, so it must keep the
// V-and-three-numbers form that comparison accepts.
const char* const kSchemaVersion = "V2.01.0";

// AlarmUniqueID comes first, and each name table comes before the info table that references it,
// so every foreign key names a table that already exists.
QStringList CreateTableStatements()
{
    QStringList statements;
    for (const char* sql : {kCreateAlarmUniqueID, kCreateAlarmBaseInfo, kCreateAlarmSplitInfo,
                            kCreateAlarmLinkVideoID, kCreateAlarmLinkVideoInfo, kCreateAlarmLinkAlarmOutID,
                            kCreateAlarmLinkDoorInfo, kCreateAlarmLinkAlarmOutInfo, kCreateBaseInfo,
                            kCreateAlarmDefenceTimeInfo})
        statements.append(QString::fromUtf8(sql));
    return statements;
}

// Each step gives the version it belongs to, the table and column it adds, and the statement that
// adds the column. The table and column match the two parameters of kHasColumn.
QVector<MigrationStep> MigrationSteps()
{
    // A new store runs them too: its AlarmBaseInfo is created as the first stores
    // were, and gains the column as they did.
    return {{kSchemaVersion, "AlarmBaseInfo", "bSendEmail", kAddSendEmail}};
}

// Returns -1, 0 or 1 by comparing the three numbers in order, not the text, so V2.10.0 is above
// V2.9.0 though it sorts below it as a string. Text that is not V followed by three dot-separated
// runs of one to six digits becomes -1.-1.-1. That is below every valid version, and two such
// texts compare equal. Six digits keep toInt within int.
int CompareSchemaVersions(const QString& left, const QString& right)
{
    static const QRegularExpression form(QStringLiteral("^V(\\d{1,6})\\.(\\d{1,6})\\.(\\d{1,6})$"));
    const auto parts = [](const QString& version) {
        const QRegularExpressionMatch match = form.match(version);
        if (!match.hasMatch())
            return std::array<int, 3>{-1, -1, -1};
        return std::array<int, 3>{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
    };
    const std::array<int, 3> a = parts(left);
    const std::array<int, 3> b = parts(right);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// True when the stored text is older or unreadable, an empty one included. A store with a newer
// version is left as it is.
bool IsVersionWriteDue(const QString& storedVersion)
{
    return CompareSchemaVersions(storedVersion, QString::fromLatin1(kSchemaVersion)) < 0;
}

// Counts 1 when a table named BaseInfo exists in any letter case, and 0 otherwise.
const char* const kHasBaseInfo =
    "select count(*) from sqlite_master where type = 'table' and name = 'BaseInfo' collate nocase;";
// Reads the first BaseInfo row by id, the one kInsertBaseInfoRow makes.
const char* const kSelectVersion = "select Version from BaseInfo order by id limit 1;";
// ?1 is the table and ?2 the column. The count is 1 when the column exists under any letter case.
const char* const kHasColumn = "select count(*) from pragma_table_info(?1) where name = ?2 collate nocase;";

// The row insert must run before the version update, which would change nothing on an empty
// BaseInfo.
QStringList VersionStatements()
{
    return {QString::fromUtf8(kInsertBaseInfoRow),
            QString::fromUtf8(kUpdateVersion)
                .arg(QLatin1Char('"') + QLatin1String(kSchemaVersion) + QLatin1Char('"'))};
}

// Each statement is of the if-not-exists kind, so running the list at every opening changes
// nothing after the first time.
QStringList IndexStatements()
{
    QStringList statements;
    for (const char* index : kCreateIndexes)
        statements.append(QString::fromUtf8(index));
    return statements;
}

// Key and name ids. Texts are always bound, never spliced into the statement.
const char* const kGetAlarmUniqueID =
    "select AlarmUniqueID from AlarmUniqueID where strEventSource = ?1 and AlarmType = ?2;";
// Inserts the key only when it is absent, so running this and then kGetAlarmUniqueID yields the
// key's id whether or not it existed before. ?1 and ?2 serve both the insert and the inner test.
const char* const kEnsureAlarmUniqueID =
    "insert into AlarmUniqueID(strEventSource, AlarmType) select ?1, ?2 where not exists(select * from AlarmUniqueID where strEventSource = ?1 and AlarmType = ?2);";
const char* const kGetLinkAlarmOutID =
    "select AlarmLinkAlarmOutID from AlarmLinkAlarmOutID where strLinkAlarmID = ?1;";
// Same insert-if-absent pattern as the key insert, for alarm output names.
const char* const kEnsureLinkAlarmOutID =
    "insert into AlarmLinkAlarmOutID(strLinkAlarmID) select ?1 where not exists(select * from AlarmLinkAlarmOutID where strLinkAlarmID = ?1);";
const char* const kGetLinkVideoID =
    "select AlarmLinkVideoID from AlarmLinkVideoID where strLinkDevID = ?1;";
// Same insert-if-absent pattern, for video device names.
const char* const kEnsureLinkVideoID =
    "insert into AlarmLinkVideoID(strLinkDevID) select ?1 where not exists(select * from AlarmLinkVideoID where strLinkDevID = ?1);";
// Columns come in table order: AlarmUniqueID, strEventSource, AlarmType.
const char* const kSelectKeys = "select * from AlarmUniqueID";

// Per-part loads: the scheme's rows through the sub-select of its id.
#define SCHEME_ROWS                                                                         \
    " where AlarmUniqueID = (select AlarmUniqueID from AlarmUniqueID where strEventSource = ?1" \
    " and AlarmType = ?2) and AlarmUniqueID is not null"
// A scheme with several base rows returns them all, oldest first.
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

// ?1 is the lowest scheme id read: a load in parts starts each part there.
#define BATCH_ROWS " where AlarmUniqueID >= ?1 order by AlarmUniqueID, id;"
// Ordered by scheme id and then row id, so each table yields one scheme's rows together and in
// insertion order. That lets the tables be walked side by side from ?1 on.
const char* const kBatchBase =
    "select AlarmUniqueID, bOpen, bOpenSound, bEmapTwinkle, bSendEmail, SplitRow, SplitCloum, SplitCount from AlarmBaseInfo" BATCH_ROWS;
const char* const kBatchDefenceTimes =
    "select AlarmUniqueID, Day, Begin, End from AlarmDefenceTimeInfo" BATCH_ROWS;
const char* const kBatchAlarmOutLinks =
    "select AlarmUniqueID, AlarmLinkAlarmOutID, bAutoOpen, Time from AlarmLinkAlarmOutInfo" BATCH_ROWS;
const char* const kBatchDoorLinks =
    "select AlarmUniqueID, AlarmLinkDoorID, bAlwaysOpen from AlarmLinkDoorInfo" BATCH_ROWS;
const char* const kBatchSplitWindows =
    "select AlarmUniqueID, windowID, bEnable, iCombine, X1, X2, Y1, Y2 from AlarmSplitInfo" BATCH_ROWS;
const char* const kBatchVideoLinks =
    "select AlarmUniqueID, AlarmLinkVideoID, WindowID, bOpen, bRecord, Preposition, StreamType, Time from AlarmLinkVideoInfo" BATCH_ROWS;
#undef BATCH_ROWS
// Reads all name rows at once, so link ids can be turned into names without one query per link.
const char* const kBatchAlarmOutNames =
    "select AlarmLinkAlarmOutID, strLinkAlarmID from AlarmLinkAlarmOutID;";
const char* const kBatchVideoNames = "select AlarmLinkVideoID, strLinkDevID from AlarmLinkVideoID;";
// Reports the journal mode without changing it.
const char* const kJournalMode = "pragma journal_mode;";
// The revision of each scheme from ?1 on, by key, in scheme order; and the
// revisions of keys no scheme has (removed ones).
const char* const kBatchRevisions =
    "select u.AlarmUniqueID, r.Revision from AlarmUniqueID u join SchemeRevision r"
    " on r.strEventSource = u.strEventSource and r.AlarmType = u.AlarmType"
    " where u.AlarmUniqueID >= ?1 order by u.AlarmUniqueID;";
// Selects revision rows whose key has no AlarmUniqueID row, which after RemoveKey are the removed
// schemes.
const char* const kRemovedRevisions =
    "select strEventSource, AlarmType, Revision from SchemeRevision r where not exists"
    " (select 1 from AlarmUniqueID u where u.strEventSource = r.strEventSource and u.AlarmType = r.AlarmType);";

// Per-part saves; ?1 is the scheme's id. A row is updated where it exists and
// inserted with the same values where it does not, which leaves the tables as
// inserting an empty row first and updating it afterwards would, in one
// statement instead of two.
const char* const kUpdateOpen =
    "update AlarmBaseInfo set\t\t\t\t\tbOpen = ?2\t\t\t\t\twhere AlarmUniqueID = ?1;";
// An insert of only AlarmUniqueID and bOpen leaves the other base columns null.
const char* const kInsertOpen = "insert into AlarmBaseInfo(AlarmUniqueID, bOpen) values(?1, ?2);";
const char* const kUpdateNotify =
    "update AlarmBaseInfo set\t\t\t\t\tbOpenSound = ?2,\t\t\t\t\tbEmapTwinkle = ?3,\t\t\t\t\tbSendEmail = ?4\t\t\t\t\twhere AlarmUniqueID = ?1;";
const char* const kInsertNotify =
    "insert into AlarmBaseInfo(AlarmUniqueID, bOpenSound, bEmapTwinkle, bSendEmail) values(?1, ?2, ?3, ?4);";
const char* const kDeleteVideoLinks = "delete from AlarmLinkVideoInfo where AlarmUniqueID = ?1;";
// Video link rows are matched on scheme id and window, the same pair the insert writes as ?1 and
// ?2.
const char* const kUpdateVideoLink =
    "update AlarmLinkVideoInfo set\t\t\t\tAlarmLinkVideoID = ?3,\t\t\t\tbOpen = ?4, \t\t\t\tbRecord = ?5,\t\t\t\tPreposition = ?6,\t\t\t\tStreamType = ?7,\t\t\t\tTime = ?8 \t\t\t\twhere AlarmUniqueID = ?1 and WindowID = ?2;";
const char* const kInsertVideoLink =
    "insert into AlarmLinkVideoInfo(AlarmUniqueID, WindowID, AlarmLinkVideoID, bOpen, bRecord, Preposition, StreamType, Time) values(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8);";
// Sets every base column that WriteScheme keeps in one statement. A scheme with several base rows
// has all of them changed.
const char* const kUpdateBaseRow =
    "update AlarmBaseInfo set bOpen = ?2, bOpenSound = ?3, bEmapTwinkle = ?4, bSendEmail = ?5, "
    "SplitRow = ?6, SplitCloum = ?7, SplitCount = ?8 where AlarmUniqueID = ?1;";
const char* const kInsertBaseRow =
    "insert into AlarmBaseInfo(AlarmUniqueID, bOpen, bOpenSound, bEmapTwinkle, bSendEmail, SplitRow, "
    "SplitCloum, SplitCount) values(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8);";
const char* const kUpdateSplitLayout =
    "update AlarmBaseInfo set\t\t\t\t\tSplitRow = ?2,\t\t\t\t\tSplitCloum = ?3,\t\t\t\t\tSplitCount = ?4\t\t\t\t\twhere AlarmUniqueID = ?1;";
const char* const kInsertSplitLayout =
    "insert into AlarmBaseInfo(AlarmUniqueID, SplitRow, SplitCloum, SplitCount) values(?1, ?2, ?3, ?4);";
const char* const kUpdateSplitWindow =
    "update AlarmSplitInfo set\t\t\t\t\tbEnable = ?3,\t\t\t\t\tiCombine = ?4,\t\t\t\t\tX1 = ?5,\t\t\t\t\tX2 = ?6,\t\t\t\t\tY1 = ?7,\t\t\t\t\tY2 = ?8 \t\t\t\t\twhere AlarmUniqueID = ?1 and windowID = ?2;";
const char* const kInsertSplitWindow =
    "insert into AlarmSplitInfo(AlarmUniqueID, windowID, bEnable, iCombine, X1, X2, Y1, Y2) values(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8);";
const char* const kDeleteDoorLinks = "delete from AlarmLinkDoorInfo where AlarmUniqueID = ?1;";
// Door links are matched on scheme and door id, so a second link to the same door updates the
// first row.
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
// Has no where clause, so every BaseInfo row gets the time.
const char* const kUpdateModifyTime = "update baseinfo set ModifyTime = ?1";

const char* const kGetRevision =
    "select Revision from SchemeRevision where strEventSource = ?1 and AlarmType = ?2;";
// An upsert on the key's primary key: the first save inserts the row, and later saves overwrite
// its revision.
const char* const kSetRevision =
    "insert into SchemeRevision(strEventSource, AlarmType, Revision) values(?1, ?2, ?3) on conflict(strEventSource, AlarmType) do update set Revision = excluded.Revision;";
// Gives 0 for an empty table, so the first NextRevision gives 1.
const char* const kStoreRevision = "select coalesce(max(Revision), 0) from SchemeRevision;";
const char* const kSelectRevisions = "select strEventSource, AlarmType, Revision from SchemeRevision;";
// Takes rows strictly above ?1 in ascending order, so a client passing the highest revision it has
// seen gets only later changes, oldest first.
const char* const kSelectRevisionsSince =
    "select strEventSource, AlarmType, Revision from SchemeRevision where Revision > ?1 order by Revision;";
// The part tables follow by cascade, as their schema declares. SchemeRevision has no foreign key,
// so the key's revision row stays.
const char* const kRemoveKey = "delete from AlarmUniqueID where strEventSource = ?1 and AlarmType = ?2;";

const char* const kInsertAudit =
    "insert into SchemeAudit(Revision, ChangedAt, Operator, Workstation, Origin, strEventSource, AlarmType, Before, After) values(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9);";
// Gives one row per revision and author pair, however many schemes that revision changed.
const char* const kSelectAuthorsSince =
    "select distinct Revision, Operator, Workstation from SchemeAudit where Revision > ?1;";

// The caller must bind the ? marks in the order they are added: each source, the prefix twice, the
// type, the operator, from, to, then the limit. Sources a and b with a prefix and type 3 give "...
// and (strEventSource in (?, ?) or substr(strEventSource, 1, length(?)) = ?) and AlarmType = ?
// order by id desc limit ?;", six marks. Source tests are joined by or and the rest by and; the
// newest rows come first.
QByteArray SelectAuditSql(const SchemeAuditQuery& query)
{
    QByteArray sql =
        "select id, Revision, ChangedAt, Operator, Workstation, Origin, strEventSource, AlarmType, Before, After "
        "from SchemeAudit where 1 = 1";
    QByteArrayList sourceTests;
    if (!query.sources.isEmpty()) {
        QByteArrayList marks;
        for (int i = 0; i < query.sources.size(); ++i)
            marks << "?";
        sourceTests << "strEventSource in (" + marks.join(", ") + ")";
    }
    // Both marks of the prefix test take the prefix, so the first characters of strEventSource, as
    // many as the prefix has, must equal it.
    if (!query.sourcePrefix.isEmpty())
        sourceTests << "substr(strEventSource, 1, length(?)) = ?";
    if (!sourceTests.isEmpty())
        sql += " and (" + sourceTests.join(" or ") + ")";
    if (query.type >= 0)
        sql += " and AlarmType = ?";
    if (!query.operatorName.isEmpty())
        sql += " and Operator = ?";
    if (query.from.isValid())
        sql += " and ChangedAt >= ?";
    if (query.to.isValid())
        sql += " and ChangedAt <= ?";
    sql += " order by id desc limit ?;";
    return sql;
}

// Gives fixed-width UTC text ending in Z, so comparing two such texts in SQL, as ChangedAt >= ?
// does, follows time order.
QString AuditTimeText(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}
const char* const kSelectWeekTemplates = "select id, Name, Week from WeekTemplate order by Name, id;";
const char* const kInsertWeekTemplate = "insert into WeekTemplate(Name, Week) values(?1, ?2);";
const char* const kUpdateWeekTemplate = "update WeekTemplate set Name = ?2, Week = ?3 where id = ?1;";
const char* const kDeleteWeekTemplate = "delete from WeekTemplate where id = ?1;";
// Finds whether a name is taken. Name is declared unique in the WeekTemplate table.
const char* const kWeekTemplateNamed = "select id from WeekTemplate where Name = ?1;";

// %1 is a JoinIds list of numbers. This and kRemove are the statements here that take values
// spliced into the text rather than bound.
const char* const kDisarm =
    "update AlarmBaseInfo set \t\t\t\t\t\tbOpen = 0 \t\t\t\t\t\twhere AlarmUniqueID in (%1);";
const char* const kRemove = "delete from AlarmUniqueID where AlarmUniqueID in (%1);";

// Builds one multi-row insert for count periods that all share ?1 for the scheme. Count 2 gives
// "... values(?1,?,?,?),(?1,?,?,?);", where row r's Day, Begin and End take the parameter indexes
// 2 + 3r to 4 + 3r.
QByteArray InsertDefenceRowsSql(int count)
{
    QByteArray sql = "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, End) values";
    for (int row = 0; row < count; ++row)
        sql += row == 0 ? "(?1,?,?,?)" : ",(?1,?,?,?)";
    sql += ';';
    return sql;
}

// Writes the ids as decimal text joined by " ,", so 3 and 7 become "3 ,7". An empty list gives an
// empty string.
QString JoinIds(const QList<int64_t>& ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (int64_t id : ids)
        texts.append(QString::number(id));
    return texts.join(QStringLiteral(" ,"));
}

}  // namespace AlarmSchemeSchema
