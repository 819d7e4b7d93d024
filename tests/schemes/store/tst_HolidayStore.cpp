// The stores' holiday calendar and holiday bars: what a new process reads back,
// what a reader of the scheme tables alone still sees, and two writers. The
// cases that hold for both stores run on each, SQLite and PostgreSQL.
#include "schemes/store/AlarmSchemeDatabaseParser.h"
#include "schemes/store/PgSchemeStore.h"
#include "bench/common/PostgresServer.h"
#include "tests/support/RawDatabase.h"
#include "tests/support/ScheduleFixture.h"

#include <lxl/DPrintLog.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ScheduleFixture;
using kovara::bench::PostgresServer;

namespace {

// The argument that makes main run RunReader instead of the tests; roundTripInANewProcess starts
// this executable with it.
const char kReader[] = "--read-holidays";

// Two scheme keys shared by the cases; where a case stores both, loads return kDoor before kInput.
const AlarmSchemeKey kDoor(QStringLiteral("7$1$0$3"), 10);
const AlarmSchemeKey kInput(QStringLiteral("7$3$1$9"), 2);

// An enabled scheme whose week is the named fixture week; the rest of AlarmInfo keeps its
// defaults.
AlarmInfo Armed(const QString& week)
{
    AlarmInfo info;
    info.bOpen = true;
    info.defenceTimes = Week(week);
    return info;
}

// One SchemeWrite per record, each owning a shared copy of its AlarmInfo; a key missing from bases
// gets the default base 0, which the cases use for schemes not yet stored.
SchemeSaveRequest Writes(const QList<QPair<AlarmSchemeKey, AlarmInfo>>& records,
                         const QMap<AlarmSchemeKey, int64_t>& bases = {})
{
    SchemeSaveRequest request;
    for (const auto& entry : records)
        request.writes.append(SchemeWrite{entry.first, std::make_shared<AlarmInfo>(entry.second),
                                          bases.value(entry.first)});
    return request;
}

// Prints periods as first-second pairs joined by commas, and an empty list as none, so a bar with
// no periods still gives a readable line.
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
    // The lines keep the list order of groups and holidays and the map order of schemes, so two
    // dumps match only when a store returns everything in the order written.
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

// Which store a case runs on; Q_DECLARE_METATYPE below lets it be a column of a data table.
enum class Backend { Sqlite, Postgres };

// What both stores offer, so that a case reads the same on either.
class Store
{
public:
    // Every call returns an int status: loads give 0 on success, and saves give codes such as
    // SchemeSaveDone, SchemeSaveConflict or SchemeSaveFailed.
    virtual ~Store() = default;
    virtual int LoadHolidayCalendar(HolidayCalendar* calendar) = 0;
    virtual int SaveHolidayCalendar(const HolidayCalendar& calendar, HolidayCalendarSaveResult* result) = 0;
    virtual int LoadHolidayPlans(SchemeHolidayPlans* plans) = 0;
    virtual int LoadStoredSchemesWithPlans(StoredSchemes* stored, SchemeHolidayPlans* plans) = 0;
    virtual int ReadSchemeChangesWithPlans(int64_t since, StoredSchemes* changes, SchemeHolidayPlans* plans) = 0;
    virtual int SaveSchemeChangesWithPlans(const SchemeSaveRequest& request, const SchemeHolidayPlans& plans,
                                           SchemeSaveResult* result) = 0;
    virtual int SaveSchemeChanges(const SchemeSaveRequest& request, SchemeSaveResult* result) = 0;
    virtual int LoadAlarmSchemes(AlarmSchemeMap* map) = 0;
};

// Holds a concrete store by value and forwards each call unchanged, so a case can drive either
// store through Store.
template <class T>
class StoreOf final : public Store
{
public:
    // Passes its arguments straight to T's constructor, so the wrapped store is made in place.
    template <class... Args>
    explicit StoreOf(Args&&... args) : m_store(std::forward<Args>(args)...)
    {
    }
    int LoadHolidayCalendar(HolidayCalendar* calendar) override { return m_store.LoadHolidayCalendar(calendar); }
    int SaveHolidayCalendar(const HolidayCalendar& calendar, HolidayCalendarSaveResult* result) override
    {
        return m_store.SaveHolidayCalendar(calendar, result);
    }
    int LoadHolidayPlans(SchemeHolidayPlans* plans) override { return m_store.LoadHolidayPlans(plans); }
    int LoadStoredSchemesWithPlans(StoredSchemes* stored, SchemeHolidayPlans* plans) override
    {
        return m_store.LoadStoredSchemesWithPlans(stored, plans);
    }
    int ReadSchemeChangesWithPlans(int64_t since, StoredSchemes* changes, SchemeHolidayPlans* plans) override
    {
        return m_store.ReadSchemeChangesWithPlans(since, changes, plans);
    }
    int SaveSchemeChangesWithPlans(const SchemeSaveRequest& request, const SchemeHolidayPlans& plans,
                                   SchemeSaveResult* result) override
    {
        return m_store.SaveSchemeChangesWithPlans(request, plans, result);
    }
    int SaveSchemeChanges(const SchemeSaveRequest& request, SchemeSaveResult* result) override
    {
        return m_store.SaveSchemeChanges(request, result);
    }
    int LoadAlarmSchemes(AlarmSchemeMap* map) override { return m_store.LoadAlarmSchemes(map); }

private:
    T m_store;
};

// A store of the backend at location (a file, or a connection string).
std::unique_ptr<Store> OpenStore(Backend backend, const QString& location)
{
    // For SQLite the location is the database file, and opening it creates the schema when the
    // file is new.
    if (backend == Backend::Sqlite)
        return std::make_unique<StoreOf<AlarmSchemeDatabaseParser>>(location);
    // For PostgreSQL the location is a connection string; the second argument is passed empty and
    // only bListen is changed from the default options.
    PgSchemeStore::Options options;
    options.bListen = false;
    return std::make_unique<StoreOf<PgSchemeStore>>(location, QString(), options);
}

// The second process: opens the store afresh and prints what it reads.
int RunReader(Backend backend, const QString& location)
{
    // A store opened in this process, so what it prints comes from the stored data and not from
    // the writer's objects.
    const auto store = OpenStore(backend, location);
    HolidayCalendar calendar;
    SchemeHolidayPlans plans;
    // Exit code 2 on a failed load makes the parent's exit-code check fail instead of comparing
    // empty output.
    if (store->LoadHolidayCalendar(&calendar) != 0 || store->LoadHolidayPlans(&plans) != 0)
        return 2;
    // One Dump line per output line; the parent splits the output on newlines and compares it with
    // its own Dump.
    QTextStream(stdout) << Dump(calendar, plans).join(QLatin1Char('\n')) << '\n';
    return 0;
}

}  // namespace

// Needed for Backend to be a column in QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Backend)

class TestHolidayStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Each _data function that calls Backends gives its case one row per store, named sqlite and
    // postgresql.
    void roundTripInANewProcess_data() { Backends(); }
    void roundTripInANewProcess();
    void oldReaderSeesTheWeekUnchanged();
    void addedTablesOnly();
    void calendarSaveRefusesAnotherWritersRevision_data() { Backends(); }
    void calendarSaveRefusesAnotherWritersRevision();
    void groupIdsAreNeverReused_data() { Backends(); }
    void groupIdsAreNeverReused();
    void barsTravelWithTheirSchemesRevision_data() { Backends(); }
    void barsTravelWithTheirSchemesRevision();
    void refusedRequestsWriteNothing_data();
    void refusedRequestsWriteNothing();
    void removingASchemeRemovesItsBars_data() { Backends(); }
    void removingASchemeRemovesItsBars();
    void damagedRowsAreLeftOut_data() { Backends(); }
    void damagedRowsAreLeftOut();

private:
    // The backend column of a case's table: one row per store.
    static void Backends();
    // The store of this case (a file, or a fresh database); a case on
    // PostgreSQL is skipped when no server can be made here.
    bool UseBackend(Backend backend);
    // Each call opens a new store on the case's location; cases open two to act as two writers of
    // one store.
    std::unique_ptr<Store> Open() const { return OpenStore(m_backend, m_location); }
    // Runs raw SQL on the case's store, behind the store's back.
    bool ExecRaw(const QStringList& statements);
    QString dbPath() const { return m_dir->filePath(QStringLiteral("AlarmScheme.db")); }
    HolidayCalendar SavedCalendar(Store& store);

    // Made anew by init for each case; SQLite cases keep their store file in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Started once in initTestCase and shared by all PostgreSQL cases, each in its own database.
    PostgresServer m_server;
    // Empty when a PostgreSQL server can be run here; otherwise the reason, used as the skip
    // message.
    QString m_serverMissing;
    // Counts the databases made so far, so each PostgreSQL case gets a new name: holidays_1,
    // holidays_2 and so on.
    int m_iDatabases = 0;
    Backend m_backend = Backend::Sqlite;
    // The file path or connection string that Open passes to OpenStore.
    QString m_location;
    // The current case's PostgreSQL database, in which ExecRaw runs its statements.
    QString m_database;
};

// Fetches the backend column and skips the case when its store cannot be used; QSKIP returns from
// the calling test function, and the do/while makes the macro a single statement.
#define USE_BACKEND()                                 \
    do {                                              \
        QFETCH(Backend, backend);                     \
        if (!UseBackend(backend))                     \
            QSKIP(qPrintable(m_serverMissing));       \
    } while (false)

void TestHolidayStore::initTestCase()
{
    // With a reason set the server is never started and every PostgreSQL row skips; a server that
    // should start but does not fails the whole run.
    m_serverMissing = PostgresServer::MissingReason();
    QString error;
    if (m_serverMissing.isEmpty() && !m_server.Start(&error))
        QFAIL(qPrintable(error));
}

void TestHolidayStore::Backends()
{
    QTest::addColumn<Backend>("backend");
    QTest::newRow("sqlite") << Backend::Sqlite;
    QTest::newRow("postgresql") << Backend::Postgres;
}

bool TestHolidayStore::UseBackend(Backend backend)
{
    m_backend = backend;
    if (backend == Backend::Sqlite) {
        // The SQLite file lives in the directory init just made, so it is absent at the start of
        // every case.
        m_location = dbPath();
        return true;
    }
    if (!m_serverMissing.isEmpty())
        return false;
    // A new database per case, so PostgreSQL cases never see each other's rows on the shared
    // server.
    m_database = QStringLiteral("holidays_%1").arg(++m_iDatabases);
    m_location = m_server.CreateDatabase(m_database);
    return true;
}

bool TestHolidayStore::ExecRaw(const QStringList& statements)
{
    // On PostgreSQL the list goes to the server's Exec for this case's database, and a failure's
    // text is logged as a warning.
    if (m_backend == Backend::Postgres) {
        QString error;
        const bool ok = m_server.Exec(m_database, statements, &error);
        if (!ok)
            qWarning() << error;
        return ok;
    }
    RawDatabase raw(dbPath());
    // On SQLite the statements are joined with ';' into one call, so each is written without its
    // own semicolon.
    return raw.exec(statements.join(QLatin1Char(';')));
}

void TestHolidayStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The log goes into this case's directory, so addedTablesOnly counts only its own records.
    lxl::DPrintLog::instance()->SetLogFilePath(m_dir->filePath(QStringLiteral("lxl.log")));
}

void TestHolidayStore::cleanup()
{
    lxl::DPrintLog::instance()->SetLogFilePath(QString());
    m_dir.reset();
}

HolidayCalendar TestHolidayStore::SavedCalendar(Store& store)
{
    // Every group id set to 0, so the store numbers the groups itself: 1, 2 and 3 on an empty
    // store, as roundTripInANewProcess checks.
    HolidayCalendar calendar = SiteCalendar();
    for (HolidayGroup& group : calendar.groups)
        group.iId = 0;  // new groups: the store gives the ids
    HolidayCalendarSaveResult result;
    const int code = store.SaveHolidayCalendar(calendar, &result);
    // A failed save only warns; the caller gets whatever result.stored holds, and its own checks
    // fail on that.
    if (code != SchemeSaveDone)
        qWarning() << "calendar save failed" << code << result.error;
    // The calendar as the store now holds it, with the assigned ids and the new revision.
    return result.stored;
}

void TestHolidayStore::roundTripInANewProcess()
{
    USE_BACKEND();
    QStringList expected;
    {
        // The writing store lives only in this block, so it is closed before the reader process
        // opens the same location.
        const auto opened = Open();
        Store& store = *opened;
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
        // Built from the calendar the store returned and the plans as given, so the reader must
        // read back the bars exactly as written.
        expected = Dump(calendar, plans);
    }
    QProcess reader;
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs this same executable in reader mode with the backend name and location, which main
    // hands to RunReader.
    reader.start(QCoreApplication::applicationFilePath(),
                 {QString::fromLatin1(kReader),
                  m_backend == Backend::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgresql"), m_location});
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    // The reader ends its output with a newline; SkipEmptyParts drops the empty piece after it.
    const QStringList read = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'),
                                                                                      Qt::SkipEmptyParts);
    QCOMPARE(read, expected);
}

void TestHolidayStore::oldReaderSeesTheWeekUnchanged()
{
    // The same schemes saved twice, once with holiday bars and once without: the
    // scheme tables hold the same rows, and the whole-map load reads the week.
    const QString plain = m_dir->filePath(QStringLiteral("plain.db"));
    // Each call opens its own SQLite store on path, saves the fixture calendar, then the same two
    // schemes; only the bars passed in differ.
    const auto save = [&](const QString& path, const SchemeHolidayPlans& plans) {
        StoreOf<AlarmSchemeDatabaseParser> store(path);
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

    // The scheme tables; matching row for row shows the bars change none of them.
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

    // The whole-map load on the store with bars returns each scheme's week as written, untouched
    // by the bars.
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
    // Only tables whose names contain Holiday; a fresh opening makes exactly these four.
    const QStringList tables = raw.rows(QStringLiteral(
        "select name from sqlite_master where type = 'table' and name like '%Holiday%' order by name"));
    QCOMPARE(tables, (QStringList{QStringLiteral("Holiday"), QStringLiteral("HolidayCalendarInfo"),
                                  QStringLiteral("HolidayGroup"), QStringLiteral("SchemeHolidayBar")}));
    // Revision 0 before any calendar save, and 1 as the next group id, the id SavedCalendar's
    // first group gets in other cases.
    QCOMPARE(raw.rows(QStringLiteral("select Revision, NextGroupID from HolidayCalendarInfo")),
             QStringList{QStringLiteral("0|1")});
    // A second opening adds nothing and logs only what it always logged.
    { AlarmSchemeDatabaseParser again(dbPath()); QVERIFY(again.IsOpen()); }
    // Still one row after the second opening, so reopening does not add another.
    QCOMPARE(raw.count(QStringLiteral("HolidayCalendarInfo")), 1);
    // One record across both openings; any record the second opening added would raise the count.
    QCOMPARE(lxl::DPrintLog::instance()->ReadRecords().size(), 1);
}

void TestHolidayStore::calendarSaveRefusesAnotherWritersRevision()
{
    USE_BACKEND();
    const auto opened = Open();
    const auto other2 = Open();
    Store& first = *opened;
    Store& second = *other2;
    HolidayCalendar read;
    // first reads revision 0 and keeps working from it while second saves.
    QCOMPARE(first.LoadHolidayCalendar(&read), 0);
    QCOMPARE(read.revision, int64_t(0));

    // second saves first, moving the stored revision from 0 to 1.
    const HolidayCalendar other = SavedCalendar(second);
    QCOMPARE(other.revision, int64_t(1));

    read.groups = {HolidayGroup{0, QStringLiteral("Mine"), {}}};
    HolidayCalendarSaveResult result;
    // first's save still carries revision 0, so it is refused, and result.stored returns what
    // second saved at revision 1.
    QCOMPARE(first.SaveHolidayCalendar(read, &result), int(SchemeSaveConflict));
    QVERIFY(result.stored.SameContent(other));
    QCOMPARE(result.stored.revision, int64_t(1));

    // Taking the stored revision, the save goes through.
    read.revision = result.stored.revision;
    QCOMPARE(first.SaveHolidayCalendar(read, &result), int(SchemeSaveDone));
    // The accepted save moves the revision on by one, from 1 to 2, and second then reads only the
    // group first saved.
    QCOMPARE(result.revision, int64_t(2));
    HolidayCalendar now;
    QCOMPARE(second.LoadHolidayCalendar(&now), 0);
    QCOMPARE(now.groups.size(), 1);
    QCOMPARE(now.groups.at(0).strName, QStringLiteral("Mine"));
}

void TestHolidayStore::groupIdsAreNeverReused()
{
    USE_BACKEND();
    const auto opened = Open();
    Store& store = *opened;
    HolidayCalendar calendar = SavedCalendar(store);  // ids 1, 2, 3
    // Group 3 is removed and a new group added in one save; the new one gets 4, not the freed 3.
    calendar.groups.removeLast();
    calendar.groups.append(HolidayGroup{0, QStringLiteral("Later"), {}});
    HolidayCalendarSaveResult result;
    QCOMPARE(store.SaveHolidayCalendar(calendar, &result), int(SchemeSaveDone));
    QCOMPARE(result.stored.groups.last().iId, 4);

    // Taking result.stored picks up the new revision, which the next save must carry to be
    // accepted.
    calendar = result.stored;
    calendar.groups.removeLast();
    // Removes group 4, so the highest id left is 2.
    QCOMPARE(store.SaveHolidayCalendar(calendar, &result), int(SchemeSaveDone));
    calendar = result.stored;
    calendar.groups.append(HolidayGroup{0, QStringLiteral("Even later"), {}});
    QCOMPARE(store.SaveHolidayCalendar(calendar, &result), int(SchemeSaveDone));
    // The next new group gets 5: ids count on past removed groups, even when the highest one is
    // gone.
    QCOMPARE(result.stored.groups.last().iId, 5);
}

void TestHolidayStore::barsTravelWithTheirSchemesRevision()
{
    USE_BACKEND();
    const auto myStore = Open();
    const auto theirStore = Open();
    Store& mine = *myStore;
    Store& theirs = *theirStore;
    // The calendar's groups, with ids 1 to 3, exist before any bars are written.
    SavedCalendar(mine);
    SchemeSaveResult saved;
    QCOMPARE(mine.SaveSchemeChanges(Writes({{kDoor, Armed(QStringLiteral("office"))}}), &saved),
             int(SchemeSaveDone));
    // The revision this save gave the door; later saves state it as the base they start from.
    const int64_t base = saved.revision;

    StoredSchemes stored;
    SchemeHolidayPlans plans;
    QCOMPARE(mine.LoadStoredSchemesWithPlans(&stored, &plans), 0);
    // The plain save wrote no bars, and the door's stored revision is the one just returned.
    QVERIFY(plans.isEmpty());
    QCOMPARE(stored.schemes.value(kDoor).revision, base);

    // The other client gives the door a holiday bar: its scheme's revision moves on.
    SchemeHolidayPlans theirPlans;
    theirPlans[kDoor] = Bars(QStringLiteral("1:none"));
    // theirs states base, the door's current revision, so the save is accepted and its bars go in
    // with the record.
    QCOMPARE(theirs.SaveSchemeChangesWithPlans(Writes({{kDoor, Armed(QStringLiteral("office"))}}, {{kDoor, base}}),
                                               theirPlans, &saved),
             int(SchemeSaveDone));
    QVERIFY(saved.revision > base);

    StoredSchemes changes;
    // Changes after base hold only the door, with the bars theirs wrote, which is how mine learns
    // of them.
    QCOMPARE(mine.ReadSchemeChangesWithPlans(base, &changes, &plans), 0);
    QCOMPARE(changes.schemes.keys(), QList<AlarmSchemeKey>{kDoor});
    QCOMPARE(plans.value(kDoor), theirPlans.value(kDoor));

    // A save from the old revision is refused whole, bars included.
    SchemeHolidayPlans myPlans;
    myPlans[kDoor] = Bars(QStringLiteral("2:all"));
    // mine still states base, now stale, so the whole request is refused: neither the record nor
    // myPlans' bars are written.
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
    // A key mapped to an empty list clears its bars, where a key absent from the plans leaves them
    // as they are.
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
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("bars");
    QTest::addColumn<bool>("keyWritten");
    using Named = QPair<const char*, Backend>;
    for (const Named& store : {Named("sqlite", Backend::Sqlite), Named("postgresql", Backend::Postgres)}) {
        // newRow returns a reference; the lambda returns its address so the row's further values
        // are streamed on through *row(...). The bars are always kDoor's, and keyWritten says
        // whether the request writes kDoor or kInput.
        const auto row = [&store](const char* name) {
            return &(QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(store.first), QLatin1String(name))))
                     << store.second);
        };
        *row("bars of a scheme the request does not write") << "1:none" << false;
        *row("seven periods") << "1:01:00-02:00,03:00-04:00,05:00-06:00,07:00-08:00,09:00-10:00,11:00-12:00,"
                                 "13:00-14:00"
                              << true;
        *row("a group twice") << "1:none;1:all" << true;
        *row("periods out of order") << "1:10:00-12:00,08:00-09:00" << true;
    }
}

void TestHolidayStore::refusedRequestsWriteNothing()
{
    USE_BACKEND();
    QFETCH(QString, bars);
    QFETCH(bool, keyWritten);
    const auto opened = Open();
    Store& store = *opened;
    SchemeHolidayPlans plans;
    plans[kDoor] = Bars(bars);
    SchemeSaveResult saved;
    const AlarmSchemeKey written = keyWritten ? kDoor : kInput;
    // Each request is refused as failed, not as a conflict.
    QCOMPARE(store.SaveSchemeChangesWithPlans(Writes({{written, Armed(QStringLiteral("office"))}}), plans, &saved),
             int(SchemeSaveFailed));
    QVERIFY(!saved.error.isEmpty());
    SchemeHolidayPlans stored;
    QCOMPARE(store.LoadHolidayPlans(&stored), 0);
    // Nothing of the request is stored: no bars, and not the record the request wrote either.
    QVERIFY(stored.isEmpty());
    AlarmSchemeMap map;
    QCOMPARE(store.LoadAlarmSchemes(&map), 0);
    QVERIFY(map.isEmpty());
}

void TestHolidayStore::removingASchemeRemovesItsBars()
{
    USE_BACKEND();
    const auto opened = Open();
    Store& store = *opened;
    SchemeHolidayPlans plans;
    plans[kDoor] = Bars(QStringLiteral("1:none"));
    plans[kInput] = Bars(QStringLiteral("2:all"));
    SchemeSaveResult saved;
    QCOMPARE(store.SaveSchemeChangesWithPlans(
                 Writes({{kDoor, Armed(QStringLiteral("office"))}, {kInput, Armed(QStringLiteral("office"))}}), plans,
                 &saved),
             int(SchemeSaveDone));
    SchemeHolidayPlans left;
    // Only the embedded store has RemoveAlarmSchemes; a second parser on the same file removes the
    // door, and store, opened earlier, then reads only kInput's bars.
    if (m_backend == Backend::Sqlite) {
        // The embedded store's removal of whole keys (the old page's) takes them too.
        AlarmSchemeDatabaseParser sqlite(dbPath());
        QCOMPARE(sqlite.RemoveAlarmSchemes({kDoor}), 0);
        QCOMPARE(store.LoadHolidayPlans(&left), 0);
        QCOMPARE(left.keys(), QList<AlarmSchemeKey>{kInput});
    }

    // A removal through the revision-keeping save takes the bars as well.
    SchemeSaveRequest removal;
    // A null AlarmInfo asks for the key's removal; its base is the revision of the save above.
    removal.writes.append(SchemeWrite{kInput, nullptr, saved.revision});
    QCOMPARE(store.SaveSchemeChanges(removal, &saved), int(SchemeSaveDone));
    QCOMPARE(store.LoadHolidayPlans(&left), 0);
    // On SQLite the door is already gone, so no bars remain; on PostgreSQL the door was never
    // removed and its bars stay.
    QCOMPARE(left.keys(), m_backend == Backend::Sqlite ? QList<AlarmSchemeKey>() : QList<AlarmSchemeKey>{kDoor});
}

void TestHolidayStore::damagedRowsAreLeftOut()
{
    USE_BACKEND();
    { const auto store = Open(); SavedCalendar(*store); }
    // Rows no writer of ours makes. A holiday of a group that is not there can
    // be written only where the key is not enforced (SQLite).
    QStringList rows{
        QStringLiteral("insert into Holiday(GroupID, Position, Name, FirstDate, LastDate, EveryYear) values(1, 9, 'Bad', 'soon', '2026-01-01', 0)"),
        QStringLiteral("insert into AlarmUniqueID(strEventSource, AlarmType) values('7$1$0$3', 10)"),
        QStringLiteral("insert into SchemeHolidayBar(AlarmUniqueID, Position, GroupID, Begin, \"End\") values(1, 0, 1, 50000, 40000)"),
        QStringLiteral("insert into SchemeHolidayBar(AlarmUniqueID, Position, GroupID, Begin, \"End\") values(1, 0, 1, 3600, 7200)")};
    // The rows above: a holiday of group 1 at position 9 whose FirstDate is not a date, the key
    // row for kDoor, which takes key 1 in this store, a bar that ends before it begins, and a
    // well-formed bar at the same position.
    if (m_backend == Backend::Sqlite)
        rows << QStringLiteral("insert into Holiday(GroupID, Position, Name, FirstDate, LastDate, EveryYear) values(99, 0, 'Orphan', '2026-01-01', '2026-01-01', 0)");
    QVERIFY(ExecRaw(rows));
    const auto opened = Open();
    Store& store = *opened;
    HolidayCalendar calendar;
    // The load still succeeds; the damaged rows are left out rather than failing it.
    QCOMPARE(store.LoadHolidayCalendar(&calendar), 0);
    // The calendar reads back exactly as the fixture, with holiday Bad and any orphan gone; the
    // fixture's dump says revision 0, replaced by the 1 of the save.
    QCOMPARE(Dump(calendar, {}), Dump(SiteCalendar(), {}).replaceInStrings(QStringLiteral("revision 0"),
                                                                          QStringLiteral("revision 1")));
    SchemeHolidayPlans plans;
    QCOMPARE(store.LoadHolidayPlans(&plans), 0);
    // Only the well-formed bar is kept, its 3600 and 7200 reading back as the 01:00-02:00 period.
    QCOMPARE(plans.value(kDoor), Bars(QStringLiteral("1:01:00-02:00")));
}

int main(int argc, char** argv)
{
    // Reader mode needs the flag, a backend name and a location, so argc of at least 4; any name
    // but postgresql means SQLite.
    if (argc >= 4 && qstrcmp(argv[1], kReader) == 0) {
        QCoreApplication app(argc, argv);
        const Backend backend = qstrcmp(argv[2], "postgresql") == 0 ? Backend::Postgres : Backend::Sqlite;
        return RunReader(backend, QString::fromLocal8Bit(argv[3]));
    }
    // Otherwise the tests run, with the command line passed on to QTest.
    QCoreApplication app(argc, argv);
    TestHolidayStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_HolidayStore.moc"
