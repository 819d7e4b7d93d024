#pragma once

#include <AlarmScheme/HolidayCalendar.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

// Weeks, holiday bars and a small site calendar written the way people say
// them, for the schedule tests.
namespace ScheduleFixture {

// "08:00-18:00,20:00-24:00" (24:00 is the day's last second), "all" (the whole
// day) or "none".
inline AlarmDefenceTime_t Periods(const QString& pattern)
{
    AlarmDefenceTime_t periods;
    if (pattern == QLatin1String("none"))
        return periods;
    if (pattern == QLatin1String("all"))
        return AlarmDefenceTime::WholeDay();
    const auto seconds = [](const QString& text) {
        if (text == QLatin1String("24:00"))
            return AlarmDefenceTime::LastSecond;
        const QTime time = QTime::fromString(text, text.count(QLatin1Char(':')) == 2 ? QStringLiteral("HH:mm:ss")
                                                                                     : QStringLiteral("HH:mm"));
        return time.msecsSinceStartOfDay() / 1000;
    };
    for (const QString& period : pattern.split(QLatin1Char(','))) {
        const QStringList ends = period.split(QLatin1Char('-'));
        periods.append(qMakePair(seconds(ends.value(0)), seconds(ends.value(1))));
    }
    return periods;
}

// Named weeks: "office" Mon-Fri 08:00-18:00; "allday"; "never"; "weekend" Sat
// and Sun all day; "night" 00:00-06:00 and 22:00-24:00 daily; or "daily P" with
// the periods P every day.
inline AlarmDefenceWeek Week(const QString& name)
{
    AlarmDefenceWeek week;
    if (name == QLatin1String("office")) {
        for (int d = 1; d <= 5; ++d)
            week[size_t(d)] = Periods(QStringLiteral("08:00-18:00"));
    } else if (name == QLatin1String("allday")) {
        week = AlarmDefenceTime::WholeWeek();
    } else if (name == QLatin1String("weekend")) {
        week[0] = week[6] = AlarmDefenceTime::WholeDay();
    } else if (name == QLatin1String("night")) {
        week.fill(Periods(QStringLiteral("00:00-06:00,22:00-24:00")));
    } else if (name.startsWith(QLatin1String("daily "))) {
        week.fill(Periods(name.mid(6)));
    }
    return week;
}

// "1:none;2:10:00-12:00": bars in list order, group id before the first colon.
inline HolidayBars Bars(const QString& pattern)
{
    HolidayBars bars;
    if (pattern.isEmpty())
        return bars;
    for (const QString& entry : pattern.split(QLatin1Char(';'))) {
        const int colon = entry.indexOf(QLatin1Char(':'));
        bars.append(HolidayBar{entry.left(colon).toInt(), Periods(entry.mid(colon + 1))});
    }
    return bars;
}

inline Holiday Day(const QString& name, const QDate& first, const QDate& last, bool bEveryYear)
{
    Holiday holiday;
    holiday.strName = name;
    holiday.firstDate = first;
    holiday.lastDate = last;
    holiday.bEveryYear = bEveryYear;
    return holiday;
}

// Group 1 "Public holidays": New Year (1 Jan), Christmas (25-26 Dec) and Leap
// Day (29 Feb) every year from 2024, and a dated spring festival in 2027.
// Group 2 "Plant shutdown": the winter shutdown 24 Dec 2026 - 2 Jan 2027, and a
// summer shutdown 3-14 Aug every year from 2026. Group 3 "Unused" is used by no
// scheme of the tests.
inline HolidayCalendar SiteCalendar()
{
    HolidayCalendar calendar;
    HolidayGroup publicHolidays;
    publicHolidays.iId = 1;
    publicHolidays.strName = QStringLiteral("Public holidays");
    publicHolidays.holidays = {
        Day(QStringLiteral("New Year"), QDate(2024, 1, 1), QDate(2024, 1, 1), true),
        Day(QStringLiteral("Christmas"), QDate(2024, 12, 25), QDate(2024, 12, 26), true),
        Day(QStringLiteral("Leap Day"), QDate(2024, 2, 29), QDate(2024, 2, 29), true),
        Day(QStringLiteral("Spring Festival"), QDate(2027, 2, 6), QDate(2027, 2, 12), false),
    };
    HolidayGroup shutdown;
    shutdown.iId = 2;
    shutdown.strName = QStringLiteral("Plant shutdown");
    shutdown.holidays = {
        Day(QStringLiteral("Winter shutdown"), QDate(2026, 12, 24), QDate(2027, 1, 2), false),
        Day(QStringLiteral("Summer shutdown"), QDate(2026, 8, 3), QDate(2026, 8, 14), true),
    };
    HolidayGroup unused;
    unused.iId = 3;
    unused.strName = QStringLiteral("Unused");
    unused.holidays = {Day(QStringLiteral("Open day"), QDate(2026, 6, 1), QDate(2026, 6, 1), true)};
    calendar.groups = {publicHolidays, shutdown, unused};
    return calendar;
}

}  // namespace ScheduleFixture
