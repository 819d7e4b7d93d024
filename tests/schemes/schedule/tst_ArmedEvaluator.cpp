// "Armed at": weeks and holiday bars read with the site calendar on a zone's
// wall clock, clock changes included; and the page's line in words.
#include "schemes/schedule/ArmedEvaluator.h"
#include "schemes/schedule/ArmedText.h"
#include "schemes/schedule/HolidayRules.h"
#include "tests/support/ScheduleFixture.h"

#include <QtTest>

using namespace Schedule;
using namespace ScheduleFixture;

Q_DECLARE_METATYPE(Holiday)

class TestArmedEvaluator : public QObject
{
    Q_OBJECT

private slots:
    void evaluates_data();
    void evaluates();
    void resolvesLocalTimes_data();
    void resolvesLocalTimes();
    void holidayFallsOn_data();
    void holidayFallsOn();
    void checksHolidays_data();
    void checksHolidays();
    void checksCalendars();
    void armedNowText_data();
    void armedNowText();
};

namespace {

// Text ending in 'Z' is read as UTC; anything else is a local wall time resolved in the zone by
// ResolveLocal, which handles missing and repeated hours as resolvesLocalTimes shows.
QDateTime Moment(const QString& text, const QTimeZone& zone)
{
    if (text.endsWith(QLatin1Char('Z'))) {
        QDateTime utc = QDateTime::fromString(text.chopped(1), Qt::ISODate);
        utc.setTimeSpec(Qt::UTC);
        return utc;
    }
    const QDateTime local = QDateTime::fromString(text, Qt::ISODate);
    return ArmedEvaluator::ResolveLocal(local.date(), local.time(), zone);
}

// Formats seconds since the epoch as UTC to the minute with a trailing 'Z'.
QString UtcText(int64_t utc)
{
    return QDateTime::fromSecsSinceEpoch(utc, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm")) +
           QLatin1Char('Z');
}

}  // namespace

// A row gives the zone, the moment, the week plan, the holiday bars, the expected state and next
// change, and the holiday names; nextUtc is checked only when not empty.
void TestArmedEvaluator::evaluates_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("week");
    QTest::addColumn<QString>("bars");
    QTest::addColumn<bool>("armed");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("holidayNow");
    QTest::addColumn<QString>("nextHoliday");
    QTest::addColumn<QString>("nextUtc");  // checked when given

    const QString berlin = QStringLiteral("Europe/Berlin");
    const QString shanghai = QStringLiteral("Asia/Shanghai");
    const auto row = [&](const char* name, const QString& zone, const char* at, const char* week, const char* bars,
                         bool armed, const char* next, const char* holidayNow = "", const char* nextHoliday = "",
                         const char* nextUtc = "") {
        QTest::newRow(name) << zone << QString::fromLatin1(at) << QString::fromLatin1(week)
                            << QString::fromLatin1(bars) << armed << QString::fromLatin1(next)
                            << QString::fromLatin1(holidayNow) << QString::fromLatin1(nextHoliday)
                            << QString::fromLatin1(nextUtc);
    };

    // The week alone.
    row("weekday period", berlin, "2026-12-16T10:00", "office", "", true, "2026-12-16T18:00");
    // A period's end is exclusive: at exactly 18:00 the office week is no longer armed.
    row("a period's end is not armed", berlin, "2026-12-16T18:00", "office", "", false, "2026-12-17T08:00");
    row("Friday evening to Monday", berlin, "2026-12-18T19:00", "office", "", false, "2026-12-21T08:00");
    row("Sunday to Monday", berlin, "2026-12-20T12:00", "weekend", "", true, "2026-12-21T00:00");
    row("Monday to Saturday", berlin, "2026-12-21T10:00", "weekend", "", false, "2026-12-26T00:00");
    // "never" stands for a state that does not change.
    row("armed all week", berlin, "2026-12-16T10:00", "allday", "", true, "never");
    row("never armed", berlin, "2026-12-16T10:00", "never", "", false, "never");
    // A period ending at 86399 runs on into the next day's period, so there is no change at
    // midnight and the next one is at 06:00.
    row("86399 runs into the next day", berlin, "2026-12-16T23:59", "night", "", true, "2026-12-17T06:00");
    // Here the next day starts at 08:00, so 86399 is an end at midnight, 24:00.
    row("86399 ends at midnight", berlin, "2026-12-16T23:59", "daily 08:00-24:00", "", true, "2026-12-17T00:00");

    // Holiday bars.
    row("unused group leaves the week", berlin, "2026-12-25T10:00", "office", "", true, "2026-12-25T18:00");
    // A bar whose group has a holiday today replaces the weekday with the bar's plan; "none"
    // leaves the day unarmed until Monday's 08:00.
    row("holiday plan replaces the weekday", berlin, "2026-12-25T10:00", "office", "1:none", false,
        "2026-12-28T08:00", "Christmas");
    // On the day before, the next change is the holiday's start at midnight, and the holiday is
    // named as the next one.
    row("holiday brings the change", berlin, "2026-12-24T12:00", "allday", "1:none", true, "2026-12-25T00:00", "",
        "Christmas");
    // A holiday plan can carry its own periods; at 08:30 the next change is the plan's 09:00
    // start.
    row("holiday plan with periods", berlin, "2026-12-25T08:30", "office", "1:09:00-12:00", false,
        "2026-12-25T09:00", "Christmas", "Christmas");
    row("range across 31 December", berlin, "2026-12-31T10:00", "office", "2:none", false, "2027-01-04T08:00",
        "Winter shutdown");
    row("range across 31 December, its last day", berlin, "2027-01-02T12:00", "allday", "2:none", false,
        "2027-01-03T00:00", "Winter shutdown");
    // Where groups overlap, the first bar listed decides the plan; swapping the bars in the next
    // row changes both the state and the next change.
    row("overlapping groups: first listed wins", berlin, "2026-12-25T11:00", "office", "2:10:00-12:00;1:none", true,
        "2026-12-25T12:00", "Winter shutdown", "Winter shutdown");
    row("overlapping groups: other order", berlin, "2026-12-25T11:00", "office", "1:none;2:10:00-12:00", false,
        "2026-12-27T10:00", "Christmas", "Winter shutdown");
    // A yearly 29 February falls on 28 February in years without one.
    row("yearly 29 February, non-leap year", berlin, "2027-02-28T12:00", "allday", "1:none", false,
        "2027-03-01T00:00", "Leap Day");
    row("yearly 29 February, leap year", berlin, "2028-02-28T12:00", "allday", "1:none", true, "2028-02-29T00:00",
        "", "Leap Day");
    // A yearly holiday does not apply before its first year, so the first occurrence after
    // 2025-08-04 comes in 2026.
    row("yearly holiday before its first year", berlin, "2025-08-04T12:00", "allday", "2:none", true,
        "2026-08-03T00:00", "", "Summer shutdown");
    row("dated holiday does not repeat", berlin, "2028-02-08T12:00", "allday", "1:none", true, "2028-02-29T00:00",
        "", "Leap Day");
    // A bar for a group the calendar lacks is ignored, and the week alone applies.
    row("bar of a group the calendar lacks", berlin, "2026-12-25T10:00", "office", "9:none", true,
        "2026-12-25T18:00");

    // Clocks forward: 2027-03-28, 02:00 -> 03:00 in Berlin.
    row("spring: boundary in the gap acts at 03:00", berlin, "2027-03-28T01:00", "daily 02:30-06:00", "", false,
        "2027-03-28T03:00", "", "", "2027-03-28T01:00Z");
    row("spring: period ending in the gap", berlin, "2027-03-28T01:00", "daily 00:00-02:30", "", true,
        "2027-03-28T03:00");
    // A period that lies wholly in the missing hour never happens that day; the next change is the
    // next day's 02:15.
    row("spring: period wholly in the gap", berlin, "2027-03-28T01:00", "daily 02:15-02:45", "", false,
        "2027-03-29T02:15");
    // A moment given as 02:30 resolves to the jump itself, when the 02:30 period has already
    // begun.
    row("spring: a missing time is 03:00", berlin, "2027-03-28T02:30", "daily 02:30-06:00", "", true,
        "2027-03-28T06:00");
    // Clocks back: 2026-10-25, 03:00 -> 02:00 in Berlin.
    row("autumn: boundary on the first pass", berlin, "2026-10-25T01:00", "daily 02:30-06:00", "", false,
        "2026-10-25T02:30", "", "", "2026-10-25T00:30Z");
    row("autumn: a repeated time is its first pass", berlin, "2026-10-25T02:10", "daily 00:00-02:30", "", true,
        "2026-10-25T02:30", "", "", "2026-10-25T00:30Z");
    // 01:10Z is 02:10 on the second pass. Boundaries in the repeated hour have already acted, so
    // the state holds until the next day rather than switching again at 02:30.
    row("autumn: second pass stands still (off)", berlin, "2026-10-25T01:10Z", "daily 00:00-02:30", "", false,
        "2026-10-26T00:00");
    // On the second pass the armed state holds until 06:00 standard time, 05:00Z.
    row("autumn: second pass stands still (on)", berlin, "2026-10-25T01:10Z", "daily 02:30-06:00", "", true,
        "2026-10-25T06:00", "", "", "2026-10-25T05:00Z");
    // The same days where the clocks never change.
    row("no clock change in spring", shanghai, "2027-03-28T01:00", "daily 02:30-06:00", "", false,
        "2027-03-28T02:30", "", "", "2027-03-27T18:30Z");
    row("no clock change in autumn", shanghai, "2026-10-25T02:10", "daily 00:00-02:30", "", true,
        "2026-10-25T02:30");
}

// Evaluate returns the armed state, the next change as text and as UTC seconds, and the holiday in
// force now and at the next change. Whenever there is a next change, converting it back to the
// zone must give the same wall time as the text.
void TestArmedEvaluator::evaluates()
{
    QFETCH(QString, zone);
    QFETCH(QString, at);
    QFETCH(QString, week);
    QFETCH(QString, bars);
    QFETCH(bool, armed);
    QFETCH(QString, next);
    QFETCH(QString, holidayNow);
    QFETCH(QString, nextHoliday);
    QFETCH(QString, nextUtc);

    const QTimeZone timeZone(zone.toUtf8());
    QVERIFY(timeZone.isValid());
    const ArmedEvaluator evaluator(SiteCalendar(), timeZone, Moment(at, timeZone));
    const ArmedState state = evaluator.Evaluate(Week(week), Bars(bars));
    QCOMPARE(state.bArmed, armed);
    QCOMPARE(state.NextChangeText(), next);
    QCOMPARE(state.strHolidayNow, holidayNow);
    QCOMPARE(state.strNextHoliday, nextHoliday);
    if (!nextUtc.isEmpty())
        QCOMPARE(UtcText(state.nextChangeUtc), nextUtc);
    if (state.bChanges)
        QCOMPARE(state.NextChange(timeZone).toString(QStringLiteral("yyyy-MM-ddTHH:mm")), next);
}

// A missing time resolves to the instant of the jump, and a repeated time to its first pass; after
// the repeated hour, ordinary standard-time offsets apply.
void TestArmedEvaluator::resolvesLocalTimes_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("utc");
    QTest::newRow("ordinary") << "Europe/Berlin" << "2026-12-16T10:00" << "2026-12-16T09:00Z";
    QTest::newRow("missing hour: when clocks jump") << "Europe/Berlin" << "2027-03-28T02:30" << "2027-03-28T01:00Z";
    QTest::newRow("repeated hour: first pass") << "Europe/Berlin" << "2026-10-25T02:30" << "2026-10-25T00:30Z";
    QTest::newRow("after the repeated hour") << "Europe/Berlin" << "2026-10-25T03:00" << "2026-10-25T02:00Z";
    QTest::newRow("no clock change") << "Asia/Shanghai" << "2027-03-28T02:30" << "2027-03-27T18:30Z";
}

void TestArmedEvaluator::resolvesLocalTimes()
{
    QFETCH(QString, zone);
    QFETCH(QString, local);
    QFETCH(QString, utc);
    const QDateTime at = Moment(local, QTimeZone(zone.toUtf8()));
    QCOMPARE(UtcText(at.toSecsSinceEpoch()), utc);
}

// Day builds a holiday from a name, first and last date and a yearly flag. A dated range covers
// only its own dates, while a yearly range repeats from its first year on, across year ends, but
// not before.
void TestArmedEvaluator::holidayFallsOn_data()
{
    QTest::addColumn<Holiday>("holiday");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("falls");
    const Holiday winter = Day(QStringLiteral("w"), QDate(2026, 12, 24), QDate(2027, 1, 2), false);
    const Holiday yearlyWinter = Day(QStringLiteral("w"), QDate(2026, 12, 24), QDate(2027, 1, 2), true);
    const Holiday leap = Day(QStringLiteral("l"), QDate(2024, 2, 29), QDate(2024, 2, 29), true);
    const Holiday leapToMarch = Day(QStringLiteral("l"), QDate(2024, 2, 29), QDate(2024, 3, 1), true);
    QTest::newRow("dated range, first day") << winter << QDate(2026, 12, 24) << true;
    QTest::newRow("dated range, 1 January") << winter << QDate(2027, 1, 1) << true;
    QTest::newRow("dated range, after") << winter << QDate(2027, 1, 3) << false;
    QTest::newRow("dated range, a year later") << winter << QDate(2027, 12, 25) << false;
    QTest::newRow("yearly range, next year's December") << yearlyWinter << QDate(2027, 12, 31) << true;
    QTest::newRow("yearly range, next year's January") << yearlyWinter << QDate(2028, 1, 2) << true;
    QTest::newRow("yearly range, before its first year") << yearlyWinter << QDate(2026, 1, 1) << false;
    QTest::newRow("yearly range, the gap") << yearlyWinter << QDate(2027, 1, 3) << false;
    QTest::newRow("29 Feb in a leap year") << leap << QDate(2028, 2, 29) << true;
    // In a leap year the yearly 29 February is just that day; 28 February stays ordinary.
    QTest::newRow("29 Feb: 28 Feb of a leap year") << leap << QDate(2028, 2, 28) << false;
    QTest::newRow("29 Feb: 28 Feb of other years") << leap << QDate(2027, 2, 28) << true;
    QTest::newRow("29 Feb to 1 Mar, other years") << leapToMarch << QDate(2027, 3, 1) << true;
    // In other years the range from 29 February to 1 March starts on 28 February and still
    // includes 1 March.
    QTest::newRow("29 Feb to 1 Mar, 28 Feb") << leapToMarch << QDate(2027, 2, 28) << true;
    // 2100 is no leap year under the Gregorian century rule, so 28 February stands in for 29
    // February.
    QTest::newRow("29 Feb century year 2100") << leap << QDate(2100, 2, 28) << true;
}

void TestArmedEvaluator::holidayFallsOn()
{
    QFETCH(Holiday, holiday);
    QFETCH(QDate, date);
    QFETCH(bool, falls);
    QCOMPARE(HolidayFallsOn(holiday, date), falls);
}

// Each row pairs a holiday with the one problem CheckHoliday must report.
void TestArmedEvaluator::checksHolidays_data()
{
    QTest::addColumn<Holiday>("holiday");
    QTest::addColumn<int>("problem");
    const auto problem = [](HolidayProblem p) { return int(p); };
    QTest::newRow("one day") << Day(QStringLiteral("a"), QDate(2026, 5, 1), QDate(2026, 5, 1), false)
                             << problem(HolidayProblem::None);
    // A name made only of blanks counts as no name.
    QTest::newRow("no name") << Day(QStringLiteral("  "), QDate(2026, 5, 1), QDate(2026, 5, 1), false)
                             << problem(HolidayProblem::NoName);
    QTest::newRow("missing date") << Day(QStringLiteral("a"), QDate(), QDate(2026, 5, 1), false)
                                  << problem(HolidayProblem::BadDate);
    QTest::newRow("last before first") << Day(QStringLiteral("a"), QDate(2026, 5, 2), QDate(2026, 5, 1), false)
                                       << problem(HolidayProblem::LastBeforeFirst);
    // A yearly range may cover a full leap year of 366 days, but running to the same date in the
    // next year is too long.
    QTest::newRow("yearly whole leap year") << Day(QStringLiteral("a"), QDate(2024, 1, 1), QDate(2024, 12, 31), true)
                                            << problem(HolidayProblem::None);
    QTest::newRow("yearly into its next year")
        << Day(QStringLiteral("a"), QDate(2026, 3, 1), QDate(2027, 3, 1), true) << problem(HolidayProblem::LongerThanYear);
    QTest::newRow("dated, too long") << Day(QStringLiteral("a"), QDate(2026, 1, 1), QDate(2027, 6, 1), false)
                                     << problem(HolidayProblem::LongerThanLimit);
    // A year as early as 1850 is reported as a bad date.
    QTest::newRow("year out of range") << Day(QStringLiteral("a"), QDate(1850, 1, 1), QDate(1850, 1, 1), false)
                                       << problem(HolidayProblem::BadDate);
}

void TestArmedEvaluator::checksHolidays()
{
    QFETCH(Holiday, holiday);
    QFETCH(int, problem);
    QCOMPARE(int(CheckHoliday(holiday)), problem);
}

// Checks a whole calendar, which reports the first problem together with the group and holiday
// indices where it was found.
void TestArmedEvaluator::checksCalendars()
{
    HolidayCalendar calendar = SiteCalendar();
    QCOMPARE(int(CheckCalendar(calendar).problem), int(CalendarProblem::None));

    HolidayCalendar sameName = calendar;
    // Group names are compared ignoring case; the clash is reported at index 1.
    sameName.groups[1].strName = QStringLiteral("public HOLIDAYS");
    QCOMPARE(int(CheckCalendar(sameName).problem), int(CalendarProblem::SameGroupName));
    QCOMPARE(CheckCalendar(sameName).group, 1);

    HolidayCalendar tooMany;
    // MaxHolidayGroups + 1 groups are refused, and removing one brings the count to exactly the
    // maximum, which is allowed.
    for (int i = 0; i <= HolidayCalendar::MaxHolidayGroups; ++i)
        tooMany.groups.append(HolidayGroup{0, QStringLiteral("g%1").arg(i), {}});
    QCOMPARE(int(CheckCalendar(tooMany).problem), int(CalendarProblem::TooManyGroups));
    tooMany.groups.removeLast();
    QCOMPARE(int(CheckCalendar(tooMany).problem), int(CalendarProblem::None));

    HolidayCalendar badHoliday = calendar;
    badHoliday.groups[1].holidays[1].strName.clear();
    // A bad holiday is reported with its group and holiday indices and the holiday's own problem.
    const CalendarCheck check = CheckCalendar(badHoliday);
    QCOMPARE(int(check.problem), int(CalendarProblem::BadHoliday));
    QCOMPARE(check.group, 1);
    QCOMPARE(check.holiday, 1);
    QCOMPARE(int(check.holidayProblem), int(HolidayProblem::NoName));
}

// The line's forms: "until HH:mm" for today, "tomorrow", a weekday name within the week, or a full
// date further out; 24:00 reads as "midnight". A coming holiday is named in parentheses, the
// current holiday's plan as "holiday plan:". A state that never changes reads "Armed at all
// times", and a switched-off event overrides all of these.
void TestArmedEvaluator::armedNowText_data()
{
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("week");
    QTest::addColumn<QString>("bars");
    QTest::addColumn<bool>("eventOn");
    QTest::addColumn<QString>("text");
    QTest::newRow("until today") << "2026-12-16T10:00" << "office" << "" << true << "Armed now, until 18:00";
    QTest::newRow("until Monday") << "2026-12-18T19:00" << "office" << "" << true << "Not armed until Monday 08:00";
    QTest::newRow("until tomorrow") << "2026-12-16T19:00" << "office" << "" << true
                                    << "Not armed until tomorrow 08:00";
    QTest::newRow("until midnight") << "2026-12-16T10:00" << "daily 08:00-24:00" << "" << true
                                    << "Armed now, until midnight";
    QTest::newRow("a holiday brings it") << "2026-12-24T12:00" << "allday" << "1:none" << true
                                         << "Armed now, until midnight (Christmas)";
    QTest::newRow("a holiday rules now") << "2026-12-25T10:00" << "office" << "1:none" << true
                                         << "Not armed until Monday 08:00 (holiday plan: Christmas)";
    QTest::newRow("far ahead") << "2026-12-24T10:00" << "weekend" << "1:none;2:none" << true
                               << "Not armed until 2027-01-03 00:00 (holiday plan: Winter shutdown)";
    QTest::newRow("always") << "2026-12-16T10:00" << "allday" << "" << true << "Armed at all times";
    QTest::newRow("switched off") << "2026-12-16T10:00" << "allday" << "" << false
                                  << "Not armed: the event is switched off";
}

// ArmedNowText words an evaluated state. ArmedNowLine starts from a record, with bOpen as the
// event switch and its defence times as the week, plus the current time in UTC, and must give the
// same line.
void TestArmedEvaluator::armedNowText()
{
    QFETCH(QString, at);
    QFETCH(QString, week);
    QFETCH(QString, bars);
    QFETCH(bool, eventOn);
    QFETCH(QString, text);
    const QTimeZone zone("Europe/Berlin");
    const QDateTime now = Moment(at, zone);
    const ArmedEvaluator evaluator(SiteCalendar(), zone, now);
    QCOMPARE(ArmedNowText(evaluator.Evaluate(Week(week), Bars(bars)), now, eventOn), text);
    // The page's one call words the same.
    AlarmInfo record;
    record.bOpen = eventOn;
    record.defenceTimes = Week(week);
    QCOMPARE(ArmedNowLine(record, Bars(bars), SiteCalendar(), zone, now.toUTC()), text);
}

QTEST_GUILESS_MAIN(TestArmedEvaluator)
#include "tst_ArmedEvaluator.moc"
