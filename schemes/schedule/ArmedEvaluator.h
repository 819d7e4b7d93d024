#pragma once

#include <AlarmScheme/HolidayCalendar.h>
#include "schemes/model/TamsicCoreGlobal.h"
#include "schemes/schedule/ZoneClock.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTimeZone>
#include <QVector>

#include <cstdint>
#include <memory>

// "Armed now?": a scheme's week and holiday bars, read with the site's holiday
// calendar on the wall clock of a time zone (ZoneClock.h states how the hour
// that does not exist and the hour that happens twice are read).
//
// - A period (start, end) of a day is armed from its start second up to, not
//   including, its end second: 08:00-18:00 is armed at 17:59:59, not at 18:00.
//   The day's last second, 86399, stands for the end of the day: a period
//   ending there is armed through 23:59:59 up to midnight.
// - The periods of a date are those of the scheme's first bar whose group holds
//   the date, else those of its weekday (HolidayCalendar.h).
// - Whether the event is armed at all (AlarmInfo::bOpen) is the caller's
//   business: these functions read the periods only.
// - The next change is the first moment after the one asked about at which the
//   answer differs. There is none ("never") when the answer stays the same
//   through the horizon: the calendar's last dated holiday (or the first year of
//   its last yearly one) and 28 years more, after which the week and the yearly
//   holidays only repeat.
namespace Schedule {

struct TAMSIC_CORE_EXPORT ArmedState
{
    bool bArmed = false;
    bool bChanges = false;         // false: the answer never changes
    int64_t nextChangeUtc = 0;     // seconds since the epoch
    int nextChangeOffset = 0;      // the zone's offset from UTC at the change
    QString strHolidayNow;         // the holiday whose bar rules now, if one does
    QString strNextHoliday;        // the holiday whose bar rules the change's date, if one does

    // The next change on the zone's clock; invalid when there is none.
    QDateTime NextChange(const QTimeZone& zone) const;
    // The date and time the zone's clock shows at the next change.
    QDate NextChangeDate() const;
    int NextChangeSecond() const;
    // "yyyy-MM-ddTHH:mm" on the zone's clock, or "never".
    QString NextChangeText() const;
};

// Evaluates schemes at one moment: the calendar's days are laid out once, so
// that each scheme costs a few lookups. Not thread-safe; keep one per thread.
class TAMSIC_CORE_EXPORT ArmedEvaluator
{
public:
    ArmedEvaluator(const HolidayCalendar& calendar, const QTimeZone& zone, const QDateTime& at);
    ~ArmedEvaluator();
    ArmedEvaluator(const ArmedEvaluator&) = delete;
    ArmedEvaluator& operator=(const ArmedEvaluator&) = delete;

    ArmedState Evaluate(const AlarmDefenceWeek& week, const HolidayBars& bars = HolidayBars()) const;

    // The moment of a local date and time of zone, by the clock-change rule: a
    // time in the hour that does not exist is the moment the clocks jump; a time
    // that happens twice is its first pass.
    static QDateTime ResolveLocal(const QDate& date, const QTime& time, const QTimeZone& zone);

    int64_t AtUtc() const { return m_atUtc; }
    const QTimeZone& Zone() const { return m_clock->Zone(); }
    // The wall clock now, by the rule (standing still in a repeated hour's second pass).
    QDate LocalDate() const;
    int LocalSecond() const;

private:
    struct Span
    {
        int begin;
        int end;  // exclusive; 86400 for the end of the day
    };
    struct Plan;
    struct SchemeView;

    static void MergeInto(const AlarmDefenceTime_t& periods, Plan& plan);
    int PlanStateAt(const SchemeView& scheme, int64_t dayIndex, int iSecond, const Plan** plan) const;
    const Plan& PlanOfDay(const SchemeView& scheme, int64_t dayIndex, int* winningBar) const;
    int64_t NextCandidateDay(const SchemeView& scheme, int64_t fromDay, bool bArmed) const;
    QString HolidayName(int iGroupPosition, int64_t dayIndex) const;
    void LayOutDays(const HolidayCalendar& calendar);

    HolidayCalendar m_calendar;
    QHash<int32_t, int> m_groupPosition;  // group id -> index in the calendar
    std::unique_ptr<ZoneClock> m_clock;
    int64_t m_atUtc = 0;
    int64_t m_wall = 0;
    int64_t m_firstJulianDay = 0;  // day index 0
    int m_firstSecond = 0;
    int64_t m_days = 0;            // the horizon, in days from day index 0
    QVector<uint32_t> m_dayGroups; // by day index: bit g when group g holds the day
    // By group position: for each day index, the first day index at or after it
    // that the group holds (m_days when none).
    QVector<QVector<int32_t>> m_nextDayOf;
    // Holiday names by day index and group position, as looked up.
    mutable QHash<int64_t, QString> m_holidayNames;
};

}  // namespace Schedule
