/*
 * Holds the holiday calendar's SQL and turns its bar rows back into plans. CreateStatements builds
 * the four tables and their indexes and seeds the calendar's single info row; the calendar and bar
 * statements read and rewrite those tables. BarAssembler::Add is fed bar rows one at a time in
 * kSelectBars order and groups consecutive rows of one scheme and position into a bar, keeping
 * only periods that pass the day's checks.
 */
#include "schemes/store/HolidaySchema.h"

namespace HolidaySchema {

QStringList CreateStatements()
{
    // The info row's insert runs only when the table is empty, so opening again keeps the stored
    // revision and next group id; check(id = 1) keeps that table to one row. Bars cascade from the
    // scheme's AlarmUniqueID row on delete and on update.
    return {
        QStringLiteral("create table if not exists HolidayGroup(GroupID integer primary key not null, Name text not null, Position integer not null);"),
        QStringLiteral("create table if not exists Holiday(id integer primary key autoincrement not null, GroupID integer not null, Position integer not null, Name text not null, FirstDate text not null, LastDate text not null, EveryYear integer not null, foreign key(GroupID) references HolidayGroup(GroupID) on delete cascade);"),
        QStringLiteral("create index if not exists Holiday_Group on Holiday(GroupID);"),
        QStringLiteral("create table if not exists HolidayCalendarInfo(id integer primary key not null check(id = 1), Revision integer not null, NextGroupID integer not null);"),
        QStringLiteral("insert into HolidayCalendarInfo(id, Revision, NextGroupID) select 1, 0, 1 where not exists(select * from HolidayCalendarInfo);"),
        QStringLiteral("create table if not exists SchemeHolidayBar(id integer primary key autoincrement not null, AlarmUniqueID integer not null, Position integer not null, GroupID integer not null, Begin integer, End integer, foreign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade);"),
        QStringLiteral("create index if not exists SchemeHolidayBar_Scheme on SchemeHolidayBar(AlarmUniqueID);"),
    };
}

const char* const kCalendarRevision = "select Revision from HolidayCalendarInfo where id = 1;";
const char* const kNextGroupId = "select NextGroupID from HolidayCalendarInfo where id = 1;";
// An upsert: it creates the single row when missing and otherwise overwrites both the revision and
// the next group id together.
const char* const kSetCalendarInfo =
    "insert into HolidayCalendarInfo(id, Revision, NextGroupID) values(1, ?1, ?2) on conflict(id) do update set Revision = excluded.Revision, NextGroupID = excluded.NextGroupID;";
// GroupID breaks ties between groups that share a Position.
const char* const kSelectGroups = "select GroupID, Name from HolidayGroup order by Position, GroupID;";
// Rows come grouped by group; within a group, id keeps insertion order where positions are equal.
const char* const kSelectHolidays =
    "select GroupID, Name, FirstDate, LastDate, EveryYear from Holiday order by GroupID, Position, id;";
const char* const kDeleteHolidays = "delete from Holiday;";
const char* const kDeleteGroups = "delete from HolidayGroup;";
const char* const kInsertGroup = "insert into HolidayGroup(GroupID, Name, Position) values(?1, ?2, ?3);";
const char* const kInsertHoliday =
    "insert into Holiday(GroupID, Position, Name, FirstDate, LastDate, EveryYear) values(?1, ?2, ?3, ?4, ?5, ?6);";

// The join drops bars whose key row has no source. The order puts all rows of one bar next to each
// other with periods by Begin, which is what BarAssembler::Add relies on to split bars.
const char* const kSelectBars =
    "select u.strEventSource, u.AlarmType, b.Position, b.GroupID, b.Begin, b.End from SchemeHolidayBar b join AlarmUniqueID u on u.AlarmUniqueID = b.AlarmUniqueID where u.strEventSource is not null order by b.AlarmUniqueID, b.Position, b.Begin, b.id;";
const char* const kDeleteBars = "delete from SchemeHolidayBar where AlarmUniqueID = ?1;";
const char* const kInsertBarPeriod =
    "insert into SchemeHolidayBar(AlarmUniqueID, Position, GroupID, Begin, End) values(?1, ?2, ?3, ?4, ?5);";
// One row with null Begin and End stands for a bar that has no periods.
const char* const kInsertEmptyBar =
    "insert into SchemeHolidayBar(AlarmUniqueID, Position, GroupID, Begin, End) values(?1, ?2, ?3, null, null);";

// A new bar starts whenever the key or position differs from the last row's. Example: rows (K, 0,
// 3600–7200), (K, 0, 8000–9000), (K, 1, no period) give K two bars, the first with two periods and
// the second with none.
void BarAssembler::Add(const AlarmSchemeKey& key, int64_t position, int32_t groupId, bool hasPeriod, int64_t begin,
                       int64_t end)
{
    // operator[] creates an empty list for a key not seen before; the isEmpty test guarantees
    // bars.last() exists below even when key and position match the remembered ones.
    HolidayBars& bars = m_plans[key];
    if (key != m_lastKey || position != m_lastPosition || bars.isEmpty()) {
        bars.append(HolidayBar{groupId, {}});
        m_lastKey = key;
        m_lastPosition = position;
    }
    // A row without a period still leaves its bar in place, with no periods.
    if (!hasPeriod)
        return;
    AlarmDefenceTime_t& periods = bars.last().periods;
    // A period must lie within the day and have begin before end; one such as 7200–7200 is dropped
    // while its bar stays. Once a bar holds MaxPeriodsPerDay periods, any further periods are
    // dropped too.
    const bool accepted =
        begin >= AlarmDefenceTime::FirstSecond && end <= AlarmDefenceTime::LastSecond && begin < end;
    if (accepted && periods.size() < AlarmDefenceTime::MaxPeriodsPerDay)
        periods.append(qMakePair(int(begin), int(end)));
}

}  // namespace HolidaySchema
