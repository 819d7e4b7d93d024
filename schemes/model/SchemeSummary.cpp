/*
 * Turns days, weeks and whole schemes into translated phrases for operators. TimeText and DayName
 * are the building blocks, and DayText joins one day's periods. WeekText groups days with equal
 * periods and names each group's days through DaysText. EveryDayText and SpokenDayText describe
 * single days, and SchemeText combines arming, the week, outputs and notification. Day indices are
 * 0 = Sunday in the data and are reordered Monday first through kMondayFirst only for display.
 */
#include "schemes/model/SchemeSummary.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVector>

namespace SchemeSummary {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("SchemeSummary", text);
}

// The week as operators read it: Monday first.
constexpr int kMondayFirst[] = {1, 2, 3, 4, 5, 6, 0};

// Pads to two digits with zeros, so 8 becomes "08". Values above 99 keep all their digits.
QString Two(int iValue)
{
    return QStringLiteral("%1").arg(iValue, 2, 10, QLatin1Char('0'));
}

// "Mon–Fri" for a run of three or more days, "Sat, Sun" for two.
QString DaysText(const QVector<int>& positions)
{
    // Positions arrive in ascending display order, and each pass takes the run of consecutive
    // positions from i to j. For example, {0,1,2,3,4} gives "Mon–Fri", {5,6} gives "Sat, Sun" and
    // {0,2} gives "Mon, Wed". A run never wraps from Sunday to Monday.
    QStringList parts;
    for (int i = 0; i < positions.size();) {
        int j = i;
        while (j + 1 < positions.size() && positions.at(j + 1) == positions.at(j) + 1)
            ++j;
        const QString first = DayName(kMondayFirst[positions.at(i)]);
        if (j - i >= 2)
            parts << first + QChar(0x2013) + DayName(kMondayFirst[positions.at(j)]);
        else
            for (int k = i; k <= j; ++k)
                parts << DayName(kMondayFirst[positions.at(k)]);
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace

QString DayName(int iDay)
{
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("SchemeSummary", "Sun"), QT_TRANSLATE_NOOP("SchemeSummary", "Mon"),
        QT_TRANSLATE_NOOP("SchemeSummary", "Tue"), QT_TRANSLATE_NOOP("SchemeSummary", "Wed"),
        QT_TRANSLATE_NOOP("SchemeSummary", "Thu"), QT_TRANSLATE_NOOP("SchemeSummary", "Fri"),
        QT_TRANSLATE_NOOP("SchemeSummary", "Sat"),
    };
    // An index outside 0–6 gives an empty string rather than reading past the table.
    return iDay >= 0 && iDay < 7 ? Tr(names[iDay]) : QString();
}

QString TimeText(int iSecond)
{
    // Any second at or past LastSecond reads "24:00", so the end of an all-day period never rolls
    // over to "00:00".
    if (iSecond >= AlarmDefenceTime::LastSecond)
        return QStringLiteral("24:00");
    const int hours = iSecond / 3600;
    // For 30630, hours are 8, 30630/60 = 510 and 510 % 60 = 30 minutes, and the seconds are 30,
    // giving "08:30:30". For 30600 the seconds are zero and the text is "08:30".
    const int minutes = iSecond / 60 % 60;
    const int seconds = iSecond % 60;
    QString text = Two(hours) + QLatin1Char(':') + Two(minutes);
    if (seconds != 0)
        text += QLatin1Char(':') + Two(seconds);
    return text;
}

QString DayText(const AlarmDefenceTime_t& periods)
{
    if (periods.isEmpty())
        return Tr("not armed");
    QStringList parts;
    for (const QPair<int, int>& period : periods)
        parts << TimeText(period.first) + QChar(0x2013) + TimeText(period.second);
    return parts.join(QStringLiteral(", "));
}

QString WeekText(const AlarmDefenceWeek& week)
{
    if (week == AlarmDefenceTime::WholeWeek())
        return Tr("all week");
    // Groups of days with the same periods, in the order their first day comes.
    QVector<AlarmDefenceTime_t> groups;
    QVector<QVector<int>> members;
    // indexOf compares whole period lists, with at most seven linear lookups. Groups keep the
    // order of their first day, so Mon–Fri 08–18 with Sat and Sun empty gives the Monday group
    // first. Positions go into each group in ascending order, which DaysText needs.
    for (int position = 0; position < 7; ++position) {
        const AlarmDefenceTime_t& day = week[size_t(kMondayFirst[position])];
        const int group = groups.indexOf(day);
        if (group < 0) {
            groups << day;
            members << QVector<int>{position};
        } else {
            members[group] << position;
        }
    }
    QStringList parts;
    for (int group = 0; group < groups.size(); ++group)
        parts << DaysText(members.at(group)) + QLatin1Char(' ') + DayText(groups.at(group));
    return parts.join(QStringLiteral("; "));
}

QString EveryDayText(const AlarmDefenceWeek& week)
{
    QStringList parts;
    // Unlike WeekText, there is no grouping and no "all week" shortcut.
    for (int day : kMondayFirst)
        parts << DayName(day) + QLatin1Char(' ') + DayText(week[size_t(day)]);
    return parts.join(QStringLiteral("; "));
}

QString LongDayName(int iDay)
{
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("SchemeSummary", "Sunday"),   QT_TRANSLATE_NOOP("SchemeSummary", "Monday"),
        QT_TRANSLATE_NOOP("SchemeSummary", "Tuesday"),  QT_TRANSLATE_NOOP("SchemeSummary", "Wednesday"),
        QT_TRANSLATE_NOOP("SchemeSummary", "Thursday"), QT_TRANSLATE_NOOP("SchemeSummary", "Friday"),
        QT_TRANSLATE_NOOP("SchemeSummary", "Saturday"),
    };
    return iDay >= 0 && iDay < 7 ? Tr(names[iDay]) : QString();
}

QString SpokenDayText(int iDay, const AlarmDefenceTime_t& periods)
{
    const QString day = LongDayName(iDay);
    if (periods.isEmpty())
        return Tr("%1: not armed").arg(day);
    // Only a single period starting at 0 and reaching LastSecond or beyond counts as all day.
    if (periods.size() == 1 && periods.first().first == 0 &&
        periods.first().second >= AlarmDefenceTime::LastSecond)
        return Tr("%1: armed all day").arg(day);
    QStringList spans;
    for (const QPair<int, int>& period : periods)
        spans << Tr("%1 to %2").arg(TimeText(period.first), TimeText(period.second));
    // periods is not empty here, so spans has at least one entry. One span is used as is, while
    // three give "A, B and C".
    const QString last = spans.takeLast();
    const QString joined =
        spans.isEmpty() ? last : Tr("%1 and %2").arg(spans.join(QStringLiteral(", ")), last);
    return Tr("%1: armed %2").arg(day, joined);
}

QString SchemeText(const AlarmInfo& info)
{
    QStringList parts;
    parts << (info.bOpen ? Tr("armed") : Tr("not armed"));
    parts << WeekText(info.defenceTimes);
    const int outputs = info.alarmOutLinks.size();
    if (outputs == 0)
        parts << Tr("no alarm outputs");
    else
        parts << QCoreApplication::translate("SchemeSummary", "%n alarm output(s)", nullptr, outputs);
    QStringList notify;
    if (info.bOpenSound)
        notify << Tr("sound");
    if (info.bSendEmail)
        notify << Tr("mail");
    // Sound is listed before mail, and "no sound or mail" appears when neither flag is set.
    parts << (notify.isEmpty() ? Tr("no sound or mail") : notify.join(QStringLiteral(", ")));
    return parts.join(QStringLiteral("; "));
}

}  // namespace SchemeSummary
