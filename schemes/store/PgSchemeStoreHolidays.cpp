// The holiday calendar and the schemes' holiday bars on PostgreSQL: the same
// tables, rules and answers as the SQLite store (IHolidayCalendarStore.h).
#include "schemes/store/PgSchemeStore.h"

#include "schemes/schedule/HolidayRules.h"
#include "schemes/store/HolidaySchema.h"
#include "schemes/store/PgSchemeSql.h"
#include "schemes/store/PgSchemeStoreParts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSet>

#include <algorithm>

using namespace PgSchemeSql;

namespace {

// Dates are written and read back with the same format, so the stored text round-trips through
// QDate.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The error given when the input fails validation, before any connection is used.
QString Refused()
{
    return QCoreApplication::translate("PgSchemeStore", "the shared scheme store refused what was to be saved");
}

}  // namespace

// ---- reads -----------------------------------------------------------------

bool PgSchemeStore::ReadCalendar(HolidayCalendar& calendar, int64_t* nextGroupId)
{
    // With no info row, the revision stays at its default and *nextGroupId keeps the caller's
    // value.
    calendar = HolidayCalendar();
    const PgResult info = m_db.Exec(kSelectCalendarInfo);
    if (!info.Ok())
        return StatementFailed(info.SqlState());
    if (info.Rows() > 0) {
        calendar.revision = info.Int64(0, 0);
        // Never below 1, so generated group ids start at 1.
        if (nextGroupId)
            *nextGroupId = std::max<int64_t>(info.Int64(0, 1), 1);
    }
    const PgResult groups = m_db.Exec(kSelectHolidayGroups);
    if (!groups.Ok())
        return StatementFailed(groups.SqlState());
    // Maps each group id to its index in calendar.groups, in the order the rows come.
    QHash<int64_t, int> position;
    for (int row = 0; row < groups.Rows(); ++row) {
        position.insert(groups.Int64(row, 0), calendar.groups.size());
        calendar.groups.append(HolidayGroup{groups.Int(row, 0), groups.Text(row, 1), {}});
    }
    // StatementFailed is called without a SQLSTATE, so the error is either "connection lost" or a
    // general refusal; it returns false.
    return m_db.ForEachBatch(kSelectHolidays, {}, [&](const PgResult& rows) {
        for (int row = 0; row < rows.Rows(); ++row) {
            // A holiday whose group was not read gets -1 and is dropped.
            const int g = position.value(rows.Int64(row, 0), -1);
            Holiday holiday;
            holiday.strName = rows.Text(row, 1);
            holiday.firstDate = QDate::fromString(rows.Text(row, 2), kDateFormat);
            holiday.lastDate = QDate::fromString(rows.Text(row, 3), kDateFormat);
            holiday.bEveryYear = rows.Bool(row, 4);
            // A row no writer of ours makes (another program's) is left out, not guessed at.
            if (g >= 0 && Schedule::CheckHoliday(holiday) == Schedule::HolidayProblem::None)
                calendar.groups[g].holidays.append(holiday);
        }
    }) || StatementFailed();
}

bool PgSchemeStore::ReadPlans(const QList<AlarmSchemeKey>* keys, SchemeHolidayPlans& plans)
{
    plans.clear();
    HolidaySchema::BarAssembler bars(plans);
    // With no key list, both parameters of kSelectBars are empty byte arrays, the form that reads
    // every scheme's bars; otherwise KeyArrays builds them from the keys.
    const PgParams params = keys ? KeyArrays(*keys) : PgParams{QByteArray(), QByteArray()};
    return m_db.ForEachBatch(kSelectBars, params, [&bars](const PgResult& rows) {
        for (int row = 0; row < rows.Rows(); ++row)
            bars.Add(AlarmSchemeKey(rows.Text(row, 0), rows.Int(row, 1)), rows.Int64(row, 2), rows.Int(row, 3),
                     !rows.IsNull(row, 4) && !rows.IsNull(row, 5), rows.Int64(row, 4), rows.Int64(row, 5));
    }) || StatementFailed();
}

// On failure the calendar is reset, so the caller never sees a half-read one. The next group id is
// not needed for a read.
int PgSchemeStore::LoadHolidayCalendar(HolidayCalendar* calendar)
{
    if (!calendar)
        return -1;
    *calendar = HolidayCalendar();
    if (!EnsureOpen(true))
        return -1;
    bool bOk = false;
    {
        Transaction transaction(*this, false);
        bOk = transaction.Ok() && ReadCalendar(*calendar, nullptr) && transaction.Commit();
    }
    DrainNotifications();
    if (!bOk) {
        *calendar = HolidayCalendar();
        return -1;
    }
    m_error.clear();
    return 0;
}

// Reads the bars of every scheme, in one read transaction.
int PgSchemeStore::LoadHolidayPlans(SchemeHolidayPlans* plans)
{
    if (!plans)
        return -1;
    plans->clear();
    if (!EnsureOpen(true))
        return -1;
    bool bOk = false;
    {
        Transaction transaction(*this, false);
        bOk = transaction.Ok() && ReadPlans(nullptr, *plans) && transaction.Commit();
    }
    DrainNotifications();
    if (!bOk) {
        plans->clear();
        return -1;
    }
    m_error.clear();
    return 0;
}

int PgSchemeStore::LoadStoredSchemesWithPlans(StoredSchemes* stored, SchemeHolidayPlans* plans)
{
    // Both outputs are required here; passing null plans means the variants without holiday bars.
    if (!stored || !plans)
        return -1;
    return LoadStored(stored, plans);
}

int PgSchemeStore::ReadSchemeChangesWithPlans(int64_t sinceRevision, StoredSchemes* changes,
                                              SchemeHolidayPlans* plans)
{
    if (!changes || !plans)
        return -1;
    return ReadChanges(sinceRevision, changes, plans);
}

// ---- writes ----------------------------------------------------------------

bool PgSchemeStore::WriteBars(const QHash<AlarmSchemeKey, int64_t>& idOf, const SchemeHolidayPlans& plans)
{
    // Collects column arrays for two bulk inserts. Example: scheme id 5 with bar 0 (group 2,
    // periods (a,b) and (c,d)) and bar 1 (group 3, no periods) gives two period rows, (5,0,2,a,b)
    // and (5,0,2,c,d), and one empty row, (5,1,3), which keeps the position and group of the empty
    // bar.
    QVector<int64_t> ids;
    QVector<int64_t> periods[5];  // id, Position, GroupID, Begin, End
    QVector<int64_t> empty[3];    // id, Position, GroupID
    for (auto it = plans.cbegin(); it != plans.cend(); ++it) {
        const auto found = idOf.constFind(it.key());
        // Plans for keys that have no id in this save are skipped, and their schemes' bars are
        // left as they are.
        if (found == idOf.cend())
            continue;  // a scheme removed goes with its bars
        const int64_t id = found.value();
        ids << id;
        for (int position = 0; position < it.value().size(); ++position) {
            const HolidayBar& bar = it.value().at(position);
            if (bar.periods.isEmpty()) {
                empty[0] << id;
                empty[1] << position;
                empty[2] << bar.iGroupId;
            }
            for (const auto& period : bar.periods) {
                periods[0] << id;
                periods[1] << position;
                periods[2] << bar.iGroupId;
                periods[3] << period.first;
                periods[4] << period.second;
            }
        }
    }
    // No listed scheme was written, so there are no bars to touch.
    if (ids.isEmpty())
        return true;
    // Turns count parallel vectors into one array parameter each.
    const auto columns = [](const QVector<int64_t>* first, int count) {
        PgParams params;
        for (int c = 0; c < count; ++c)
            params << PgArray::Ints(first[c]);
        return params;
    };
    // The old bars of every listed scheme are deleted before the inserts, so a scheme's bars are
    // replaced whole.
    return Run(kDeleteBars, {PgArray::Ints(ids)}) &&
           (periods[0].isEmpty() || Run(kInsertBarPeriods, columns(periods, 5))) &&
           (empty[0].isEmpty() || Run(kInsertEmptyBars, columns(empty, 3)));
}

int PgSchemeStore::SaveSchemeChangesWithPlans(const SchemeSaveRequest& request, const SchemeHolidayPlans& plans,
                                              SchemeSaveResult* result)
{
    if (!result)
        return SchemeSaveFailed;
    *result = SchemeSaveResult();
    // Refused before anything is written.
    if (!Schedule::PlansFitWrites(request, plans)) {
        result->error = Refused();
        return SchemeSaveFailed;
    }
    return SaveSchemes(request, &plans, result);
}

int PgSchemeStore::SaveHolidayCalendar(const HolidayCalendar& calendar, HolidayCalendarSaveResult* result)
{
    if (!result)
        return SchemeSaveFailed;
    *result = HolidayCalendarSaveResult();
    // A calendar that fails its own validation is refused before the server is contacted.
    if (Schedule::CheckCalendar(calendar).problem != Schedule::CalendarProblem::None) {
        result->error = Refused();
        return SchemeSaveFailed;
    }
    // Prefers the store's own message and falls back to the connection's error.
    const auto failed = [this, result] {
        result->error = m_error.isEmpty() ? m_db.Error() : m_error;
        DrainNotifications();
        return SchemeSaveFailed;
    };
    if (!EnsureOpen(true))
        return failed();

    // Under the write lock nobody saves between the check and the writes.
    Transaction transaction(*this, true);
    HolidayCalendar stored;
    int64_t nextGroupId = 1;
    if (!transaction.Ok() || !ReadCalendar(stored, &nextGroupId))
        return failed();
    // The save succeeds only against the revision the caller read. Otherwise the caller gets the
    // stored calendar, and the transaction ends without a commit, so nothing is written.
    if (stored.revision != calendar.revision) {
        result->stored = stored;
        DrainNotifications();
        return SchemeSaveConflict;
    }

    // Example: stored next id 4 and caller groups with ids 2, 7 and 0 give next 8. The new group
    // gets 8, and 9 is stored as the next id, so new ids never collide with ids the caller already
    // uses.
    HolidayCalendar saved = calendar;
    for (const HolidayGroup& group : saved.groups)
        nextGroupId = std::max<int64_t>(nextGroupId, int64_t(group.iId) + 1);
    QVector<int64_t> groupIds;
    QStringList groupNames;
    QVector<int64_t> groupPositions;
    QVector<int64_t> holidayGroups;
    QVector<int64_t> holidayPositions;
    QStringList holidayNames;
    QStringList firstDates;
    QStringList lastDates;
    QVector<int64_t> everyYear;
    for (int g = 0; g < saved.groups.size(); ++g) {
        HolidayGroup& group = saved.groups[g];
        if (group.iId <= 0)
            group.iId = int32_t(nextGroupId++);
        group.strName = group.strName.trimmed();
        groupIds << group.iId;
        groupNames << group.strName;
        // A group's position is its index, so the saved order is the caller's order; the same
        // holds for holidays within a group.
        groupPositions << g;
        for (int h = 0; h < group.holidays.size(); ++h) {
            Holiday& holiday = group.holidays[h];
            holiday.strName = holiday.strName.trimmed();
            holidayGroups << group.iId;
            holidayPositions << h;
            holidayNames << holiday.strName;
            firstDates << holiday.firstDate.toString(kDateFormat);
            lastDates << holiday.lastDate.toString(kDateFormat);
            everyYear << (holiday.bEveryYear ? 1 : 0);
        }
    }
    saved.revision = stored.revision + 1;
    // The whole calendar is replaced, holidays before their groups. Empty inserts are skipped, and
    // any failed step stops the chain before the commit.
    const bool bOk =
        Run(kDeleteHolidays) && Run(kDeleteHolidayGroups) &&
        (groupIds.isEmpty() || Run(kInsertHolidayGroups, {PgArray::Ints(groupIds), PgArray::Texts(groupNames),
                                                          PgArray::Ints(groupPositions)})) &&
        (holidayGroups.isEmpty() ||
         Run(kInsertHolidays, {PgArray::Ints(holidayGroups), PgArray::Ints(holidayPositions),
                               PgArray::Texts(holidayNames), PgArray::Texts(firstDates), PgArray::Texts(lastDates),
                               PgArray::Ints(everyYear)})) &&
        Run(kSetCalendarInfo, {QByteArray::number(qlonglong(saved.revision)), QByteArray::number(qlonglong(nextGroupId))}) &&
        Run(kUpdateModifyTime,
            {QDateTime::currentDateTime().toString(QStringLiteral("yyyy/M/d hh:mm:ss")).toUtf8()}) &&
        transaction.Commit();
    if (!bOk)
        return failed();
    DrainNotifications();
    m_error.clear();
    // The saved calendar carries the new revision, the generated group ids and the trimmed names,
    // so the caller can adopt it as stored.
    result->revision = saved.revision;
    result->stored = saved;
    return SchemeSaveDone;
}
