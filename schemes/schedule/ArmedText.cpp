/*
 * Words an ArmedState as the event page's one-line "armed now" text, translated under the context
 * "ArmedText". ArmedNowLine evaluates a scheme at now with ArmedEvaluator and passes the result to
 * ArmedNowText. ArmedNowText uses ChangeTimeText to say when the change comes, counted from
 * today's date.
 */
#include "schemes/schedule/ArmedText.h"

#include <QCoreApplication>

namespace Schedule {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("ArmedText", text);
}

QString WeekdayName(int iDayOfWeek)
{
    switch (iDayOfWeek) {
    case 1: return Tr("Monday");
    case 2: return Tr("Tuesday");
    case 3: return Tr("Wednesday");
    case 4: return Tr("Thursday");
    case 5: return Tr("Friday");
    case 6: return Tr("Saturday");
    // QDate::dayOfWeek numbers Monday 1 to Sunday 7, so 7, and any other value, lands here.
    default: return Tr("Sunday");
    }
}

QString ClockText(int iSecond)
{
    return QStringLiteral("%1:%2").arg(iSecond / 3600, 2, 10, QLatin1Char('0')).arg(iSecond / 60 % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString ChangeTimeText(const QDate& nowDate, const QDate& changeDate, int iChangeSecond)
{
    // Counts calendar days; nowDate must be on the same zone's clock as changeDate for the count
    // to mean today, tomorrow and so on.
    const qint64 days = nowDate.daysTo(changeDate);
    const QString clock = ClockText(iChangeSecond);
    if (days == 0)
        return clock;
    // A change at second 0 of the next day is the end of today, shown as midnight rather than
    // tomorrow 00:00.
    if (days == 1 && iChangeSecond == 0)
        return Tr("midnight");
    if (days == 1)
        return Tr("tomorrow %1").arg(clock);
    // Two to six days ahead a weekday name is unambiguous; past dates and those a week or more out
    // get the full date.
    if (days > 1 && days < 7)
        return Tr("%1 %2").arg(WeekdayName(changeDate.dayOfWeek()), clock);
    return Tr("%1 %2").arg(changeDate.toString(QStringLiteral("yyyy-MM-dd")), clock);
}

QString ArmedNowText(const ArmedState& state, const QDateTime& now, bool bEventOn)
{
    if (!bEventOn)
        return Tr("Not armed: the event is switched off");
    QString text;
    if (!state.bChanges) {
        text = state.bArmed ? Tr("Armed at all times") : Tr("Not armed at any time");
    } else {
        QString when = ChangeTimeText(now.date(), state.NextChangeDate(), state.NextChangeSecond());
        if (!state.strNextHoliday.isEmpty())
            when = Tr("%1 (%2)").arg(when, state.strNextHoliday);
        text = state.bArmed ? Tr("Armed now, until %1").arg(when) : Tr("Not armed until %1").arg(when);
    }
    // The holiday ruling now is appended last, after the "until" part.
    if (!state.strHolidayNow.isEmpty())
        text = Tr("%1 (holiday plan: %2)").arg(text, state.strHolidayNow);
    return text;
}

QString ArmedNowLine(const AlarmInfo& record, const HolidayBars& bars, const HolidayCalendar& calendar,
                     const QTimeZone& zone, const QDateTime& now)
{
    const ArmedEvaluator evaluator(calendar, zone, now);
    // now is converted to the zone so that its date is the zone's date, the same clock
    // NextChangeDate reads.
    return ArmedNowText(evaluator.Evaluate(record.defenceTimes, bars), now.toTimeZone(zone), record.bOpen);
}

}  // namespace Schedule
