/*
 * Implements the holiday calendar's date rules as free functions over Holiday, HolidayGroup and
 * HolidayCalendar values. OccurrenceStartingIn turns a yearly holiday into a concrete DateRange
 * for one year. HolidayFallsOn, HolidayOn, GroupHolds, WinningBar and PeriodsOn build on it in
 * turn to pick the periods a date gets. CheckHoliday and CheckCalendar report the first rule a
 * holiday or calendar breaks, BarsAreValid and PlansFitWrites vet a save's holiday bars, and two
 * functions word a holiday's dates, translated under "HolidayText".
 */
#include "schemes/schedule/HolidayRules.h"

#include <QCoreApplication>
#include <QSet>

namespace Schedule {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("HolidayText", text);
}

// A yearly range runs across the year's end when its last day comes before its
// first in the calendar year.
bool CrossesYearEnd(const Holiday& holiday)
{
    const QDate& first = holiday.firstDate;
    const QDate& last = holiday.lastDate;
    // Example: 12-24 to 01-02 crosses (month 1 < 12); 03-01 to 03-01 does not, so a one-day yearly
    // holiday stays in its year.
    return last.month() < first.month() || (last.month() == first.month() && last.day() < first.day());
}

bool DateAccepted(const QDate& date)
{
    // An invalid date fails before its year is read.
    return date.isValid() && date.year() >= FirstYear && date.year() <= LastYear;
}

}  // namespace

QDate DayInYear(int iYear, int iMonth, int iDay)
{
    // Example: 02-29 asked for in 2027 gives 2027-02-28; in 2028 it stays 02-29.
    if (iMonth == 2 && iDay == 29 && !QDate::isLeapYear(iYear))
        iDay = 28;
    return QDate(iYear, iMonth, iDay);
}

DateRange OccurrenceStartingIn(const Holiday& holiday, int iYear)
{
    // Years before the first year get no occurrence, so a yearly holiday never reaches back before
    // it began.
    if (!holiday.bEveryYear || !holiday.firstDate.isValid() || !holiday.lastDate.isValid() ||
        iYear < holiday.firstDate.year())
        return {};
    const QDate first = DayInYear(iYear, holiday.firstDate.month(), holiday.firstDate.day());
    // Example: 12-24 to 01-02 first held in 2026, asked for 2027, gives 2027-12-24 to 2028-01-02.
    const int lastYear = CrossesYearEnd(holiday) ? iYear + 1 : iYear;
    const QDate last = DayInYear(lastYear, holiday.lastDate.month(), holiday.lastDate.day());
    return DateRange{first, last};
}

bool HolidayFallsOn(const Holiday& holiday, const QDate& date)
{
    if (!date.isValid())
        return false;
    // A dated holiday is one inclusive range, matched as it stands.
    if (!holiday.bEveryYear)
        return holiday.firstDate.isValid() && holiday.firstDate <= date && date <= holiday.lastDate;
    // The occurrence that starts this year, or the one of last year running across
    // the year's end into this one.
    return OccurrenceStartingIn(holiday, date.year()).Contains(date) ||
           OccurrenceStartingIn(holiday, date.year() - 1).Contains(date);
}

const Holiday* HolidayOn(const HolidayGroup& group, const QDate& date)
{
    // The result points into group's own list, so it lasts only as long as that list is unchanged.
    for (const Holiday& holiday : group.holidays)
        if (HolidayFallsOn(holiday, date))
            return &holiday;
    return nullptr;
}

bool GroupHolds(const HolidayGroup& group, const QDate& date)
{
    return HolidayOn(group, date) != nullptr;
}

int WinningBar(const HolidayBars& bars, const HolidayCalendar& calendar, const QDate& date)
{
    for (int i = 0; i < bars.size(); ++i) {
        // Bars whose group the calendar lacks are skipped, and the first bar in list order whose
        // group holds date wins.
        const HolidayGroup* group = calendar.FindGroup(bars.at(i).iGroupId);
        if (group && GroupHolds(*group, date))
            return i;
    }
    return -1;
}

int WeekIndexOf(const QDate& date)
{
    // dayOfWeek gives Monday 1 to Sunday 7; % 7 maps Sunday to 0 and leaves the other days as they
    // are.
    return date.dayOfWeek() % 7;
}

AlarmDefenceTime_t PeriodsOn(const AlarmDefenceWeek& week, const HolidayBars& bars,
                             const HolidayCalendar& calendar, const QDate& date)
{
    // The periods are returned by value, a copy of the bar's or the weekday's.
    const int bar = WinningBar(bars, calendar, date);
    if (bar >= 0)
        return bars.at(bar).periods;
    return week[size_t(WeekIndexOf(date))];
}

HolidayProblem CheckHoliday(const Holiday& holiday)
{
    // Checks run in a fixed order and only the first failure is reported, so a nameless holiday
    // with bad dates reports NoName.
    if (holiday.strName.trimmed().isEmpty())
        return HolidayProblem::NoName;
    if (!DateAccepted(holiday.firstDate) || !DateAccepted(holiday.lastDate))
        return HolidayProblem::BadDate;
    if (holiday.lastDate < holiday.firstDate)
        return HolidayProblem::LastBeforeFirst;
    // Inclusive count: equal first and last dates make 1 day.
    const qint64 days = holiday.firstDate.daysTo(holiday.lastDate) + 1;
    // A yearly range may fill the year, never reach into its own next occurrence.
    if (holiday.bEveryYear && holiday.lastDate >= holiday.firstDate.addYears(1))
        return HolidayProblem::LongerThanYear;
    // Example: a yearly 2026-03-01 to 2027-03-01 reaches firstDate.addYears(1) and is
    // LongerThanYear before this limit is checked; a dated 2026-01-01 to 2027-01-01 has 366 days
    // and passes.
    if (days > MaxHolidayDays)
        return HolidayProblem::LongerThanLimit;
    return HolidayProblem::None;
}

CalendarCheck CheckCalendar(const HolidayCalendar& calendar)
{
    CalendarCheck check;
    // Too many groups is reported with group left at -1, since no single group is to blame.
    if (calendar.groups.size() > HolidayCalendar::MaxHolidayGroups) {
        check.problem = CalendarProblem::TooManyGroups;
        return check;
    }
    QSet<QString> names;
    QSet<int32_t> ids;
    for (int g = 0; g < calendar.groups.size(); ++g) {
        const HolidayGroup& group = calendar.groups.at(g);
        // Set before the checks, so each early return names the group that failed.
        check.group = g;
        // Names are compared trimmed and case-folded, so " Home" and "home" clash.
        const QString name = group.strName.trimmed().toCaseFolded();
        if (name.isEmpty()) {
            check.problem = CalendarProblem::GroupWithoutName;
            return check;
        }
        if (names.contains(name)) {
            check.problem = CalendarProblem::SameGroupName;
            return check;
        }
        names.insert(name);
        // Id 0 may repeat; any other id may appear only once.
        if (group.iId != 0 && ids.contains(group.iId)) {
            check.problem = CalendarProblem::SameGroupId;
            return check;
        }
        ids.insert(group.iId);
        for (int h = 0; h < group.holidays.size(); ++h) {
            const HolidayProblem problem = CheckHoliday(group.holidays.at(h));
            if (problem != HolidayProblem::None) {
                check.problem = CalendarProblem::BadHoliday;
                check.holiday = h;
                check.holidayProblem = problem;
                return check;
            }
        }
    }
    // A fresh CalendarCheck, so success leaves group at -1 rather than at the last group checked.
    return CalendarCheck();
}

bool GroupHasDates(const HolidayGroup& group, const Holiday& holiday)
{
    for (const Holiday& held : group.holidays) {
        // A yearly and a dated holiday never count as the same, even on equal dates.
        if (held.bEveryYear != holiday.bEveryYear)
            continue;
        if (!holiday.bEveryYear) {
            if (held.firstDate == holiday.firstDate && held.lastDate == holiday.lastDate)
                return true;
            continue;
        }
        // Yearly: the same month and day, whatever year each began in.
        if (held.firstDate.month() == holiday.firstDate.month() &&
            held.firstDate.day() == holiday.firstDate.day() &&
            held.lastDate.month() == holiday.lastDate.month() && held.lastDate.day() == holiday.lastDate.day())
            return true;
    }
    return false;
}

bool BarsAreValid(const HolidayBars& bars)
{
    QSet<int32_t> groups;
    for (const HolidayBar& bar : bars) {
        // One bar per group in a scheme; a repeated group id rejects the whole set.
        if (groups.contains(bar.iGroupId))
            return false;
        groups.insert(bar.iGroupId);
        if (bar.periods.size() > AlarmDefenceTime::MaxPeriodsPerDay)
            return false;
        int previousEnd = -1;
        for (const auto& period : bar.periods) {
            // Periods must ascend with a gap between them: a start must exceed the previous end,
            // so 08:00-12:00 followed by 12:00-18:00 is rejected.
            if (period.first < AlarmDefenceTime::FirstSecond || period.second > AlarmDefenceTime::LastSecond ||
                period.first >= period.second || period.first <= previousEnd)
                return false;
            previousEnd = period.second;
        }
    }
    return true;
}

bool PlansFitWrites(const SchemeSaveRequest& request, const SchemeHolidayPlans& plans)
{
    QSet<AlarmSchemeKey> written;
    for (const SchemeWrite& write : request.writes)
        written.insert(write.key);
    // Each plan's key must be among the keys written; an empty set of plans passes, and writes
    // without plans are allowed.
    for (auto it = plans.cbegin(); it != plans.cend(); ++it)
        if (!written.contains(it.key()) || !BarsAreValid(it.value()))
            return false;
    return true;
}

QString HolidayDaysText(const Holiday& holiday)
{
    // Yearly holidays show month and day only, leaving out the year they began.
    const QString format = holiday.bEveryYear ? QStringLiteral("MM-dd") : QStringLiteral("yyyy-MM-dd");
    if (holiday.firstDate == holiday.lastDate)
        return holiday.firstDate.toString(format);
    return Tr("%1 – %2").arg(holiday.firstDate.toString(format), holiday.lastDate.toString(format));
}

QString HolidayDatesText(const Holiday& holiday)
{
    const QString dayFormat = QStringLiteral("yyyy-MM-dd");
    if (!holiday.bEveryYear) {
        if (holiday.firstDate == holiday.lastDate)
            return holiday.firstDate.toString(dayFormat);
        return Tr("%1 – %2").arg(holiday.firstDate.toString(dayFormat), holiday.lastDate.toString(dayFormat));
    }
    const QString monthDay = QStringLiteral("MM-dd");
    const QString dates = holiday.firstDate == holiday.lastDate
                              ? holiday.firstDate.toString(monthDay)
                              : Tr("%1 – %2").arg(holiday.firstDate.toString(monthDay),
                                                  holiday.lastDate.toString(monthDay));
    // The first date's year says from when the yearly holiday runs, e.g. "12-24 – 01-02 every year
    // from 2026".
    return Tr("%1 every year from %2").arg(dates).arg(holiday.firstDate.year());
}

}  // namespace Schedule
