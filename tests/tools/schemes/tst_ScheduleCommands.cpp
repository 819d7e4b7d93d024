// kovara-schemes' schedule commands run as the built program: armed-at on a
// store written here, the holiday list, and imports that show before they write.
#include "schemes/store/AlarmSchemeDatabaseParser.h"
#include "schemes/store/PgSchemeStore.h"
#include "bench/common/PostgresServer.h"
#include "tests/support/ScheduleFixture.h"

#include <lxl/DPrintLog.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ScheduleFixture;

namespace {

// Both keys share the source 7$1$0$3 but differ in type, 10 and 2. Only the type-2 one gets a
// holiday plan in WriteSchemes, so the two can differ on a holiday.
const AlarmSchemeKey kOffice(QStringLiteral("7$1$0$3"), 10);
const AlarmSchemeKey kOfficeHoliday(QStringLiteral("7$1$0$3"), 2);
const AlarmSchemeKey kNight(QStringLiteral("7$1$0$4"), 11);
// kSwitchedOff is saved with bOpen false and lists as arming never. kRemoved is saved and then
// deleted, so no armed-at row names it.
const AlarmSchemeKey kSwitchedOff(QStringLiteral("12$3$1$9"), 2);
const AlarmSchemeKey kRemoved(QStringLiteral("12$3$1$8"), 2);

// Holds the outcome of one run. code stays -1 after a timeout and becomes -2 after a crash; out
// and err are decoded as UTF-8.
struct Run
{
    int code = -1;
    QString out;
    QString err;
};

// Builds a scheme that is switched on unless bOpen is false, with the week Week() makes from a
// fixture description such as office or daily 02:30-06:00.
AlarmInfo Scheme(const QString& week, bool bOpen = true)
{
    AlarmInfo info;
    info.bOpen = bOpen;
    info.defenceTimes = Week(week);
    return info;
}

}  // namespace

// Each slot runs the built kovara-schemes program as a child process against a SQLite store that
// init writes afresh in a new temporary folder. Because of that, what one slot imports never
// reaches another. sharedStoreAnswersTheSame writes the same content into PostgreSQL through the
// same template.
class TestScheduleCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void armedAt_data();
    void armedAt();
    void wrongArguments_data();
    void wrongArguments();
    void siteZoneAndApplicationStore();
    void listsHolidays();
    void importShowsThenWrites();
    void damagedImportWritesNothing();
    void sharedStoreAnswersTheSame();

private:
    Run Tool(const QStringList& arguments, const QString& program = QStringLiteral(KOVARA_SCHEMES_TOOL),
             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    QString Store() const { return QStringLiteral("sqlite:") + dbPath(); }
    QString dbPath() const { return m_dir->filePath(QStringLiteral("AlarmScheme.db")); }
    void WriteStore(const QString& path);
    template <class SchemeStore>
    void WriteSchemes(SchemeStore& store);
    QString WriteFile(const QString& name, const QByteArray& content);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestScheduleCommands::init()
{
    // init runs before every test function, so each one gets a new folder and a newly written
    // store.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    lxl::DPrintLog::instance()->SetLogFilePath(m_dir->filePath(QStringLiteral("lxl.log")));
    WriteStore(dbPath());
}

void TestScheduleCommands::cleanup()
{
    // The log path is cleared before the folder is deleted, so logging does not point into a
    // removed folder.
    lxl::DPrintLog::instance()->SetLogFilePath(QString());
    m_dir.reset();
}

void TestScheduleCommands::WriteStore(const QString& path)
{
    AlarmSchemeDatabaseParser store(path);
    WriteSchemes(store);
}

// This is a template so the same calendar and schemes can go into both AlarmSchemeDatabaseParser
// and PgSchemeStore. Each save must return SchemeSaveDone; a failed QCOMPARE returns from this
// helper with the test already marked failed.
template <class SchemeStore>
void TestScheduleCommands::WriteSchemes(SchemeStore& store)
{
    HolidayCalendar calendar = SiteCalendar();
    for (HolidayGroup& group : calendar.groups)
        group.iId = 0;
    HolidayCalendarSaveResult saved;
    QCOMPARE(store.SaveHolidayCalendar(calendar, &saved), int(SchemeSaveDone));

    SchemeSaveRequest request;
    // Five schemes are saved in one request, each at revision 0, with kOfficeHoliday's holiday
    // plan saved alongside.
    for (const auto& entry : QList<QPair<AlarmSchemeKey, AlarmInfo>>{
             {kOffice, Scheme(QStringLiteral("office"))},
             {kOfficeHoliday, Scheme(QStringLiteral("office"))},
             {kNight, Scheme(QStringLiteral("daily 02:30-06:00"))},
             {kSwitchedOff, Scheme(QStringLiteral("allday"), false)},
             {kRemoved, Scheme(QStringLiteral("allday"))}})
        request.writes.append(SchemeWrite{entry.first, std::make_shared<AlarmInfo>(entry.second), 0});
    SchemeHolidayPlans plans;
    plans[kOfficeHoliday] = Bars(QStringLiteral("1:none;2:09:00-12:00"));
    SchemeSaveResult result;
    QCOMPARE(store.SaveSchemeChangesWithPlans(request, plans, &result), int(SchemeSaveDone));
    SchemeSaveRequest removal;
    // A write with a null record, at the revision the first save returned, deletes kRemoved;
    // armedAt_data expects it gone.
    removal.writes.append(SchemeWrite{kRemoved, nullptr, result.revision});
    QCOMPARE(store.SaveSchemeChanges(removal, &result), int(SchemeSaveDone));
}

QString TestScheduleCommands::WriteFile(const QString& name, const QByteArray& content)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // An empty path means the file could not be opened or was written short; callers check for it.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

Run TestScheduleCommands::Tool(const QStringList& arguments, const QString& program,
                               const QProcessEnvironment& environment)
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    // program and environment default to the built tool and this process's environment.
    // siteZoneAndApplicationStore passes a copy of the program and an environment without
    // KOVARA_DATA_DIR.
    tool.start(program, arguments);
    Run run;
    // Waits 30 s at most. After a timeout code stays -1, and after a crash it becomes -2.
    if (!tool.waitForFinished(30000))
        return run;
    run.code = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -2;
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

void TestScheduleCommands::armedAt_data()
{
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QStringList>("lines");
    // Sorted by source, then type; removed schemes are gone, switched-off ones never arm.
    QTest::newRow("Christmas morning") << "2026-12-25T10:00" << "Europe/Berlin"
                                       << QStringList{"12$3$1$9\t2\tdisarmed\tnever",
                                                      "7$1$0$3\t2\tdisarmed\t2026-12-27T09:00",
                                                      "7$1$0$3\t10\tarmed\t2026-12-25T18:00",
                                                      "7$1$0$4\t11\tdisarmed\t2026-12-26T02:30"};
    // 02:30 on 2027-03-28 is skipped in Berlin by the change to summer time. Even so, the night
    // scheme is armed until 06:00, as in Shanghai where that time exists, and both office schemes
    // are disarmed until 08:00 the next day.
    QTest::newRow("the hour the clocks skip") << "2027-03-28T02:30" << "Europe/Berlin"
                                              << QStringList{"12$3$1$9\t2\tdisarmed\tnever",
                                                             "7$1$0$3\t2\tdisarmed\t2027-03-29T08:00",
                                                             "7$1$0$3\t10\tdisarmed\t2027-03-29T08:00",
                                                             "7$1$0$4\t11\tarmed\t2027-03-28T06:00"};
    QTest::newRow("the same time where clocks never change") << "2027-03-28T02:30" << "Asia/Shanghai"
                                                             << QStringList{"12$3$1$9\t2\tdisarmed\tnever",
                                                                            "7$1$0$3\t2\tdisarmed\t2027-03-29T08:00",
                                                                            "7$1$0$3\t10\tdisarmed\t2027-03-29T08:00",
                                                                            "7$1$0$4\t11\tarmed\t2027-03-28T06:00"};
}

void TestScheduleCommands::armedAt()
{
    QFETCH(QString, at);
    QFETCH(QString, zone);
    QFETCH(QStringList, lines);
    const Run run = Tool({QStringLiteral("armed-at"), at, QStringLiteral("--tz"), zone, QStringLiteral("--store"), Store()});
    // stderr is compared first, so a failing run shows its error text rather than only an exit
    // code.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
}

void TestScheduleCommands::wrongArguments_data()
{
    // Usage errors exit 2, and a store whose folder does not exist exits 1. wrongArguments also
    // requires that the message goes to stderr and stdout stays empty.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");
    QTest::newRow("unknown zone") << QStringList{"armed-at", "2026-12-25T10:00", "--tz", "Mars/Olympus"} << 2
                                  << "unknown time zone Mars/Olympus";
    QTest::newRow("not a time") << QStringList{"armed-at", "25.12.2026 10:00"} << 2 << "is not a date and time";
    QTest::newRow("no time") << QStringList{"armed-at"} << 2 << "usage: kovara-schemes armed-at";
    QTest::newRow("two times") << QStringList{"armed-at", "2026-12-25T10:00", "2026-12-25T11:00"} << 2
                               << "usage: kovara-schemes armed-at";
    QTest::newRow("no such folder") << QStringList{"armed-at", "2026-12-25T10:00", "--store",
                                                   "sqlite:/nonexistent/AlarmScheme.db"}
                                    << 1 << "the folder of /nonexistent/AlarmScheme.db does not exist";
    QTest::newRow("unknown kind of store") << QStringList{"holidays", "list", "--store", "mysql:x"} << 2 << "mysql";
    QTest::newRow("unknown subcommand") << QStringList{"holidays", "export"} << 2 << "usage: kovara-schemes holidays";
    QTest::newRow("import without a file") << QStringList{"holidays", "import"} << 2
                                           << "usage: kovara-schemes holidays import";
    QTest::newRow("empty group name") << QStringList{"holidays", "import", "x.ics", "--group", " "} << 2
                                      << "--group wants the name of a group";
}

void TestScheduleCommands::wrongArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, says);
    // Rows without --store get the test's store appended, so each row fails for its own reason and
    // not for want of a store.
    if (!arguments.contains(QStringLiteral("--store")))
        arguments << QStringLiteral("--store") << Store();
    const Run run = Tool(arguments);
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    QCOMPARE(run.out, QString());
}

void TestScheduleCommands::siteZoneAndApplicationStore()
{
    // A copy of the program in an application folder of its own: the store of
    // that folder and the site's zone from its settings.
    const QString app = m_dir->filePath(QStringLiteral("app"));
    QVERIFY(QDir().mkpath(app + QStringLiteral("/Conf")));
    QVERIFY(QDir().mkpath(app + QStringLiteral("/Database")));
    // The program copy sits in the folder. Its Database/AlarmScheme.db is a copy of the store init
    // wrote, and its settings name Asia/Shanghai.
    const QString program = app + QStringLiteral("/kovara-schemes");
    QVERIFY(QFile::copy(QStringLiteral(KOVARA_SCHEMES_TOOL), program));
    QVERIFY(QFile::copy(dbPath(), app + QStringLiteral("/Database/AlarmScheme.db")));
    QFile settings(app + QStringLiteral("/Conf/Settings.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Site]\nTimeZone=Asia/Shanghai\n");
    settings.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // KOVARA_DATA_DIR is removed from the child's environment, so no value set for the test run
    // takes part in this run.
    environment.remove(QStringLiteral("KOVARA_DATA_DIR"));

    // 2027-03-28 02:15 does not exist in Berlin (it would read as 03:00, armed);
    // in Shanghai it is a quarter of an hour before the period.
    const Run run = Tool({QStringLiteral("armed-at"), QStringLiteral("2027-03-28T02:15")}, program, environment);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains(QStringLiteral("7$1$0$4\t11\tdisarmed\t2027-03-28T02:30")), qPrintable(run.out));
}

void TestScheduleCommands::listsHolidays()
{
    const Run run = Tool({QStringLiteral("holidays"), QStringLiteral("list"), QStringLiteral("--store"), Store()});
    QCOMPARE(run.code, 0);
    // Columns are group, first day, last day, every year or once, and name.
    QCOMPARE(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{"Public holidays\t2024-01-01\t2024-01-01\tevery year\tNew Year",
                          "Public holidays\t2024-12-25\t2024-12-26\tevery year\tChristmas",
                          "Public holidays\t2024-02-29\t2024-02-29\tevery year\tLeap Day",
                          "Public holidays\t2027-02-06\t2027-02-12\tonce\tSpring Festival",
                          "Plant shutdown\t2026-12-24\t2027-01-02\tonce\tWinter shutdown",
                          "Plant shutdown\t2026-08-03\t2026-08-14\tevery year\tSummer shutdown",
                          "Unused\t2026-06-01\t2026-06-01\tevery year\tOpen day"}));
}

void TestScheduleCommands::importShowsThenWrites()
{
    // The file holds three events: a yearly Christmas Day, a one-off Golden Week, and a Meeting
    // with a start time. A date-only DTEND is the day after the last day, so 20281227 and 20261008
    // become the last days 2028-12-26 and 2026-10-07.
    const QString file = WriteFile(QStringLiteral("holidays.ics"),
                                   "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nX-WR-CALNAME:Public holidays\r\n"
                                   "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:20281225\r\nDTEND;VALUE=DATE:20281227\r\n"
                                   "RRULE:FREQ=YEARLY\r\nSUMMARY:Christmas Day\r\nEND:VEVENT\r\n"
                                   "BEGIN:VEVENT\r\nUID:2\r\nDTSTART;VALUE=DATE:20261001\r\nDTEND;VALUE=DATE:20261008\r\n"
                                   "SUMMARY:Golden Week\r\nEND:VEVENT\r\n"
                                   "BEGIN:VEVENT\r\nUID:3\r\nDTSTART:20261002T090000Z\r\nSUMMARY:Meeting\r\nEND:VEVENT\r\n"
                                   "END:VCALENDAR\r\n");
    QVERIFY(!file.isEmpty());
    const QStringList import{QStringLiteral("holidays"), QStringLiteral("import"), file, QStringLiteral("--store"), Store()};
    const Run preview = Tool(import);
    QCOMPARE(preview.code, 0);
    // The preview adds Golden Week and finds Christmas Day already there, because Public holidays
    // holds 12-25 to 12-26 every year. It leaves out the timed Meeting and writes nothing; the
    // list after it must not show Golden Week.
    QCOMPARE(preview.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{"add\t2026-10-01\t2026-10-07\tonce\tGolden Week",
                          "already there\t2028-12-25\t2028-12-26\tevery year\tChristmas Day",
                          "left out\tMeeting\tit is not an all-day event",
                          "1 to add to the group Public holidays, 1 already there, 1 left out",
                          "nothing written: add --apply to import them"}));
    Run list = Tool({QStringLiteral("holidays"), QStringLiteral("list"), QStringLiteral("--store"), Store()});
    QVERIFY(!list.out.contains(QStringLiteral("Golden Week")));

    // With --group Autumn, a group that does not exist yet, both all-day events count as new and
    // --apply writes them.
    const Run applied = Tool(import + QStringList{QStringLiteral("--group"), QStringLiteral("Autumn"), QStringLiteral("--apply")});
    QCOMPARE(applied.code, 0);
    QVERIFY2(applied.out.contains(QStringLiteral("2 to add to the new group Autumn")), qPrintable(applied.out));
    QVERIFY(applied.out.endsWith(QStringLiteral("added 2 holidays to Autumn\n")));
    list = Tool({QStringLiteral("holidays"), QStringLiteral("list"), QStringLiteral("--store"), Store()});
    QVERIFY(list.out.contains(QStringLiteral("Autumn\t2026-10-01\t2026-10-07\tonce\tGolden Week\n")));

    // Once more: everything is there already.
    const Run again = Tool(import + QStringList{QStringLiteral("--group"), QStringLiteral("autumn"), QStringLiteral("--apply")});
    QCOMPARE(again.code, 0);
    QVERIFY2(again.out.contains(QStringLiteral("0 to add to the group Autumn, 2 already there")), qPrintable(again.out));
}

void TestScheduleCommands::damagedImportWritesNothing()
{
    // The file breaks off inside the second event's DTSTART value.
    const QString file = WriteFile(QStringLiteral("broken.ics"),
                                   "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20261001\r\n"
                                   "SUMMARY:National Day\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:2026");
    // This only checks that init's store file exists before the run.
    const QByteArray before = QFile(dbPath()).exists() ? QByteArray("store") : QByteArray();
    QVERIFY(!before.isEmpty());
    const Run run = Tool({QStringLiteral("holidays"), QStringLiteral("import"), file, QStringLiteral("--apply"),
                          QStringLiteral("--store"), Store()});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("nothing imported")), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    AlarmSchemeDatabaseParser store(dbPath());
    HolidayCalendar calendar;
    // After the refused --apply, with nothing on stdout, the calendar revision must still read 1.
    QCOMPARE(store.LoadHolidayCalendar(&calendar), 0);
    QCOMPARE(calendar.revision, int64_t(1));
}

// The same schemes and calendar in a shared PostgreSQL store: the same answers.
void TestScheduleCommands::sharedStoreAnswersTheSame()
{
    // Skips where MissingReason() names a reason; otherwise this test starts a server and database
    // of its own.
    const QString missing = kovara::bench::PostgresServer::MissingReason();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    kovara::bench::PostgresServer server;
    QString error;
    QVERIFY2(server.Start(&error), qPrintable(error));
    const QString connection = server.CreateDatabase(QStringLiteral("schedule"));
    {
        PgSchemeStore::Options options;
        options.bListen = false;
        PgSchemeStore store(connection, QString(), options);
        WriteSchemes(store);
    }
    const QString shared = QStringLiteral("postgresql:") + connection;
    // Each command runs once on the SQLite store and once on the database, and the outputs must
    // match. The file's output must not be empty, so two empty outputs cannot pass, and the server
    // run must exit 0 with empty stderr.
    for (const QStringList& command :
         {QStringList{QStringLiteral("armed-at"), QStringLiteral("2026-12-25T10:00"), QStringLiteral("--tz"),
                      QStringLiteral("Europe/Berlin")},
          QStringList{QStringLiteral("holidays"), QStringLiteral("list")}}) {
        const Run fromFile = Tool(command + QStringList{QStringLiteral("--store"), Store()});
        const Run fromServer = Tool(command + QStringList{QStringLiteral("--store"), shared});
        QCOMPARE(fromServer.err, QString());
        QCOMPARE(fromServer.code, 0);
        QVERIFY(!fromFile.out.isEmpty());
        QCOMPARE(fromServer.out, fromFile.out);
    }
}

// QTEST_GUILESS_MAIN runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestScheduleCommands)
#include "tst_ScheduleCommands.moc"
