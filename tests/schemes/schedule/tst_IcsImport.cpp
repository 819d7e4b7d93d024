// Holidays from iCalendar files written here: all-day events, ranges, yearly
// rules, and damaged files that must import nothing.
#include "schemes/schedule/HolidayRules.h"
#include "schemes/schedule/IcsImport.h"
#include "tests/support/ScheduleFixture.h"

#include <QtTest>

using namespace Schedule;

namespace {

// Rules that do not reduce to a plain yearly entry are written out as dated holidays up to this
// day. This is why the Thanksgiving row stops at 2028.
const QDate kExpandUntil(2028, 12, 31);

// Every event is wrapped in a calendar that uses CRLF line ends. reads() expects the X-WR-CALNAME
// value back as strCalendarName.
QByteArray Calendar(const QByteArray& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kovara tests//EN\r\nX-WR-CALNAME:Public holidays\r\n" + events +
           "END:VCALENDAR\r\n";
}

// Each event gets a UID from a counter shared by every call in the run, so no two events ever
// carry the same UID. Duplicates found by PreviewImport therefore cannot come from repeated UIDs.
QByteArray Event(const QByteArray& lines)
{
    static int uid = 0;
    return "BEGIN:VEVENT\r\nUID:" + QByteArray::number(++uid) + "@test\r\nDTSTAMP:20260101T000000Z\r\n" + lines +
           "END:VEVENT\r\n";
}

// Each holiday is written as "name first..last", with " yearly" added when bEveryYear is set, and
// the entries are joined with "; ". An empty list gives an empty string, which is what the "longer
// than a year" row expects.
QString Describe(const QList<Holiday>& holidays)
{
    QStringList texts;
    for (const Holiday& holiday : holidays)
        texts << QStringLiteral("%1 %2..%3%4")
                     .arg(holiday.strName, holiday.firstDate.toString(Qt::ISODate),
                          holiday.lastDate.toString(Qt::ISODate),
                          holiday.bEveryYear ? QStringLiteral(" yearly") : QString());
    return texts.join(QStringLiteral("; "));
}

}  // namespace

class TestIcsImport : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void damagedFilesImportNothing_data();
    void damagedFilesImportNothing();
    void previewSkipsDuplicates();
};

void TestIcsImport::reads_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("holidays");
    QTest::addColumn<int>("skipped");

    // With a date start and no DTEND or DURATION, the holiday covers the single start day.
    QTest::newRow("one all-day event") << Calendar(Event("DTSTART;VALUE=DATE:20261001\r\nSUMMARY:National Day\r\n"))
                                       << "National Day 2026-10-01..2026-10-01" << 0;
    // DTEND is exclusive, so an end of 20270103 makes 2027-01-02 the last holiday day, across the
    // turn of the year.
    QTest::newRow("range across the year's end")
        << Calendar(Event("DTSTART;VALUE=DATE:20261224\r\nDTEND;VALUE=DATE:20270103\r\nSUMMARY:Winter shutdown\r\n"))
        << "Winter shutdown 2026-12-24..2027-01-02" << 0;
    // A duration of P3D counts three days from the start: 02-06, 02-07 and 02-08.
    QTest::newRow("a range by duration")
        << Calendar(Event("DTSTART;VALUE=DATE:20270206\r\nDURATION:P3D\r\nSUMMARY:Spring Festival\r\n"))
        << "Spring Festival 2027-02-06..2027-02-08" << 0;
    // A bare FREQ=YEARLY is kept as one entry flagged yearly, keeping its two-day span, rather
    // than being written out year by year.
    QTest::newRow("every year")
        << Calendar(Event("DTSTART;VALUE=DATE:20261225\r\nDTEND;VALUE=DATE:20261227\r\nRRULE:FREQ=YEARLY\r\n"
                          "SUMMARY:Christmas\r\n"))
        << "Christmas 2026-12-25..2026-12-26 yearly" << 0;
    // A 29 February start with matching BYMONTH and BYMONTHDAY still reads as one yearly entry.
    QTest::newRow("every year on 29 February")
        << Calendar(Event("DTSTART;VALUE=DATE:20240229\r\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29\r\n"
                          "SUMMARY:Leap Day\r\n"))
        << "Leap Day 2024-02-29..2024-02-29 yearly" << 0;
    // A BYDAY rule lands on a different date each year, so it is written out once per year up to
    // kExpandUntil: 11-26, 11-25 and 11-23.
    QTest::newRow("a weekday rule is written out")
        << Calendar(Event("DTSTART;VALUE=DATE:20261126\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH\r\n"
                          "SUMMARY:Thanksgiving\r\n"))
        << "Thanksgiving 2026-11-26..2026-11-26; Thanksgiving 2027-11-25..2027-11-25; "
           "Thanksgiving 2028-11-23..2028-11-23"
        << 0;
    // A COUNT limit gives exactly that many dated entries, here two, and none of them is flagged
    // yearly.
    QTest::newRow("a yearly rule with an end is written out")
        << Calendar(Event("DTSTART;VALUE=DATE:20260501\r\nRRULE:FREQ=YEARLY;COUNT=2\r\nSUMMARY:Labour Day\r\n"))
        << "Labour Day 2026-05-01..2026-05-01; Labour Day 2027-05-01..2027-05-01" << 0;
    // A timed event is not an error: it is counted in skipped while the all-day event still
    // imports.
    QTest::newRow("a timed event is left out")
        << Calendar(Event("DTSTART;VALUE=DATE:20261001\r\nSUMMARY:National Day\r\n") +
                    Event("DTSTART:20261002T090000Z\r\nDTEND:20261002T100000Z\r\nSUMMARY:Meeting\r\n"))
        << "National Day 2026-10-01..2026-10-01" << 1;
    // A byte order mark comes before BEGIN, and the summary is folded onto a continuation line
    // that starts with two spaces. Unfolding drops the CRLF and one leading space, so "National"
    // plus " Day" reads back as "National Day".
    QTest::newRow("folded lines and a byte order mark")
        << QByteArray("\xEF\xBB\xBF") +
               Calendar(Event("DTSTART;VALUE=DATE:20261001\r\nSUMMARY:National\r\n  Day\r\n"))
        << "National Day 2026-10-01..2026-10-01" << 0;
    // A span of two years is skipped with a reason, and nothing imports.
    QTest::newRow("a range longer than a year is left out")
        << Calendar(Event("DTSTART;VALUE=DATE:20260101\r\nDTEND;VALUE=DATE:20280101\r\nSUMMARY:Forever\r\n"))
        << "" << 1;
}

void TestIcsImport::reads()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, holidays);
    QFETCH(int, skipped);
    // Every row here is a well-formed file, so error must stay empty. Skipped events are reported
    // through the skipped list instead.
    const IcsReadResult result = ReadIcs(file, kExpandUntil);
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QCOMPARE(result.strCalendarName, QStringLiteral("Public holidays"));
    QCOMPARE(Describe(result.holidays), holidays);
    QCOMPARE(result.skipped.size(), skipped);
    // Each skipped event has to say why it was left out.
    for (const IcsSkipped& skip : result.skipped)
        QVERIFY(!skip.strReason.isEmpty());
}

void TestIcsImport::damagedFilesImportNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    // A valid event is kept in most rows, so the test shows that a single fault rejects the whole
    // file and the good event does not import either.
    const QByteArray good = Event("DTSTART;VALUE=DATE:20261001\r\nSUMMARY:National Day\r\n");
    QTest::newRow("a bad date") << Calendar(good + Event("DTSTART;VALUE=DATE:2026XX01\r\nSUMMARY:Broken\r\n"));
    // Cutting off the last 30 bytes loses the closing END lines.
    QTest::newRow("cut off") << Calendar(good).left(Calendar(good).size() - 30);
    QTest::newRow("END without BEGIN") << Calendar(good + "END:VEVENT\r\n");
    QTest::newRow("a line that is no property") << Calendar(good + "this is not iCalendar\r\n");
    QTest::newRow("not a calendar") << QByteArray("Name,Date\nNational Day,2026-10-01\n");
    QTest::newRow("empty") << QByteArray();
    // A calendar that holds no events counts as an error too, not as an empty success.
    QTest::newRow("no events") << Calendar(QByteArray());
    // The explicit length of 35 (17 bytes for BEGIN, 3 zero bytes, 15 bytes for END) keeps the
    // embedded zero bytes. Built from a plain string, the array would stop at the first zero.
    QTest::newRow("binary") << QByteArray("BEGIN:VCALENDAR\r\n\0\0\0END:VCALENDAR\r\n", 35);
}

void TestIcsImport::damagedFilesImportNothing()
{
    QFETCH(QByteArray, file);
    const IcsReadResult result = ReadIcs(file, kExpandUntil);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(result.holidays.isEmpty());
}

void TestIcsImport::previewSkipsDuplicates()
{
    // The duplicates are judged against the first holiday group of the site fixture calendar.
    const HolidayGroup group = ScheduleFixture::SiteCalendar().groups.at(0);
    const IcsReadResult read = ReadIcs(
        Calendar(Event("DTSTART;VALUE=DATE:20281225\r\nDTEND;VALUE=DATE:20281227\r\nRRULE:FREQ=YEARLY\r\n"
                       "SUMMARY:Christmas Day\r\n") +
                 Event("DTSTART;VALUE=DATE:20261001\r\nSUMMARY:National Day\r\n") +
                 Event("DTSTART;VALUE=DATE:20261001\r\nSUMMARY:National Day again\r\n") +
                 Event("DTSTART;VALUE=DATE:20270206\r\nDTEND;VALUE=DATE:20270213\r\nSUMMARY:Spring Festival\r\n")),
        kExpandUntil);
    QVERIFY(read.error.isEmpty());
    // The import is compared both with the group and with the other entries of the same read.
    const ImportPreview preview = PreviewImport(group, read.holidays);
    // Christmas is there already (another first year, the same days every year),
    // so is the spring festival; the second National Day repeats the first.
    QCOMPARE(Describe(preview.added), QStringLiteral("National Day 2026-10-01..2026-10-01"));
    // The count takes in both kinds: entries the group already holds and entries that repeat an
    // earlier one in the read.
    QCOMPARE(preview.duplicates.size(), 3);
}

QTEST_GUILESS_MAIN(TestIcsImport)
#include "tst_IcsImport.moc"
