/*
 * Holds the SQL text of the PostgreSQL scheme store as constants, plus two builders.
 * CreateStatements turns the kCreate table into the ordered list of schema statements, filling its
 * one empty slot with the schema-version update. The load and write statements take whole batches
 * as array parameters and spread them into rows with unnest, so one statement covers any number of
 * schemes. SelectAuditSql assembles the audit query from the filters a query sets, numbering its
 * parameters in the order the caller must bind them.
 */
#include "schemes/store/PgSchemeSql.h"

#include "schemes/store/AlarmSchemeSchema.h"

#include <QByteArrayList>

namespace PgSchemeSql {

namespace {

// Pasted into the creation texts by literal concatenation. With cascade on delete, removing an
// AlarmUniqueID row also removes every row that references it through this key, including its
// holiday bars. The macro is undefined after kCreate so that it stays local to it.
#define SCHEME_KEY_FK \
    "foreign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade"

// Order matters: each referenced table comes before the tables that reference it (AlarmUniqueID,
// AlarmLinkVideoID, AlarmLinkAlarmOutID, HolidayGroup). The alter follows the create of
// AlarmBaseInfo. The BaseInfo row is inserted before the version update. Every statement is
// guarded by "if not exists" or "where not exists", so running the list again on an existing
// schema adds nothing. Only the version update changes a row. AlarmLinkDoorID has no name table
// and no foreign key.
const char* const kCreate[] = {
    "create table if not exists AlarmUniqueID(AlarmUniqueID bigserial primary key not null, strEventSource varchar(1000), AlarmType integer)",
    "create table if not exists AlarmBaseInfo(id bigserial primary key not null, AlarmUniqueID bigint, bOpen smallint, bOpenSound smallint, bEmapTwinkle smallint, SplitRow integer, SplitCloum integer, SplitCount integer, " SCHEME_KEY_FK ")",
    // The column the SQLite store gains by migration.
    "alter table AlarmBaseInfo add column if not exists bSendEmail smallint",
    "create table if not exists AlarmSplitInfo(id bigserial primary key not null, AlarmUniqueID bigint, windowID integer, bEnable smallint, iCombine integer, X1 integer, X2 integer, Y1 integer, Y2 integer, " SCHEME_KEY_FK ")",
    "create table if not exists AlarmLinkVideoID(AlarmLinkVideoID bigserial primary key not null, strLinkDevID varchar(1000))",
    "create table if not exists AlarmLinkVideoInfo(id bigserial primary key not null, AlarmUniqueID bigint, AlarmLinkVideoID bigint, WindowID integer, bOpen smallint, bRecord smallint, Preposition integer, StreamType integer, Time integer, " SCHEME_KEY_FK ", foreign key(AlarmLinkVideoID) references AlarmLinkVideoID(AlarmLinkVideoID) on delete cascade on update cascade)",
    "create table if not exists AlarmLinkAlarmOutID(AlarmLinkAlarmOutID bigserial primary key not null, strLinkAlarmID varchar(1000))",
    "create table if not exists AlarmLinkDoorInfo(id bigserial primary key not null, AlarmUniqueID bigint, AlarmLinkDoorID bigint, bAlwaysOpen smallint, " SCHEME_KEY_FK ")",
    "create table if not exists AlarmLinkAlarmOutInfo(id bigserial primary key not null, AlarmUniqueID bigint, AlarmLinkAlarmOutID bigint, bAutoOpen smallint, Time integer, " SCHEME_KEY_FK ", foreign key(AlarmLinkAlarmOutID) references AlarmLinkAlarmOutID(AlarmLinkAlarmOutID) on delete cascade on update cascade)",
    "create table if not exists BaseInfo(id bigserial primary key not null, Version varchar(256), ModifyTime varchar(256))",
    "insert into BaseInfo(id) select 1 where not exists(select * from BaseInfo where 1 = 1)",
    nullptr,  // the version statement, written by CreateStatements()
    "create table if not exists AlarmDefenceTimeInfo(id bigserial primary key not null, AlarmUniqueID bigint, Day integer, Begin integer, \"End\" integer, " SCHEME_KEY_FK ")",
    "create index if not exists AlarmUniqueID_Key on AlarmUniqueID(strEventSource, AlarmType)",
    "create index if not exists AlarmBaseInfo_Scheme on AlarmBaseInfo(AlarmUniqueID)",
    "create index if not exists AlarmSplitInfo_Scheme on AlarmSplitInfo(AlarmUniqueID)",
    "create index if not exists AlarmLinkVideoInfo_Scheme on AlarmLinkVideoInfo(AlarmUniqueID)",
    "create index if not exists AlarmLinkDoorInfo_Scheme on AlarmLinkDoorInfo(AlarmUniqueID)",
    "create index if not exists AlarmLinkAlarmOutInfo_Scheme on AlarmLinkAlarmOutInfo(AlarmUniqueID)",
    "create index if not exists AlarmDefenceTimeInfo_Scheme on AlarmDefenceTimeInfo(AlarmUniqueID)",
    "create index if not exists AlarmLinkVideoID_Name on AlarmLinkVideoID(strLinkDevID)",
    "create index if not exists AlarmLinkAlarmOutID_Name on AlarmLinkAlarmOutID(strLinkAlarmID)",
    // Added tables, as in the SQLite store: revisions and the audit trail.
    "create table if not exists SchemeRevision(strEventSource text not null, AlarmType integer not null, Revision bigint not null, primary key(strEventSource, AlarmType))",
    "create index if not exists SchemeRevision_Order on SchemeRevision(Revision)",
    "create table if not exists SchemeAudit(id bigserial primary key not null, Revision bigint not null, ChangedAt timestamptz not null, Operator text, Workstation text, Origin text, strEventSource text not null, AlarmType integer not null, Before jsonb, After jsonb)",
    "create index if not exists SchemeAudit_Key on SchemeAudit(strEventSource, AlarmType)",
    "create index if not exists SchemeAudit_Revision on SchemeAudit(Revision)",
    "create table if not exists WeekTemplate(id bigserial primary key not null, Name text not null unique, Week text not null)",
    // The holiday calendar and the schemes' holiday bars, as in the SQLite store:
    // dates as "yyyy-MM-dd" texts, so that a report reads them the same on both.
    "create table if not exists HolidayGroup(GroupID bigint primary key not null, Name text not null, Position integer not null)",
    "create table if not exists Holiday(id bigserial primary key not null, GroupID bigint not null, Position integer not null, Name text not null, FirstDate text not null, LastDate text not null, EveryYear smallint not null, foreign key(GroupID) references HolidayGroup(GroupID) on delete cascade)",
    "create index if not exists Holiday_Group on Holiday(GroupID)",
    "create table if not exists HolidayCalendarInfo(id bigint primary key not null check(id = 1), Revision bigint not null, NextGroupID bigint not null)",
    "insert into HolidayCalendarInfo(id, Revision, NextGroupID) select 1, 0, 1 where not exists(select * from HolidayCalendarInfo)",
    "create table if not exists SchemeHolidayBar(id bigserial primary key not null, AlarmUniqueID bigint not null, Position integer not null, GroupID bigint not null, Begin integer, \"End\" integer, " SCHEME_KEY_FK ")",
    "create index if not exists SchemeHolidayBar_Scheme on SchemeHolidayBar(AlarmUniqueID)",
};

#undef SCHEME_KEY_FK

// The version is written as a literal, not as a parameter. Doubling each single quote keeps it one
// SQL string; for example, a'b becomes 'a''b'.
QByteArray VersionStatement()
{
    QByteArray version(AlarmSchemeSchema::kSchemaVersion);
    version.replace('\'', "''");
    // No where clause, so every BaseInfo row gets the version. The insert before it in kCreate
    // makes sure at least one row exists.
    return "update BaseInfo set Version = '" + version + "'";
}

// The rows of all schemes, or of the ids in $1 when it is not NULL.
#define OF_SCHEMES(column) " where " column " is not null and ($1::bigint[] is null or " column " = any($1::bigint[]))"

}  // namespace

// Walks kCreate front to back, keeping its order. The caller runs the result under kWriteLock.
QByteArrayList CreateStatements()
{
    QByteArrayList statements;
    // The null entry sits in the middle of the array and is not an end marker; the range-for
    // covers the whole fixed-size array.
    for (const char* sql : kCreate)
        statements << (sql ? QByteArray(sql) : VersionStatement());
    return statements;
}

// The channel name is also spelled out inside kListen and kNotify; all three must change together.
const char* const kChannel = "kovara_schemes";
const char* const kListen = "listen kovara_schemes";
// pg_notify takes the payload as a bound parameter, which the NOTIFY command cannot.
const char* const kNotify = "select pg_notify('kovara_schemes', $1)";

// Repeatable read gives every statement of one load the same snapshot, so tables read one after
// another agree with each other even while a save commits.
const char* const kBeginRead = "begin isolation level repeatable read read only";
// Read committed: each statement after the write lock sees every save that
// committed before the lock was granted.
const char* const kBeginWrite = "begin isolation level read committed";
// Blocks until granted. The lock is released by commit or rollback, so no unlock statement exists.
const char* const kTakeWriteLock = "select pg_advisory_xact_lock($1::bigint)";
const char* const kCommit = "commit";
const char* const kRollback = "rollback";

// A NULL $1 reads every key.
const char* const kSelectKeys =
    "select AlarmUniqueID, strEventSource, AlarmType from AlarmUniqueID"
    " where $1::bigint[] is null or AlarmUniqueID = any($1::bigint[]) order by AlarmUniqueID";
// The two arrays pair up by position. unnest pads the shorter one with NULLs, and a pair holding a
// NULL matches no row.
const char* const kSelectKeysOf =
    "select AlarmUniqueID, strEventSource, AlarmType from AlarmUniqueID"
    " where (strEventSource, AlarmType) in (select * from unnest($1::text[], $2::int[])) order by AlarmUniqueID";
// OF_SCHEMES also drops rows whose AlarmUniqueID is NULL, since the column allows NULL, even when
// $1 is NULL and all schemes are read.
const char* const kSelectBase =
    "select AlarmUniqueID, bOpen, bOpenSound, bEmapTwinkle, bSendEmail, SplitRow, SplitCloum, SplitCount"
    " from AlarmBaseInfo" OF_SCHEMES("AlarmUniqueID") " order by id";
const char* const kSelectDefence =
    "select AlarmUniqueID, Day, Begin, \"End\" from AlarmDefenceTimeInfo" OF_SCHEMES("AlarmUniqueID")
    " order by id";
// An inner join: an output whose name row is missing is left out, unlike the video read's left
// join.
const char* const kSelectOutputs =
    "select i.AlarmUniqueID, n.strLinkAlarmID, i.bAutoOpen, i.Time from AlarmLinkAlarmOutInfo i"
    " join AlarmLinkAlarmOutID n on n.AlarmLinkAlarmOutID = i.AlarmLinkAlarmOutID" OF_SCHEMES("i.AlarmUniqueID")
    " order by i.id";
// The door id is read as stored; there is no name table to join.
const char* const kSelectDoors =
    "select AlarmUniqueID, AlarmLinkDoorID, bAlwaysOpen from AlarmLinkDoorInfo" OF_SCHEMES("AlarmUniqueID")
    " order by id";
const char* const kSelectWindows =
    "select AlarmUniqueID, windowID, bEnable, iCombine, X1, X2, Y1, Y2 from AlarmSplitInfo"
    OF_SCHEMES("AlarmUniqueID") " order by id";
// A video link whose name row is gone reads with a NULL name id: it removes the
// window's entry, as the SQLite store's read does.
const char* const kSelectVideo =
    "select v.AlarmUniqueID, v.WindowID, n.AlarmLinkVideoID, n.strLinkDevID, v.bOpen, v.bRecord, v.Preposition,"
    " v.StreamType, v.Time from AlarmLinkVideoInfo v"
    " left join AlarmLinkVideoID n on n.AlarmLinkVideoID = v.AlarmLinkVideoID" OF_SCHEMES("v.AlarmUniqueID")
    " order by v.id";
// Every revision row, in no set order.
const char* const kSelectRevisions = "select strEventSource, AlarmType, Revision from SchemeRevision";
// Strictly greater, so the caller passes the last revision it has seen; rows come out oldest
// first.
const char* const kSelectRevisionsSince =
    "select strEventSource, AlarmType, Revision from SchemeRevision where Revision > $1::bigint order by Revision";
const char* const kSelectRevisionsOf =
    "select strEventSource, AlarmType, Revision from SchemeRevision"
    " where (strEventSource, AlarmType) in (select * from unnest($1::text[], $2::int[]))";
// One save writes one audit row per scheme, all with the same revision, operator and workstation.
// distinct folds them to one row per save.
const char* const kSelectAuthorsSince =
    "select distinct Revision, Operator, Workstation from SchemeAudit where Revision > $1::bigint";

#undef OF_SCHEMES

// Rows go in in the order of the arrays (unnest hands out elements in order), so
// their ids keep the order of the record's lists.
const char* const kEnsureKeys =
    "insert into AlarmUniqueID(strEventSource, AlarmType) select k.s, k.t from unnest($1::text[], $2::int[]) as k(s, t)"
    " where not exists(select 1 from AlarmUniqueID a where a.strEventSource = k.s and a.AlarmType = k.t)";
// The foreign-key cascade removes the schemes' part rows and holiday bars with the keys.
// SchemeRevision and SchemeAudit rows are keyed by text and are not touched.
const char* const kRemoveKeys =
    "delete from AlarmUniqueID where (strEventSource, AlarmType) in (select * from unnest($1::text[], $2::int[]))";
// Only bOpen changes; the rest of each scheme's rows stay.
const char* const kDisarm = "update AlarmBaseInfo set bOpen = 0 where AlarmUniqueID = any($1::bigint[])";
// One entry per part table, matching the size declared in the header. Holiday bars are deleted
// through kDeleteBars instead.
const char* const kDeleteParts[6] = {
    "delete from AlarmBaseInfo where AlarmUniqueID = any($1::bigint[])",
    "delete from AlarmSplitInfo where AlarmUniqueID = any($1::bigint[])",
    "delete from AlarmLinkVideoInfo where AlarmUniqueID = any($1::bigint[])",
    "delete from AlarmLinkDoorInfo where AlarmUniqueID = any($1::bigint[])",
    "delete from AlarmLinkAlarmOutInfo where AlarmUniqueID = any($1::bigint[])",
    "delete from AlarmDefenceTimeInfo where AlarmUniqueID = any($1::bigint[])",
};
// All eight arrays must have the same length. A shorter array is padded with NULLs, which end up
// as NULL columns.
const char* const kInsertBase =
    "insert into AlarmBaseInfo(AlarmUniqueID, bOpen, bOpenSound, bEmapTwinkle, bSendEmail, SplitRow, SplitCloum, SplitCount)"
    " select * from unnest($1::bigint[], $2::smallint[], $3::smallint[], $4::smallint[], $5::smallint[], $6::int[],"
    " $7::int[], $8::int[])";
const char* const kInsertWindows =
    "insert into AlarmSplitInfo(AlarmUniqueID, windowID, bEnable, iCombine, X1, X2, Y1, Y2)"
    " select * from unnest($1::bigint[], $2::int[], $3::smallint[], $4::int[], $5::int[], $6::int[], $7::int[],"
    " $8::int[])";
// distinct inserts a name repeated within one batch only once, and "not exists" skips names
// already stored. No unique constraint backs this; only the write lock keeps two saves apart.
const char* const kEnsureVideoNames =
    "insert into AlarmLinkVideoID(strLinkDevID) select distinct n from unnest($1::text[]) as u(n)"
    " where not exists(select 1 from AlarmLinkVideoID v where v.strLinkDevID = u.n)";
// min with group by yields a single id per name, even if the table holds a name more than once.
const char* const kSelectVideoNames =
    "select min(AlarmLinkVideoID), strLinkDevID from AlarmLinkVideoID where strLinkDevID = any($1::text[])"
    " group by strLinkDevID";
// The name ids come from kSelectVideoNames; the caller maps each row's name to its id before
// binding $2.
const char* const kInsertVideo =
    "insert into AlarmLinkVideoInfo(AlarmUniqueID, AlarmLinkVideoID, WindowID, bOpen, bRecord, Preposition, StreamType, Time)"
    " select * from unnest($1::bigint[], $2::bigint[], $3::int[], $4::smallint[], $5::smallint[], $6::int[],"
    " $7::int[], $8::int[])";
const char* const kEnsureOutputNames =
    "insert into AlarmLinkAlarmOutID(strLinkAlarmID) select distinct n from unnest($1::text[]) as u(n)"
    " where not exists(select 1 from AlarmLinkAlarmOutID o where o.strLinkAlarmID = u.n)";
const char* const kSelectOutputNames =
    "select min(AlarmLinkAlarmOutID), strLinkAlarmID from AlarmLinkAlarmOutID where strLinkAlarmID = any($1::text[])"
    " group by strLinkAlarmID";
// As with video, $2 holds the ids that kSelectOutputNames returned for each row's name.
const char* const kInsertOutputs =
    "insert into AlarmLinkAlarmOutInfo(AlarmUniqueID, AlarmLinkAlarmOutID, bAutoOpen, Time)"
    " select * from unnest($1::bigint[], $2::bigint[], $3::smallint[], $4::int[])";
const char* const kInsertDoors =
    "insert into AlarmLinkDoorInfo(AlarmUniqueID, AlarmLinkDoorID, bAlwaysOpen)"
    " select * from unnest($1::bigint[], $2::bigint[], $3::smallint[])";
const char* const kInsertDefence =
    "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, \"End\")"
    " select * from unnest($1::bigint[], $2::int[], $3::int[], $4::int[])";
// Yields 1 on an empty table. It runs under the write lock, so two saves cannot read the same
// maximum.
const char* const kNextRevision = "select coalesce(max(Revision), 0) + 1 from SchemeRevision";
// Every key in the batch gets the one revision $3; an existing key has its revision overwritten.
const char* const kSetRevisions =
    "insert into SchemeRevision(strEventSource, AlarmType, Revision) select k.s, k.t, $3::bigint"
    " from unnest($1::text[], $2::int[]) as k(s, t)"
    " on conflict(strEventSource, AlarmType) do update set Revision = excluded.Revision";
// $5 to $8 are parallel arrays. Each before and after text must be valid JSON or NULL, or the cast
// fails the statement. now() is the transaction's start time, so all rows of one save share it.
const char* const kInsertAudit =
    "insert into SchemeAudit(Revision, ChangedAt, Operator, Workstation, Origin, strEventSource, AlarmType, Before, After)"
    " select $1::bigint, now(), $2, $3, $4, r.s, r.t, r.b::jsonb, r.a::jsonb"
    " from unnest($5::text[], $6::int[], $7::text[], $8::text[]) as r(s, t, b, a)";
// No where clause: every BaseInfo row gets the time.
const char* const kUpdateModifyTime = "update BaseInfo set ModifyTime = $1";

// Sorted by name; id breaks ties.
const char* const kSelectWeekTemplates = "select id, Name, Week from WeekTemplate order by Name, id";
const char* const kWeekTemplateNamed = "select id from WeekTemplate where Name = $1";
// Name is unique, so inserting an existing name fails with a unique violation. kWeekTemplateNamed
// lets the caller look first.
const char* const kInsertWeekTemplate = "insert into WeekTemplate(Name, Week) values($1, $2) returning id";
const char* const kUpdateWeekTemplate = "update WeekTemplate set Name = $2, Week = $3 where id = $1::bigint";
const char* const kDeleteWeekTemplate = "delete from WeekTemplate where id = $1::bigint";

// The check on id allows only this one row, which kCreate inserts.
const char* const kSelectCalendarInfo = "select Revision, NextGroupID from HolidayCalendarInfo where id = 1";
const char* const kSelectHolidayGroups = "select GroupID, Name from HolidayGroup order by Position, GroupID";
const char* const kSelectHolidays =
    "select GroupID, Name, FirstDate, LastDate, EveryYear from Holiday order by GroupID, Position, id";
const char* const kDeleteHolidays = "delete from Holiday";
// The cascade on GroupID would also remove holidays. Rewriting the calendar means deleting
// everything, then inserting groups before holidays, because of the foreign key.
const char* const kDeleteHolidayGroups = "delete from HolidayGroup";
const char* const kInsertHolidayGroups =
    "insert into HolidayGroup(GroupID, Name, Position) select * from unnest($1::bigint[], $2::text[], $3::int[])";
const char* const kInsertHolidays =
    "insert into Holiday(GroupID, Position, Name, FirstDate, LastDate, EveryYear)"
    " select * from unnest($1::bigint[], $2::int[], $3::text[], $4::text[], $5::text[], $6::smallint[])";
// Upsert on the single row: it is inserted if missing, otherwise updated.
const char* const kSetCalendarInfo =
    "insert into HolidayCalendarInfo(id, Revision, NextGroupID) values(1, $1::bigint, $2::bigint)"
    " on conflict(id) do update set Revision = excluded.Revision, NextGroupID = excluded.NextGroupID";
// Nulls last in PostgreSQL, first in SQLite: either way a bar without periods
// has one row, so the order of a bar's rows is the same.
const char* const kSelectBars =
    "select u.strEventSource, u.AlarmType, b.Position, b.GroupID, b.Begin, b.\"End\" from SchemeHolidayBar b"
    " join AlarmUniqueID u on u.AlarmUniqueID = b.AlarmUniqueID where u.strEventSource is not null"
    " and ($1::text[] is null or (u.strEventSource, u.AlarmType) in (select * from unnest($1::text[], $2::int[])))"
    " order by b.AlarmUniqueID, b.Position, b.Begin, b.id";
// Run before the two inserts, so a save replaces a scheme's bars whole.
const char* const kDeleteBars = "delete from SchemeHolidayBar where AlarmUniqueID = any($1::bigint[])";
// One row per period of a bar, with Position and GroupID repeated for each period.
const char* const kInsertBarPeriods =
    "insert into SchemeHolidayBar(AlarmUniqueID, Position, GroupID, Begin, \"End\")"
    " select * from unnest($1::bigint[], $2::int[], $3::bigint[], $4::int[], $5::int[])";
// A bar with no periods is kept as one row whose Begin and End are NULL; kSelectBars reads it back
// as such.
const char* const kInsertEmptyBars =
    "insert into SchemeHolidayBar(AlarmUniqueID, Position, GroupID)"
    " select * from unnest($1::bigint[], $2::int[], $3::bigint[])";

// "where true" lets every filter start with "and". next hands out $1, $2 and so on, only for
// filters that are set. For example, with no sources, prefix "cam", type 3 and no operator or
// dates, the query uses $1 for the prefix, $2 for the type and $3 for the limit.
QByteArray SelectAuditSql(const SchemeAuditQuery& query)
{
    // The epoch seconds times 1000, cast to bigint, give the time in milliseconds. The JSON
    // columns come back as text.
    QByteArray sql =
        "select id, Revision, (extract(epoch from ChangedAt) * 1000)::bigint, Operator, Workstation, Origin,"
        " strEventSource, AlarmType, Before::text, After::text from SchemeAudit where true";
    int index = 0;
    const auto next = [&index] { return "$" + QByteArray::number(++index); };
    QByteArrayList sourceTests;
    if (!query.sources.isEmpty())
        sourceTests << "strEventSource = any(" + next() + "::text[])";
    // One number is used twice. Comparing with left() matches the prefix character for character,
    // so % and _ in it are not wildcards.
    if (!query.sourcePrefix.isEmpty()) {
        const QByteArray prefix = next();
        sourceTests << "left(strEventSource, length(" + prefix + "::text)) = " + prefix + "::text";
    }
    // Sources and prefix are joined with "or": an entry passes if it is in the list or starts with
    // the prefix.
    if (!sourceTests.isEmpty())
        sql += " and (" + sourceTests.join(" or ") + ")";
    // A negative type means any type.
    if (query.type >= 0)
        sql += " and AlarmType = " + next() + "::int";
    if (!query.operatorName.isEmpty())
        sql += " and Operator = " + next();
    // Milliseconds divided by 1000.0 keep the fraction of a second; both bounds are inclusive.
    if (query.from.isValid())
        sql += " and ChangedAt >= to_timestamp(" + next() + "::bigint / 1000.0)";
    if (query.to.isValid())
        sql += " and ChangedAt <= to_timestamp(" + next() + "::bigint / 1000.0)";
    // The limit is always added, so it is always the last parameter.
    sql += " order by id desc limit " + next() + "::bigint";
    return sql;
}

}  // namespace PgSchemeSql
