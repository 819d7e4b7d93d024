#pragma once

#include <AlarmScheme/HolidayCalendar.h>
#include <AlarmScheme/StoredSchemes.h>
#include "schemes/model/TamsicCoreGlobal.h"

#include <QDate>
#include <QString>

#include <cstdint>

// The calendar's rules as pure functions: when a holiday falls, whether a date
// is in a group, which of a scheme's bars rules a date, and what makes a holiday,
// a group or a calendar acceptable (HolidayCalendar.h states the rules).
namespace Schedule {

// The days of one occurrence of a holiday, first <= last.
struct DateRange
{
    QDate first;
    QDate last;

    bool IsValid() const { return first.isValid() && last.isValid() && first <= last; }
    bool Contains(const QDate& date) const { return first <= date && date <= last; }
};

// Month and day in year; 29 February becomes 28 February where year has none.
TAMSIC_CORE_EXPORT QDate DayInYear(int iYear, int iMonth, int iDay);

// The occurrence of a yearly holiday that starts in year (invalid before the
// holiday's first year, or for a holiday that is not yearly or not valid). A
// range across the year's end ends in year + 1.
TAMSIC_CORE_EXPORT DateRange OccurrenceStartingIn(const Holiday& holiday, int iYear);
// Whether the holiday falls on date.
TAMSIC_CORE_EXPORT bool HolidayFallsOn(const Holiday& holiday, const QDate& date);
// The first holiday of the group (in its list order) that falls on date, or null.
TAMSIC_CORE_EXPORT const Holiday* HolidayOn(const HolidayGroup& group, const QDate& date);
TAMSIC_CORE_EXPORT bool GroupHolds(const HolidayGroup& group, const QDate& date);

// The index of the bar that rules date: the first of bars whose group the
// calendar has and holds date; -1 when none does (the weekday rules).
TAMSIC_CORE_EXPORT int WinningBar(const HolidayBars& bars, const HolidayCalendar& calendar, const QDate& date);
// The periods that apply on date: the winning bar's, else the weekday's.
TAMSIC_CORE_EXPORT AlarmDefenceTime_t PeriodsOn(const AlarmDefenceWeek& week, const HolidayBars& bars,
                                               const HolidayCalendar& calendar, const QDate& date);
// Sunday = 0 ... Saturday = 6, the week's index.
TAMSIC_CORE_EXPORT int WeekIndexOf(const QDate& date);

// Dates the calendar accepts: far enough from the ends of what QDate and the
// evaluator handle, wide enough for any real calendar.
constexpr int FirstYear = 1900;
constexpr int LastYear = 2199;

enum class HolidayProblem {
    None,
    NoName,         // the name is empty (after trimming)
    BadDate,        // a date is missing or outside FirstYear..LastYear
    LastBeforeFirst,
    LongerThanYear, // a yearly holiday that would overlap its own next year
    LongerThanLimit // a range of more than MaxHolidayDays days
};
// A dated range may cover up to this many days (a long shutdown, not a decade).
constexpr int MaxHolidayDays = 366;
TAMSIC_CORE_EXPORT HolidayProblem CheckHoliday(const Holiday& holiday);

enum class CalendarProblem {
    None,
    TooManyGroups,
    GroupWithoutName,
    SameGroupName,   // two groups of one name (compared without regard to case)
    SameGroupId,     // two groups with one id (other than 0)
    BadHoliday
};
struct CalendarCheck
{
    CalendarProblem problem = CalendarProblem::None;
    int group = -1;     // index of the group concerned
    int holiday = -1;   // index of the holiday concerned (BadHoliday)
    HolidayProblem holidayProblem = HolidayProblem::None;
};
TAMSIC_CORE_EXPORT CalendarCheck CheckCalendar(const HolidayCalendar& calendar);

// Whether the group already has a holiday with the same dates and repetition
// (names aside): what an import leaves out as a duplicate.
TAMSIC_CORE_EXPORT bool GroupHasDates(const HolidayGroup& group, const Holiday& holiday);

// A scheme's bars are acceptable when each group appears once and each bar keeps
// the rules of a day (at most six periods, 0 <= start < end <= 86399, ascending,
// apart). Bars of unknown groups are allowed: they never apply.
TAMSIC_CORE_EXPORT bool BarsAreValid(const HolidayBars& bars);

// Whether a save may carry these bars: bars travel with their scheme's write,
// whose revision guards both, so each plan is of a scheme the request writes,
// and each keeps the rules above.
TAMSIC_CORE_EXPORT bool PlansFitWrites(const SchemeSaveRequest& request, const SchemeHolidayPlans& plans);

// "every year"-aware words for a holiday's dates, for lists and previews:
// "25 Dec 2026", "24 Dec 2026 – 2 Jan 2027", "25 Dec, every year". Translated
// with the context "HolidayText".
TAMSIC_CORE_EXPORT QString HolidayDatesText(const Holiday& holiday);
// The days alone, for a list with a column of its own for the repetition:
// "2026-12-25", "12-24 – 01-02" for a yearly range.
TAMSIC_CORE_EXPORT QString HolidayDaysText(const Holiday& holiday);

}  // namespace Schedule
