// The store's holiday calendar and holiday bars: what a new process reads back,
// what a reader of the scheme tables alone still sees, and two writers.
#include "schemes/store/AlarmSchemeDatabaseParser.h"
#include "tests/support/RawDatabase.h"
#include "tests/support/ScheduleFixture.h"

#include <lxl/DPrintLog.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ScheduleFixture;

namespace {

const char kReader[] = "--read-holidays";

const AlarmSchemeKey kDoor(QStringLiteral("7$1$0$3"), 10);
const AlarmSchemeKey kInput(QStringLiteral("7$3$1$9"), 2);

AlarmInfo Armed(const QString& week)
{
    AlarmInfo info;
    info.bOpen = true;
    info.defenceTimes = Week(week);
    return info;
}

SchemeSaveRequest Writes(const QList<QPair<AlarmSchemeKey, AlarmInfo>>& records,
                         const QMap<AlarmSchemeKey, int64_t>& bases = {})
{
    SchemeSaveRequest request;
    for (const auto& entry : records)
        request.writes.append(SchemeWrite{entry.first, std::make_shared<AlarmInfo>(entry.second),
                                          bases.value(entry.first)});
    return request;
}

QString PeriodsText(const AlarmDefenceTime_t& periods)
{
    QStringList texts;
    for (const auto& period : periods)
        texts << QStringLiteral("%1-%2").arg(period.first).arg(period.second);
    return texts.isEmpty() ? QStringLiteral("none") : texts.join(QLatin1Char(','));
}

// The calendar and every scheme's bars as lines of text, for comparing what two
// processes see.
QStringList Dump(const HolidayCalendar& calendar, const SchemeHolidayPlans& plans)
{
    QStringList lines{QStringLiteral("revision %1").arg(calendar.revision)};
    for (const HolidayGroup& group : calendar.groups) {
        lines << QStringLiteral("group %1 %2").arg(group.iId).arg(group.strName);
        for (const Holiday& holiday : group.holidays)
            lines << QStringLiteral("  %1 %2 %3 %4")
                         .arg(holiday.strName, holiday.firstDate.toString(Qt::ISODate),
                              holiday.lastDate.toString(Qt::ISODate),
                              holiday.bEveryYear ? QStringLiteral("yearly") : QStringLiteral("once"));
    }
    for (auto it = plans.cbegin(); it != plans.cend(); ++it)
        for (const HolidayBar& bar : it.value())
            lines << QStringLiteral("bar %1/%2 group %3 %4")
                         .arg(it.key().first)
                         .arg(it.key().second)
                         .arg(bar.iGroupId)
                         .arg(PeriodsText(bar.periods));
    return lines;
}

// The second process: opens the store afresh and prints what it reads.
int RunReader(const QString& path)
{
    AlarmSchemeDatabaseParser store(path);
    HolidayCalendar calendar;
    SchemeHolidayPlans plans;
    if (store.LoadHolidayCalendar(&calendar) != 0 || store.LoadHolidayPlans(&plans) != 0)
        return 2;
    QTextStream(stdout) << Dump(calendar, plans).join(QLatin1Char('\n')) << '\n';
    return 0;
}

}  // namespace

class TestHolidayStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roundTripInANewProcess();
    void oldReaderSeesTheWeekUnchanged();
    void addedTablesOnly();
    void calendarSaveRefusesAnotherWritersRevision();
    void groupIdsAreNeverReused();
    void barsTravelWithTheirSchemesRevision();
    void refusedRequestsWriteNothing_data();
    void refusedRequestsWriteNothing();
    void removingASchemeRemovesItsBars();
    void damagedRowsAreLeftOut();

private:
    QString dbPath() const { return m_dir->filePath(QStringLiteral("AlarmScheme.db")); }
    HolidayCalendar SavedCalendar(AlarmSchemeDatabaseParser& store);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestHolidayStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    lxl::DPrintLog::instance()->SetLogFilePath(m_dir->filePath(QStringLiteral("lxl.log")));
}

void TestHolidayStore::cleanup()
{
    lxl::DPrintLog::instance()->SetLogFilePath(QString());
    m_dir.reset();
}

HolidayCalendar TestHolidayStore::SavedCalendar(AlarmSchemeDatabaseParser& store)
{
    HolidayCalendar calendar = SiteCalendar();
    for (HolidayGroup& group : calendar.groups)
        group.iId = 0;  // new groups: the store gives the ids
    HolidayCalendarSaveResult result;
    const int code = store.SaveHolidayCalendar(calendar, &result);
    if (code != SchemeSaveDone)
        qWarning() << "calendar save failed" << code << result.error;
    return result.stored;
}

void TestHolidayStore::roundTripInANewProcess()
{
    QStringList expected;
    {
        AlarmSchemeDatabaseParser store(dbPath());
        const HolidayCalendar calendar = SavedCalendar(store);
        QCOMPARE(calendar.revision, int64_t(1));
        QCOMPARE(calendar.groups.size(), 3);
        QCOMPARE(calendar.groups.at(0).iId, 1);
        QCOMPARE(calendar.groups.at(2).iId, 3);

        SchemeHolidayPlans plans;
        plans[kDoor] = Bars(QStringLiteral("2:10:00-12:00,14:00-24:00;1:none"));
        plans[kInput] = Bars(QStringLiteral("1:all"));
        SchemeSaveResult saved;
        QCOMPARE(store.SaveSchemeChangesWithPlans(
                     Writes({{kDoor, Armed(QStringLiteral("office"))}, {kInput, Armed(QStringLiteral("night"))}}),
                     plans, &saved),
                 int(SchemeSaveDone));
        expected = Dump(calendar, plans);
    }
    QProcess reader;
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kReader), dbPath()});
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    const QStringList read = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'),
                                                                                      Qt::SkipEmptyParts);
    QCOMPARE(read, expected);
}

void TestHolidayStore::oldReaderSeesTheWeekUnchanged()
{
    // The same schemes saved twice, once with holiday bars and once without: the
    // scheme tables hold the same rows, and the whole-map load reads the week.
    const QString plain = m_dir->filePath(QStringLiteral("plain.db"));
    const auto save = [&](const QString& path, const SchemeHolidayPlans& plans) {
        AlarmSchemeDatabaseParser store(path);
        SavedCalendar(store);
        SchemeSaveResult saved;
        return store.SaveSchemeChangesWithPlans(Writes({{kDoor, Armed(QStringLiteral("office"))},
                                                        {kInput, Armed(QStringLiteral("weekend"))}}),
                                                plans, &saved);
    };
    SchemeHolidayPlans plans;
    plans[kDoor] = Bars(QStringLiteral("1:none;2:09:00-12:00"));
    QCOMPARE(save(dbPath(), plans), int(SchemeSaveDone));
    QCOMPARE(save(plain, {}), int(SchemeSaveDone));

    const QStringList tables = {QStringLiteral("AlarmUniqueID"), QStringLiteral("AlarmBaseInfo"),
                                QStringLiteral("AlarmDefenceTimeInfo"), QStringLiteral("AlarmSplitInfo"),
                                QStringLiteral("AlarmLinkAlarmOutInfo"), QStringLiteral("AlarmLinkDoorInfo"),
                                QStringLiteral("AlarmLinkVideoInfo")};
    RawDatabase withBars(dbPath());
    RawDatabase without(plain);
    for (const QString& table : tables)
        QCOMPARE(withBars.rows(QStringLiteral("select * from %1 order by 1").arg(table)),
                 without.rows(QStringLiteral("select * from %1 order by 1").arg(table)));
    QCOMPARE(withBars.count(QStringLiteral("SchemeHolidayBar")), 2);

    AlarmSchemeDatabaseParser reader(dbPath());
    AlarmSchemeMap map;
    QCOMPARE(reader.LoadAlarmSchemes(&map), 0);
    QCOMPARE(map.keys(), (QList<AlarmSchemeKey>{kDoor, kInput}));
    QCOMPARE(map.value(kDoor).defenceTimes, Week(QStringLiteral("office")));
    QCOMPARE(map.value(kInput).defenceTimes, Week(QStringLiteral("weekend")));
}

void TestHolidayStore::addedTablesOnly()
{
    { AlarmSchemeDatabaseParser store(dbPath()); QVERIFY(store.IsOpen()); }
    RawDatabase raw(dbPath());
    const QStringList tables = raw.rows(QStringLiteral(
        "select name from sqlite_master where type = 'table' and name like '%Holiday%' order by name"));
    QCOMPARE(tables, (QStringList{QStringLiteral("Holiday"), QStringLiteral("HolidayCalendarInfo"),
                                  QStringLiteral("HolidayGroup"), QStringLiteral("SchemeHolidayBar")}));
    QCOMPARE(raw.rows(QStringLiteral("select Revision, NextGroupID from HolidayCalendarInfo")),
             QStringList{QStringLiteral("0|1")});
    // A second opening adds nothing and logs only what it always logged.
    { AlarmSchemeDatabaseParser again(dbPath()); QVERIFY(again.IsOpen()); }
    QCOMPARE(raw.count(QStringLiteral("HolidayCalendarInfo")), 1);
    QCOMPARE(lxl::DPrintLog::instance()->ReadRecords().size(), 1);
}

void TestHolidayStore::calendarSaveRefusesAnotherWritersRevision()
{
    AlarmSchemeDatabaseParser first(dbPath());
    AlarmSchemeDatabaseParser second(dbPath());
    HolidayCalendar read;
    QCOMPARE(first.LoadHolidayCalendar(&read), 0);
    QCOMPARE(read.revision, int64_t(0));

    const HolidayCalendar other = SavedCalendar(second);
    QCOMPARE(other.revision, int64_t(1));

    read.groups = {HolidayGroup{0, QStringLiteral("Mine"), {}}};
    HolidayCalendarSaveResult result;
    QCOMPARE(first.SaveHolidayCalendar(read, &result), int(SchemeSaveConflict));
    QVERIFY(result.stored.SameContent(other));
    QCOMPARE(result.stored.revision, int64_t(1));

    // Taking the stored revision, the save goes through.
    read.revision = result.stored.revision;
    QCOMPARE(first.SaveHolidayCalendar(read, &result), int(SchemeSaveDone));
    QCOMPARE(result.revision, int64_t(2));
    HolidayCalendar now;
    QCOMPARE(second.LoadHolidayCalendar(&now), 0);
    QCOMPARE(now.groups.size(), 1);
    QCOMPARE(now.groups.at(0).strName, QStringLiteral("Mine"));
}

void TestHolidayStore::groupIdsAreNeverReused()
{
    AlarmSchemeDatabaseParser store(dbPath());
    HolidayCalendar calendar = SavedCalendar(store);  // ids 1, 2, 3
    calendar.groups.removeLast();
    calendar.groups.append(HolidayGroup{0, QStringLiteral("Later"), {}});
    HolidayCalendarSaveResult result;
    QCOMPARE(store.SaveHolidayCalendar(calendar, &result), int(SchemeSaveDone));
    QCOMPARE(result.stored.groups.last().iId, 4);

    calendar = result.stored;
    calendar.groups.removeLast();
    QCOMPARE(store.SaveHolidayCalendar(calendar, &result), int(SchemeSaveDone));
    calendar = result.stored;
    calendar.groups.append(HolidayGroup{0, QStringLiteral("Even later"), {}});
    QCOMPARE(store.SaveHolidayCalendar(calendar, &result), int(SchemeSaveDone));
    QCOMPARE(result.stored.groups.last().iId, 5);
}

void TestHolidayStore::barsTravelWithTheirSchemesRevision()
{
    AlarmSchemeDatabaseParser mine(dbPath());
    AlarmSchemeDatabaseParser theirs(dbPath());
    SavedCalendar(mine);
    SchemeSaveResult saved;
    QCOMPARE(mine.SaveSchemeChanges(Writes({{kDoor, Armed(QStringLiteral("office"))}}), &saved),
             int(SchemeSaveDone));
    const int64_t base = saved.revision;

    StoredSchemes stored;
    SchemeHolidayPlans plans;
    QCOMPARE(mine.LoadStoredSchemesWithPlans(&stored, &plans), 0);
    QVERIFY(plans.isEmpty());
    QCOMPARE(stored.schemes.value(kDoor).revision, base);

    // The other client gives the door a holiday bar: its scheme's revision moves on.
    SchemeHolidayPlans theirPlans;
    theirPlans[kDoor] = Bars(QStringLiteral("1:none"));
    QCOMPARE(theirs.SaveSchemeChangesWithPlans(Writes({{kDoor, Armed(QStringLiteral("office"))}}, {{kDoor, base}}),
                                               theirPlans, &saved),
             int(SchemeSaveDone));
    QVERIFY(saved.revision > base);

    StoredSchemes changes;
    QCOMPARE(mine.ReadSchemeChangesWithPlans(base, &changes, &plans), 0);
    QCOMPARE(changes.schemes.keys(), QList<AlarmSchemeKey>{kDoor});
    QCOMPARE(plans.value(kDoor), theirPlans.value(kDoor));

    // A save from the old revision is refused whole, bars included.
    SchemeHolidayPlans myPlans;
    myPlans[kDoor] = Bars(QStringLiteral("2:all"));
    QCOMPARE(mine.SaveSchemeChangesWithPlans(Writes({{kDoor, Armed(QStringLiteral("allday"))}}, {{kDoor, base}}),
                                             myPlans, &saved),
             int(SchemeSaveConflict));
    QVERIFY(saved.conflicts.contains(kDoor));
    QCOMPARE(mine.LoadHolidayPlans(&plans), 0);
    QCOMPARE(plans.value(kDoor), theirPlans.value(kDoor));

    // Bars cleared by an empty list; a plain save of the record keeps them.
    QCOMPARE(mine.SaveSchemeChanges(Writes({{kDoor, Armed(QStringLiteral("night"))}},
                                           {{kDoor, changes.schemes.value(kDoor).revision}}),
                                    &saved),
             int(SchemeSaveDone));
    QCOMPARE(mine.LoadHolidayPlans(&plans), 0);
    QCOMPARE(plans.value(kDoor), theirPlans.value(kDoor));
    SchemeHolidayPlans none;
    none[kDoor] = HolidayBars();
    QCOMPARE(mine.SaveSchemeChangesWithPlans(Writes({{kDoor, Armed(QStringLiteral("night"))}}, {{kDoor, saved.revision}}),
                                             none, &saved),
             int(SchemeSaveDone));
    QCOMPARE(mine.LoadHolidayPlans(&plans), 0);
    QVERIFY(plans.isEmpty());
}

void TestHolidayStore::refusedRequestsWriteNothing_data()
{
    QTest::addColumn<QString>("bars");
    QTest::addColumn<bool>("keyWritten");
    QTest::newRow("bars of a scheme the request does not write") << "1:none" << false;
    QTest::newRow("seven periods") << "1:01:00-02:00,03:00-04:00,05:00-06:00,07:00-08:00,09:00-10:00,11:00-12:00,"
                                      "13:00-14:00"
                                   << true;
    QTest::newRow("a group twice") << "1:none;1:all" << true;
    QTest::newRow("periods out of order") << "1:10:00-12:00,08:00-09:00" << true;
}

void TestHolidayStore::refusedRequestsWriteNothing()
{
    QFETCH(QString, bars);
    QFETCH(bool, keyWritten);
    AlarmSchemeDatabaseParser store(dbPath());
    SchemeHolidayPlans plans;
    plans[kDoor] = Bars(bars);
    SchemeSaveResult saved;
    const AlarmSchemeKey written = keyWritten ? kDoor : kInput;
    QCOMPARE(store.SaveSchemeChangesWithPlans(Writes({{written, Armed(QStringLiteral("office"))}}), plans, &saved),
             int(SchemeSaveFailed));
    QVERIFY(!saved.error.isEmpty());
    AlarmSchemeMap map;
    QCOMPARE(store.LoadAlarmSchemes(&map), 0);
    QVERIFY(map.isEmpty());
}

void TestHolidayStore::removingASchemeRemovesItsBars()
{
    AlarmSchemeDatabaseParser store(dbPath());
    SchemeHolidayPlans plans;
    plans[kDoor] = Bars(QStringLiteral("1:none"));
    plans[kInput] = Bars(QStringLiteral("2:all"));
    SchemeSaveResult saved;
    QCOMPARE(store.SaveSchemeChangesWithPlans(
                 Writes({{kDoor, Armed(QStringLiteral("office"))}, {kInput, Armed(QStringLiteral("office"))}}), plans,
                 &saved),
             int(SchemeSaveDone));
    QCOMPARE(store.RemoveAlarmSchemes({kDoor}), 0);
    SchemeHolidayPlans left;
    QCOMPARE(store.LoadHolidayPlans(&left), 0);
    QCOMPARE(left.keys(), QList<AlarmSchemeKey>{kInput});

    // A removal through the revision-keeping save takes the bars as well.
    SchemeSaveRequest removal;
    removal.writes.append(SchemeWrite{kInput, nullptr, saved.revision});
    QCOMPARE(store.SaveSchemeChanges(removal, &saved), int(SchemeSaveDone));
    QCOMPARE(store.LoadHolidayPlans(&left), 0);
    QVERIFY(left.isEmpty());
}

void TestHolidayStore::damagedRowsAreLeftOut()
{
    { AlarmSchemeDatabaseParser store(dbPath()); SavedCalendar(store); }
    {
        RawDatabase raw(dbPath());
        QVERIFY(raw.exec(QStringLiteral(
            "insert into Holiday(GroupID, Position, Name, FirstDate, LastDate, EveryYear) values(1, 9, 'Bad', 'soon', '2026-01-01', 0);"
            "insert into Holiday(GroupID, Position, Name, FirstDate, LastDate, EveryYear) values(99, 0, 'Orphan', '2026-01-01', '2026-01-01', 0);"
            "insert into AlarmUniqueID(strEventSource, AlarmType) values('7$1$0$3', 10);"
            "insert into SchemeHolidayBar(AlarmUniqueID, Position, GroupID, Begin, End) values(1, 0, 1, 50000, 40000);"
            "insert into SchemeHolidayBar(AlarmUniqueID, Position, GroupID, Begin, End) values(1, 0, 1, 3600, 7200);")));
    }
    AlarmSchemeDatabaseParser store(dbPath());
    HolidayCalendar calendar;
    QCOMPARE(store.LoadHolidayCalendar(&calendar), 0);
    QCOMPARE(Dump(calendar, {}), Dump(SiteCalendar(), {}).replaceInStrings(QStringLiteral("revision 0"),
                                                                          QStringLiteral("revision 1")));
    SchemeHolidayPlans plans;
    QCOMPARE(store.LoadHolidayPlans(&plans), 0);
    QCOMPARE(plans.value(kDoor), Bars(QStringLiteral("1:01:00-02:00")));
}

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], kReader) == 0) {
        QCoreApplication app(argc, argv);
        return RunReader(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestHolidayStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_HolidayStore.moc"
