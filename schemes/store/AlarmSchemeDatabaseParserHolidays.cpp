// The holiday calendar and the schemes' holiday bars: reads in one transaction
// with the schemes they belong to, and saves that check who else saved first.
#include "schemes/store/AlarmSchemeDatabaseParser.h"

#include "schemes/schedule/HolidayRules.h"
#include "schemes/store/HolidaySchema.h"

#include <QSet>

#include <sqlite3.h>

using namespace HolidaySchema;

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Turns an SQLite result code into SQLite's own message text; every error string the saves below
// report is made this way.
QString StoreErrorText(int iCode)
{
    return QString::fromUtf8(sqlite3_errstr(iCode));
}

}  // namespace

// ---- reads -----------------------------------------------------------------

bool AlarmSchemeDatabaseParser::ReadCalendar(HolidayCalendar& calendar)
{
    // Reset first, so each early false return leaves an empty calendar whose revision is the
    // default from HolidayCalendar().
    calendar = HolidayCalendar();
    {
        SqliteStatement statement = Cached(kCalendarRevision);
        if (!statement.IsValid())
            return false;
        // Only the first revision row is read. With no row the revision keeps its default.
        if (statement.Next())
            calendar.revision = statement.Int64(0);
        // ReadToEnd drains the statement; if it reports failure, the whole read fails.
        if (!ReadToEnd(statement))
            return false;
    }
    {
        SqliteStatement statement = Cached(kSelectGroups);
        if (!statement.IsValid())
            return false;
        while (statement.Next())
            calendar.groups.append(HolidayGroup{statement.Int(0), statement.Text(1), {}});
        if (!ReadToEnd(statement))
            return false;
    }
    // Maps each group id to its index in calendar.groups, so each holiday row finds its group in
    // one lookup; e.g. groups with ids 7 and 3 give {7:0, 3:1}.
    QHash<int32_t, int> position;
    for (int g = 0; g < calendar.groups.size(); ++g)
        position.insert(calendar.groups.at(g).iId, g);
    SqliteStatement statement = Cached(kSelectHolidays);
    if (!statement.IsValid())
        return false;
    while (statement.Next()) {
        // -1 marks a holiday whose group id has no group row; such a row is skipped by the check
        // below.
        const int g = position.value(statement.Int(0), -1);
        Holiday holiday;
        holiday.strName = statement.Text(1);
        holiday.firstDate = QDate::fromString(statement.Text(2), kDateFormat);
        holiday.lastDate = QDate::fromString(statement.Text(3), kDateFormat);
        holiday.bEveryYear = statement.Bool(4);
        // A row no writer of ours makes (a damaged file) is left out, not guessed at.
        if (g >= 0 && Schedule::CheckHoliday(holiday) == Schedule::HolidayProblem::None)
            calendar.groups[g].holidays.append(holiday);
    }
    // The result of draining the holiday statement is the result of the whole read.
    return ReadToEnd(statement);
}

// Clears first, then feeds every bar row to BarAssembler: the scheme key from columns 0 and 1,
// then columns 2 and 3. The period flag is true only when columns 4 and 5 both hold values, so a
// row without them adds no period.
bool AlarmSchemeDatabaseParser::ReadPlans(SchemeHolidayPlans& plans)
{
    plans.clear();
    SqliteStatement statement = Cached(kSelectBars);
    if (!statement.IsValid())
        return false;
    BarAssembler bars(plans);
    while (statement.Next())
        bars.Add(AlarmSchemeKey(statement.Text(0), statement.Int(1)), statement.Int64(2), statement.Int(3),
                 !statement.IsNull(4) && !statement.IsNull(5), statement.Int64(4), statement.Int64(5));
    return ReadToEnd(statement);
}

// Returns 0 on success and -1 on a null output, a connection that cannot be opened or any read
// failure. The connection is opened from requestedPath on first use.
int AlarmSchemeDatabaseParser::LoadHolidayCalendar(HolidayCalendar* calendar)
{
    if (!calendar)
        return -1;
    *calendar = HolidayCalendar();
    if (!connection)
        InitDatabase(requestedPath);
    if (!connection)
        return -1;
    BeginTransaction();
    // Cleared before the read, so only failures raised during this read count.
    readFailed = false;
    const bool ok = ReadCalendar(*calendar) && !readFailed;
    // The transaction is ended whether or not the read worked; on failure the output is reset
    // afterwards, so a caller never sees a partial calendar.
    CommitTransaction();
    if (!ok)
        *calendar = HolidayCalendar();
    return ok ? 0 : -1;
}

// Same pattern as LoadHolidayCalendar, but for the bars of all schemes.
int AlarmSchemeDatabaseParser::LoadHolidayPlans(SchemeHolidayPlans* plans)
{
    if (!plans)
        return -1;
    plans->clear();
    if (!connection)
        InitDatabase(requestedPath);
    if (!connection)
        return -1;
    BeginTransaction();
    readFailed = false;
    const bool ok = ReadPlans(*plans) && !readFailed;
    CommitTransaction();
    if (!ok)
        plans->clear();
    return ok ? 0 : -1;
}

// The schemes come from LoadStoredSchemes and the bars from ReadPlans inside the same transaction.
// On any failure both outputs are reset together.
int AlarmSchemeDatabaseParser::LoadStoredSchemesWithPlans(StoredSchemes* stored, SchemeHolidayPlans* plans)
{
    if (!stored || !plans)
        return -1;
    plans->clear();
    if (!connection)
        InitDatabase(requestedPath);
    // The schemes and their bars of one moment: one read transaction around both.
    BeginTransaction();
    int result = LoadStoredSchemes(stored);
    // Bars are read only when the schemes loaded, that is when result is 0.
    if (result == 0 && !(ReadPlans(*plans) && !readFailed))
        result = -1;
    CommitTransaction();
    if (result != 0) {
        *stored = StoredSchemes();
        plans->clear();
    }
    return result;
}

// All bars are read, then only those whose key is among the changed schemes are copied out; e.g.
// with bars for schemes A and B and only B changed since sinceRevision, plans receives only B's
// bars.
int AlarmSchemeDatabaseParser::ReadSchemeChangesWithPlans(int64_t sinceRevision, StoredSchemes* changes,
                                                          SchemeHolidayPlans* plans)
{
    if (!changes || !plans)
        return -1;
    plans->clear();
    if (!connection)
        InitDatabase(requestedPath);
    BeginTransaction();
    int result = ReadSchemeChanges(sinceRevision, changes);
    SchemeHolidayPlans all;
    if (result == 0 && !(ReadPlans(all) && !readFailed))
        result = -1;
    CommitTransaction();
    // plans is still empty here, so only changes needs resetting.
    if (result != 0) {
        *changes = StoredSchemes();
        return result;
    }
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (changes->schemes.contains(it.key()))
            plans->insert(it.key(), it.value());
    return 0;
}

// ---- writes ----------------------------------------------------------------

void AlarmSchemeDatabaseParser::WriteBars(const AlarmSchemeKey& key, const HolidayBars& bars)
{
    // Bar rows are keyed by the scheme's numeric id. An unknown key records a failure through
    // NoteFailure and writes nothing.
    bool found = false;
    const int64_t id = GetAlarmUniqueID(key, found);
    if (!found) {
        NoteFailure();
        return;
    }
    {
        // Every existing bar row of the scheme is deleted first, so the new bars replace the old
        // ones as a whole.
        SqliteStatement statement = Cached(kDeleteBars);
        if (statement.IsValid())
            statement.Bind(1, id);
        ExecCached(statement);
    }
    // A bar is stored under its index. A bar with periods becomes one row per period, all sharing
    // the same position and group id; e.g. a bar at position 2 with three periods writes three
    // rows with position 2.
    for (int position = 0; position < bars.size(); ++position) {
        const HolidayBar& bar = bars.at(position);
        // An empty bar still gets one row, so its position and group survive a reload.
        if (bar.periods.isEmpty()) {
            SqliteStatement statement = Cached(kInsertEmptyBar);
            if (statement.IsValid())
                statement.Bind(1, id).Bind(2, int64_t(position)).Bind(3, int64_t(bar.iGroupId));
            ExecCached(statement);
            continue;
        }
        for (const auto& period : bar.periods) {
            SqliteStatement statement = Cached(kInsertBarPeriod);
            if (statement.IsValid())
                statement.Bind(1, id)
                    .Bind(2, int64_t(position))
                    .Bind(3, int64_t(bar.iGroupId))
                    .Bind(4, int64_t(period.first))
                    .Bind(5, int64_t(period.second));
            ExecCached(statement);
        }
    }
}

// PlansFitWrites checks the plans against the request before SaveSchemes writes anything. A
// mismatch reports SQLITE_MISUSE's message and returns SchemeSaveFailed.
int AlarmSchemeDatabaseParser::SaveSchemeChangesWithPlans(const SchemeSaveRequest& request,
                                                          const SchemeHolidayPlans& plans, SchemeSaveResult* result)
{
    if (!result)
        return SchemeSaveFailed;
    *result = SchemeSaveResult();
    // Refused before anything is written.
    if (!Schedule::PlansFitWrites(request, plans)) {
        result->error = StoreErrorText(SQLITE_MISUSE);
        return SchemeSaveFailed;
    }
    return SaveSchemes(request, &plans, result);
}

// The caller's calendar.revision must equal the stored one. On a mismatch the result is
// SchemeSaveConflict, and result->stored carries the stored calendar.
int AlarmSchemeDatabaseParser::SaveHolidayCalendar(const HolidayCalendar& calendar,
                                                   HolidayCalendarSaveResult* result)
{
    if (!result)
        return SchemeSaveFailed;
    *result = HolidayCalendarSaveResult();
    // An invalid calendar is rejected before the database is touched.
    if (Schedule::CheckCalendar(calendar).problem != Schedule::CalendarProblem::None) {
        result->error = StoreErrorText(SQLITE_MISUSE);
        return SchemeSaveFailed;
    }
    if (!connection)
        InitDatabase(requestedPath);
    // The save also refuses to run inside a transaction that is already open, since it starts its
    // own with BEGIN IMMEDIATE.
    if (!connection || transactionDepth != 0) {
        result->error = StoreErrorText(SQLITE_CANTOPEN);
        return SchemeSaveFailed;
    }
    // The write lock first: nobody may save between the check and the writes.
    if (ExecOnce(QStringLiteral("BEGIN IMMEDIATE")) != SQLITE_OK) {
        result->error = StoreErrorText(lastErrorCode);
        return SchemeSaveFailed;
    }
    // Records the open transaction for RollbackTransaction and EndTransaction, and clears both
    // failure flags.
    transactionDepth = 1;
    transactionFailed = false;
    readFailed = false;

    HolidayCalendar stored;
    const bool read = ReadCalendar(stored) && !readFailed;
    // This is the next id for new groups. The stored value is raised to at least 1, so ids start
    // at 1 when nothing is stored.
    int64_t nextGroupId = 1;
    if (read) {
        SqliteStatement statement = Cached(kNextGroupId);
        bool found = false;
        nextGroupId = std::max<int64_t>(FirstID(std::move(statement), found), 1);
    }
    // On a read failure or a revision mismatch the lock is released without writing anything.
    if (!read || stored.revision != calendar.revision) {
        RollbackTransaction();
        if (!read) {
            result->error = StoreErrorText(lastErrorCode);
            return SchemeSaveFailed;
        }
        result->stored = stored;
        return SchemeSaveConflict;
    }

    HolidayCalendar saved = calendar;
    // nextGroupId is moved past every id the caller already uses; e.g. a stored next id of 5 and
    // caller ids 3, 8 and 0 give 9, so the group with id 0 becomes 9 and the next id is 10.
    for (const HolidayGroup& group : saved.groups)
        nextGroupId = std::max<int64_t>(nextGroupId, int64_t(group.iId) + 1);
    // A zero or negative id marks a group that is new to the store.
    for (HolidayGroup& group : saved.groups)
        if (group.iId <= 0)
            group.iId = int32_t(nextGroupId++);
    // The whole calendar is replaced: holidays are deleted first, then groups.
    for (const char* sql : {kDeleteHolidays, kDeleteGroups}) {
        SqliteStatement statement = Cached(sql);
        ExecCached(statement);
    }
    // Group order is stored as index g and holiday order within a group as index h. Names are
    // trimmed as they are written.
    for (int g = 0; g < saved.groups.size(); ++g) {
        const HolidayGroup& group = saved.groups.at(g);
        {
            SqliteStatement statement = Cached(kInsertGroup);
            if (statement.IsValid())
                statement.Bind(1, int64_t(group.iId)).Bind(2, group.strName.trimmed()).Bind(3, int64_t(g));
            ExecCached(statement);
        }
        for (int h = 0; h < group.holidays.size(); ++h) {
            const Holiday& holiday = group.holidays.at(h);
            SqliteStatement statement = Cached(kInsertHoliday);
            if (statement.IsValid())
                statement.Bind(1, int64_t(group.iId))
                    .Bind(2, int64_t(h))
                    .Bind(3, holiday.strName.trimmed())
                    .Bind(4, holiday.firstDate.toString(kDateFormat))
                    .Bind(5, holiday.lastDate.toString(kDateFormat))
                    .Bind(6, int64_t(holiday.bEveryYear ? 1 : 0));
            ExecCached(statement);
        }
        // The copy's group name is trimmed too, so result->stored matches what was written.
        saved.groups[g].strName = group.strName.trimmed();
    }
    // Each save raises the revision by exactly one. The next group id is stored alongside it.
    saved.revision = stored.revision + 1;
    {
        SqliteStatement statement = Cached(kSetCalendarInfo);
        if (statement.IsValid())
            statement.Bind(1, saved.revision).Bind(2, nextGroupId);
        ExecCached(statement);
    }
    UpdateModifyTime();
    // If the commit fails, the save reports failure and nothing is returned as saved.
    if (!EndTransaction()) {
        result->error = StoreErrorText(lastErrorCode);
        return SchemeSaveFailed;
    }
    // Holiday names in the returned copy are trimmed to match the rows.
    for (HolidayGroup& group : saved.groups)
        for (Holiday& holiday : group.holidays)
            holiday.strName = holiday.strName.trimmed();
    result->revision = saved.revision;
    result->stored = saved;
    return SchemeSaveDone;
}
