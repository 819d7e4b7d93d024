// The PostgreSQL scheme store on a server of the test's own: the SQLite store's
// tables and results, whole tables read at once, saves one after the other under
// one lock, other clients told at once, and a server that goes away.
#include "bench/common/PostgresServer.h"
#include "tests/support/RawDatabase.h"
#include "tests/support/SchemeSamples.h"

#include "schemes/store/AlarmSchemeDatabaseParser.h"
#include "schemes/store/PgSchemeStore.h"
#include "schemes/store/StoredForm.h"

#include <lxl/DPrintLog.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <memory>
#include <thread>

using namespace kovara::test;
using kovara::bench::PostgresServer;

// Registering these types lets AlarmInfo rows travel through QTest data columns and QFETCH, and
// lets a SchemeStoreNotice be taken back out of a QSignalSpy argument with QVariant::value.
Q_DECLARE_METATYPE(AlarmInfo)
Q_DECLARE_METATYPE(SchemeStoreNotice)

namespace {

// Two distinct keys with different types, so the comparison test holds a map of two entries whose
// order and contents both stores must agree on.
const AlarmSchemeKey kKey(QStringLiteral("7$1$0$3"), 10);
const AlarmSchemeKey kOther(QStringLiteral("7$1$0$-1"), 22);

// Builds one key per door number, type 10 by default; different numbers give different keys, so
// tests and writer threads never touch each other's schemes.
AlarmSchemeKey Door(int iDoor, int iType = 10)
{
    return AlarmSchemeKey(QStringLiteral("1$1$0$%1").arg(iDoor), iType);
}

// Each call makes a new shared record with bOpen set. Whole-map saves copy it in with *Armed();
// change saves pass the pointer itself as the record to store.
SchemeRecord Armed(bool bSound = false)
{
    auto info = std::make_shared<AlarmInfo>();
    info->bOpen = true;
    info->bOpenSound = bSound;
    return info;
}

// Rows an older client or another program may have left: planted the same way
// in both stores (this SQL reads the same on SQLite and PostgreSQL).
const char* const kPlantedRows[] = {
    "insert into AlarmUniqueID(strEventSource, AlarmType) values('9$1$0$1', 10)",
    "insert into AlarmUniqueID(strEventSource, AlarmType) values('9$1$0$1', 10)",  // a second row of one key
    "insert into AlarmUniqueID(strEventSource, AlarmType) values(NULL, 10)",
    "insert into AlarmUniqueID(strEventSource, AlarmType) values('9$1$0$2', 11)",
    "insert into AlarmBaseInfo(AlarmUniqueID, bOpen, bOpenSound, bEmapTwinkle, bSendEmail, SplitRow, SplitCloum, SplitCount) values(1, 1, NULL, 1, 0, 2, 2, 3)",
    "insert into AlarmBaseInfo(AlarmUniqueID, bOpen) values(1, 0)",  // a later base row is not read
    "insert into AlarmBaseInfo(AlarmUniqueID, bOpen) values(2, 1)",  // of the row that does not count
    "insert into AlarmSplitInfo(AlarmUniqueID, windowID, bEnable, iCombine, X1, X2, Y1, Y2) values(1, 1, 1, 2, 3, 4, 5, 6)",
    "insert into AlarmSplitInfo(AlarmUniqueID, windowID, bEnable, iCombine, X1, X2, Y1, Y2) values(1, 4, 1, 2, 3, 4, 5, 6)",
    "insert into AlarmSplitInfo(AlarmUniqueID, windowID, bEnable, iCombine, X1, X2, Y1, Y2) values(1, 1, 0, 9, 9, 9, 9, 9)",
    "insert into AlarmLinkVideoID(strLinkDevID) values('cam-1')",
    "insert into AlarmLinkVideoInfo(AlarmUniqueID, AlarmLinkVideoID, WindowID, bOpen, bRecord, Preposition, StreamType, Time) values(1, 1, 0, 1, 0, 4, 1, 30)",
    "insert into AlarmLinkVideoInfo(AlarmUniqueID, AlarmLinkVideoID, WindowID, bOpen, bRecord, Preposition, StreamType, Time) values(1, 1, 2, 1, 1, 4, 1, 30)",
    "insert into AlarmLinkVideoInfo(AlarmUniqueID, AlarmLinkVideoID, WindowID, bOpen, bRecord, Preposition, StreamType, Time) values(1, 99, 2, 1, 1, 4, 1, 30)",
    "insert into AlarmLinkVideoInfo(AlarmUniqueID, AlarmLinkVideoID, WindowID, bOpen, bRecord, Preposition, StreamType, Time) values(1, 1, 3, 1, 1, 4, 1, 30)",
    "insert into AlarmLinkAlarmOutID(strLinkAlarmID) values('1104$3$0$0')",
    "insert into AlarmLinkAlarmOutInfo(AlarmUniqueID, AlarmLinkAlarmOutID, bAutoOpen, Time) values(1, 1, 1, 25)",
    "insert into AlarmLinkAlarmOutInfo(AlarmUniqueID, AlarmLinkAlarmOutID, bAutoOpen, Time) values(1, 77, 1, 25)",
    "insert into AlarmLinkAlarmOutInfo(AlarmUniqueID, AlarmLinkAlarmOutID, bAutoOpen, Time) values(4, 1, 0, NULL)",
    "insert into AlarmLinkDoorInfo(AlarmUniqueID, AlarmLinkDoorID, bAlwaysOpen) values(1, 300101, 1)",
    "insert into AlarmLinkDoorInfo(AlarmUniqueID, AlarmLinkDoorID, bAlwaysOpen) values(1, NULL, 0)",
    "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, \"End\") values(1, 2, 100, 200)",
    "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, \"End\") values(1, 8, 100, 200)",
    "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, \"End\") values(1, 2, 300, 250)",
    "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, \"End\") values(1, 1, 0, 86399)",
    "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, \"End\") values(4, 7, 5, 5)",
};

}  // namespace

// One PostgreSQL server serves the whole run, while each test function, and each data row, gets a
// new empty database of its own, so revisions and audit rows counted in a test come from that test
// alone.
class TestPgSchemeStore : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test; a missing server skips the whole class instead of failing it.
    void initTestCase();
    // Runs before each test function and each data row, pointing m_connection, and so Open, at a
    // fresh database.
    void init();

    void newStoreSchema();
    void secondOpeningKeepsTheStore();
    void sameLoadsAsSqlite_data();
    void sameLoadsAsSqlite();
    void rowsOthersLeftReadAsSqliteReadsThem();
    void wholeMapSaveWritesWhatChanged();
    void wholeMapSaveDisarmsWhatTheMapLacks();
    void saveOfChangesConflicts();
    void otherClientsHearOfASaveAtOnce();
    void serverThatGoesAwayFailsTheSaveWhole();
    void concurrentWritersLoseNothing();
    void passwordTravelsApart();

private:
    // The pre-increment in the body names the first database schemes_1, then schemes_2 and so on,
    // never repeating in one run; tests rebuild the current name from m_iDatabases to query the
    // server directly.
    QString NewDatabase();
    // Passes an empty password; only passwordTravelsApart supplies one.
    std::unique_ptr<PgSchemeStore> Open(bool bListen = false) const;

    // Shared by all tests: started in initTestCase, stopped and restarted inside
    // serverThatGoesAwayFailsTheSaveWhole.
    PostgresServer m_server;
    // Connection string of the current test's database, replaced by init before each test.
    QString m_connection;
    // Holds the SQLite comparison files and the log file.
    QTemporaryDir m_dir;
    // Count of databases made so far, and so also the number in the current database's name.
    int m_iDatabases = 0;
};

void TestPgSchemeStore::initTestCase()
{
    // An empty reason means a server can be run here; otherwise QSKIP ends every test with that
    // reason.
    const QString missing = PostgresServer::MissingReason();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QString error;
    // A failed start fails initTestCase, and with it the remaining tests.
    QVERIFY2(m_server.Start(&error), qPrintable(error));
    // Sends the log into the temporary directory, which QTemporaryDir removes when it is
    // destroyed.
    lxl::DPrintLog::instance()->SetLogFilePath(m_dir.filePath(QStringLiteral("lxl.log")));
}

void TestPgSchemeStore::init()
{
    m_connection = NewDatabase();
}

QString TestPgSchemeStore::NewDatabase()
{
    // E.g. the third test to run asks for schemes_3.
    return m_server.CreateDatabase(QStringLiteral("schemes_%1").arg(++m_iDatabases));
}

std::unique_ptr<PgSchemeStore> TestPgSchemeStore::Open(bool bListen) const
{
    PgSchemeStore::Options options;
    options.bListen = bListen;
    return std::make_unique<PgSchemeStore>(m_connection, QString(), options);
}

// The tables and columns of the SQLite store, named alike, and the same indexes.
void TestPgSchemeStore::newStoreSchema()
{
    // Opening a store on the empty database is what creates its tables here.
    const auto store = Open();
    QVERIFY2(store->IsConnected(), qPrintable(store->LastError()));
    // The name NewDatabase gave, rebuilt to query the server without the store.
    const QString database = QStringLiteral("schemes_%1").arg(m_iDatabases);

    // The parser in the braces below builds the SQLite schema in this file and goes out of scope
    // at once, before the reads begin.
    RawDatabase sqlite(m_dir.filePath(QStringLiteral("schema.db")));
    { AlarmSchemeDatabaseParser made(m_dir.filePath(QStringLiteral("schema.db"))); }
    // sqlite_sequence is SQLite's own table for autoincrement counters, not one of the store's, so
    // it is left out; ordering by lower(name) lines the list up with PostgreSQL's folded names.
    const QStringList tables = sqlite.rows(QStringLiteral(
        "select name from sqlite_master where type = 'table' and name != 'sqlite_sequence' order by lower(name)"));
    // The SQLite store has 17 tables of its own.
    QCOMPARE(tables.size(), 17);
    // Column names are compared lowercased and in declared order, since PostgreSQL folds unquoted
    // identifiers to lower case.
    for (const QString& table : tables) {
        QStringList sqliteColumns;
        for (const QString& row : sqlite.rows(QStringLiteral("pragma table_info(%1)").arg(table)))
            sqliteColumns << row.section(QLatin1Char('|'), 1, 1).toLower();
        // information_schema keeps the folded lowercase table name, hence table.toLower().
        const QStringList pgColumns = m_server.Query(
            database, QStringLiteral("select lower(column_name) from information_schema.columns where table_name = "
                                     "'%1' order by ordinal_position")
                          .arg(table.toLower()));
        QCOMPARE(pgColumns, sqliteColumns);
    }
    // Indexes that keys and unique columns bring along are left out on both sides.
    QStringList sqliteIndexes = sqlite.rows(QStringLiteral(
        "select lower(name) from sqlite_master where type = 'index' and sql is not null order by lower(name)"));
    // In PostgreSQL an index behind a key or unique constraint carries the constraint's name, so
    // dropping names found in pg_constraint leaves only indexes made on purpose; SQLite's
    // automatic ones have a NULL sql, filtered above.
    QCOMPARE(m_server.Query(database, QStringLiteral("select indexname from pg_indexes where schemaname = 'public' "
                                                     "and indexname not in (select conname from pg_constraint) "
                                                     "order by indexname")),
             sqliteIndexes);
    // A new store seeds exactly one BaseInfo row.
    QCOMPARE(m_server.Query(database, QStringLiteral("select id, Version from BaseInfo")),
             QStringList{QStringLiteral("1|V2.01.0")});
    // The calendar table is seeded too, at revision 0 with group ids starting at 1.
    QCOMPARE(m_server.Query(database, QStringLiteral("select Revision, NextGroupID from HolidayCalendarInfo")),
             QStringList{QStringLiteral("0|1")});
    // Flags read as 0 and 1 on both, so "bOpen = 1" means the same in a report.
    QCOMPARE(m_server.Query(database, QStringLiteral("select data_type from information_schema.columns where "
                                                     "table_name = 'alarmbaseinfo' and column_name = 'bopen'")),
             QStringList{QStringLiteral("smallint")});
}

void TestPgSchemeStore::secondOpeningKeepsTheStore()
{
    // The first store is a temporary, destroyed at the end of this statement, so the next Open
    // meets a database someone else already set up.
    QCOMPARE(Open()->SaveAlarmSchemes({{kKey, SampleFullRecord()}}), 0);
    const auto again = Open();
    AlarmSchemeMap map;
    // The reopened store reads the saved key back unchanged.
    QCOMPARE(again->LoadAlarmSchemes(&map), 0);
    QCOMPARE(map.keys(), QList<AlarmSchemeKey>{kKey});
    // Reopening must not seed BaseInfo a second time: the count stays 1.
    QCOMPARE(m_server.Query(QStringLiteral("schemes_%1").arg(m_iDatabases), QStringLiteral("select count(*) from BaseInfo")),
             QStringList{QStringLiteral("1")});
}

void TestPgSchemeStore::sameLoadsAsSqlite_data()
{
    // One data row per sample record, named by the sample's name.
    QTest::addColumn<AlarmInfo>("saved");
    for (const auto& sample : SampleRecords())
        QTest::newRow(qPrintable(sample.first)) << sample.second;
}

// A record saved and read back is the same on both stores: its stored form.
void TestPgSchemeStore::sameLoadsAsSqlite()
{
    QFETCH(AlarmInfo, saved);
    // kOther with the full record adds a neighbouring entry, so key order and a second record are
    // compared as well.
    const AlarmSchemeMap map{{kKey, saved}, {kOther, SampleFullRecord()}};

    // The file name carries the database counter, so each data row writes a new SQLite file.
    AlarmSchemeDatabaseParser sqlite(m_dir.filePath(QStringLiteral("same-%1.db").arg(m_iDatabases)));
    QCOMPARE(sqlite.SaveAlarmSchemes(map), 0);
    AlarmSchemeMap fromSqlite;
    QCOMPARE(sqlite.LoadAlarmSchemes(&fromSqlite), 0);

    // Saving and loading go through two separate stores, so the load reads from the server and not
    // from anything the saving store kept.
    QCOMPARE(Open()->SaveAlarmSchemes(map), 0);
    AlarmSchemeMap fromPostgres;
    QCOMPARE(Open()->LoadAlarmSchemes(&fromPostgres), 0);

    QCOMPARE(fromPostgres.keys(), fromSqlite.keys());
    QVERIFY2(fromPostgres.value(kKey) == fromSqlite.value(kKey),
             qPrintable(FirstDifference(fromPostgres.value(kKey), fromSqlite.value(kKey))));
    // Comparing with StoredForm::Of(saved) as well means two stores agreeing on the same wrong
    // value would still fail.
    QVERIFY2(fromPostgres.value(kKey) == StoredForm::Of(saved),
             qPrintable(FirstDifference(fromPostgres.value(kKey), StoredForm::Of(saved))));
    QVERIFY(fromPostgres.value(kOther) == fromSqlite.value(kOther));
}

// Duplicate key rows, missing name rows, rows out of range, NULLs: read alike.
void TestPgSchemeStore::rowsOthersLeftReadAsSqliteReadsThem()
{
    const QString path = m_dir.filePath(QStringLiteral("planted.db"));
    { AlarmSchemeDatabaseParser made(path); }
    // The PostgreSQL schema must exist before the rows are planted.
    const auto store = Open();
    RawDatabase sqlite(path);
    const QString database = QStringLiteral("schemes_%1").arg(m_iDatabases);
    // Rows that name missing rows exist only where the keys were not enforced:
    // planted past the foreign keys.
    QStringList statements{QStringLiteral("set session_replication_role = replica")};
    for (const char* sql : kPlantedRows) {
        // Each row goes into SQLite and into the PostgreSQL batch in the same order, so the rows
        // that name ids 1, 2 and 4 point at the same key rows on both sides.
        QVERIFY2(sqlite.exec(QString::fromLatin1(sql)), sql);
        statements << QString::fromLatin1(sql);
    }
    QString error;
    QVERIFY2(m_server.Exec(database, statements, &error), qPrintable(error));
    AlarmSchemeMap fromSqlite;
    // A new parser on the planted file reads what SQLite makes of the rows.
    QCOMPARE(AlarmSchemeDatabaseParser(path).LoadAlarmSchemes(&fromSqlite), 0);
    AlarmSchemeMap fromPostgres;
    QCOMPARE(store->LoadAlarmSchemes(&fromPostgres), 0);
    QCOMPARE(fromPostgres.keys(), fromSqlite.keys());
    // Of four key rows, two repeat one key and one has a NULL source, leaving the keys
    // '9$1$0$1'/10 and '9$1$0$2'/11.
    QCOMPARE(fromPostgres.size(), 2);
    // Every key SQLite read is checked, with the key's source string in the failure message.
    for (auto it = fromSqlite.cbegin(); it != fromSqlite.cend(); ++it)
        QVERIFY2(fromPostgres.value(it.key()) == it.value(),
                 qPrintable(it.key().first + QStringLiteral(": ") +
                            FirstDifference(fromPostgres.value(it.key()), it.value())));
}

// Saving a map again writes nothing and tells nobody; a changed scheme alone
// gets a revision and an audit row.
void TestPgSchemeStore::wholeMapSaveWritesWhatChanged()
{
    // Each key is built from map.size() + 1 before its insert, so the k-th sample lands under the
    // same key as Door(k); Door(2) below is the second sample.
    AlarmSchemeMap map;
    for (const auto& sample : SampleRecords())
        map.insert(AlarmSchemeKey(QStringLiteral("1$1$0$") + QString::number(map.size() + 1), 10), sample.second);
    const auto store = Open();
    // The author is stored with every audit row, read back below as operatorName.
    store->SetAuditAuthor(SchemeAuthor{QStringLiteral("admin"), QStringLiteral("GUARD-1")});
    QCOMPARE(store->SaveAlarmSchemes(map), 0);
    StoredSchemes first;
    QCOMPARE(store->LoadStoredSchemes(&first), 0);
    // The first save of the whole map counts as one store revision, not one per scheme.
    QCOMPARE(first.storeRevision, int64_t(1));
    QVector<SchemeAuditEntry> audit;
    QCOMPARE(store->ReadSchemeAudit(SchemeAuditQuery(), &audit), 0);
    // One sample equals a record at its defaults, so of n records n - 1 are changes and get an
    // audit row.
    QCOMPARE(audit.size(), map.size() - 1);  // the record at its defaults is no change

    // The same map again: nothing differs from what is stored.
    QCOMPARE(store->SaveAlarmSchemes(map), 0);
    StoredSchemes second;
    QCOMPARE(store->LoadStoredSchemes(&second), 0);
    // Still 1, so the repeated save wrote nothing.
    QCOMPARE(second.storeRevision, int64_t(1));

    // Door(2) is already in the map, so operator[] inserts nothing; only that scheme changes.
    map[Door(2)].bOpen = !map[Door(2)].bOpen;
    QCOMPARE(store->SaveAlarmSchemes(map), 0);
    QCOMPARE(store->ReadSchemeAudit(SchemeAuditQuery(), &audit), 0);
    // One more audit row: n - 1 earlier plus this one makes n.
    QCOMPARE(audit.size(), map.size());
    // The newest entry comes first in the default query.
    QCOMPARE(audit.first().key, Door(2));
    QCOMPARE(audit.first().origin, QStringLiteral("save-all"));
    QCOMPARE(audit.first().author.operatorName, QStringLiteral("admin"));
    StoredSchemes third;
    QCOMPARE(store->LoadStoredSchemes(&third), 0);
    // Only this save's one changed scheme moved the store to revision 2.
    QCOMPARE(third.storeRevision, int64_t(2));
    QCOMPARE(third.schemes.value(Door(2)).revision, int64_t(2));
    // Unchanged schemes keep the revision they were last written at.
    QCOMPARE(third.schemes.value(Door(1)).revision, int64_t(1));
}

void TestPgSchemeStore::wholeMapSaveDisarmsWhatTheMapLacks()
{
    const auto store = Open();
    // Both doors armed in one save, at revision 1.
    QCOMPARE(store->SaveAlarmSchemes({{Door(1), *Armed()}, {Door(2), *Armed()}}), 0);
    // A map without Door(2): the store keeps its row but disarms it.
    QCOMPARE(store->SaveAlarmSchemes({{Door(1), *Armed(true)}}), 0);
    AlarmSchemeMap map;
    QCOMPARE(store->LoadAlarmSchemes(&map), 0);
    // Door(2) is still loaded, with bOpen now false.
    QCOMPARE(map.keys(), (QList<AlarmSchemeKey>{Door(1), Door(2)}));
    QVERIFY(map.value(Door(1)).bOpenSound);
    QVERIFY(!map.value(Door(2)).bOpen);
    StoredSchemes stored;
    QCOMPARE(store->LoadStoredSchemes(&stored), 0);
    // Disarming counted as a change, so Door(2) was written at revision 2.
    QCOMPARE(stored.schemes.value(Door(2)).revision, int64_t(2));
}

// Two clients: what one saved is refused to the other, whole, with what is stored.
void TestPgSchemeStore::saveOfChangesConflicts()
{
    // Two stores on one database act as two clients.
    const auto mine = Open();
    const auto other = Open();
    QCOMPARE(mine->SaveAlarmSchemes({{Door(1), *Armed()}, {Door(2), *Armed()}}), 0);
    StoredSchemes readByMine;
    StoredSchemes readByOther;
    // Both read each door at revision 1.
    QCOMPARE(mine->LoadStoredSchemes(&readByMine), 0);
    QCOMPARE(other->LoadStoredSchemes(&readByOther), 0);

    SchemeSaveResult result;
    // A change set holds entries of key, record and the revision its writer read, then fields that
    // other tests fill with operator name and workstation; other saves Door(1) at the revision it
    // read, so it is accepted.
    QCOMPARE(other->SaveSchemeChanges({{{Door(1), Armed(true), readByOther.schemes.value(Door(1)).revision}}, {}, {}, {}},
                                      &result),
             int(SchemeSaveDone));
    // That save moved the store from 1 to 2.
    QCOMPARE(result.revision, int64_t(2));
    // A new door and the door the other changed: neither is written.
    QCOMPARE(mine->SaveSchemeChanges({{{Door(3), Armed(), 0}, {Door(1), nullptr, readByMine.schemes.value(Door(1)).revision}},
                                      {},
                                      {},
                                      {}},
                                     &result),
             int(SchemeSaveConflict));
    // Door(1) was read at 1 but is stored at 2, so it conflicts; new Door(3) does not, yet it is
    // not written either, as the whole set is refused.
    QCOMPARE(result.conflicts.keys(), QList<AlarmSchemeKey>{Door(1)});
    // The conflict carries the stored revision and record, the other client's version with sound
    // on.
    QCOMPARE(result.conflicts.value(Door(1)).revision, int64_t(2));
    QVERIFY(result.conflicts.value(Door(1)).record->bOpenSound);
    AlarmSchemeMap map;
    QCOMPARE(mine->LoadAlarmSchemes(&map), 0);
    // Door(3) is absent: nothing of the refused set was stored.
    QCOMPARE(map.keys(), (QList<AlarmSchemeKey>{Door(1), Door(2)}));

    // Kept after the question: written over the other's, at the revision it read.
    QCOMPARE(mine->SaveSchemeChanges({{{Door(3), Armed(), 0}, {Door(1), nullptr, 2}}, {}, {}, {}}, &result),
             int(SchemeSaveDone));
    // The retry names revision 2, taken from the conflict, so it is accepted; the null record
    // removes Door(1), leaving Door(2) and Door(3).
    QCOMPARE(mine->LoadAlarmSchemes(&map), 0);
    QCOMPARE(map.keys(), (QList<AlarmSchemeKey>{Door(2), Door(3)}));
    StoredSchemes changes;
    // Asks for what changed after revision 2: Door(1) removed and Door(3) added, both at 3.
    QCOMPARE(other->ReadSchemeChanges(2, &changes), 0);
    QCOMPARE(changes.schemes.keys(), (QList<AlarmSchemeKey>{Door(1), Door(3)}));
    // A removed scheme is reported with a null record.
    QVERIFY(!changes.schemes.value(Door(1)).record);
    QCOMPARE(changes.storeRevision, int64_t(3));
}

void TestPgSchemeStore::otherClientsHearOfASaveAtOnce()
{
    // Registered so QSignalSpy can keep the notice argument as a QVariant.
    qRegisterMetaType<SchemeStoreNotice>();
    // The saver listens as well, so the test can show it is not told of its own save.
    const auto listener = Open(true);
    const auto saver = Open(true);
    QSignalSpy heard(listener->Watcher(), &SchemeStoreWatcher::SignalStoreChanged);
    QSignalSpy heardOwn(saver->Watcher(), &SchemeStoreWatcher::SignalStoreChanged);

    SchemeSaveResult result;
    // The operator name and workstation given here come back in the notice other clients receive.
    QCOMPARE(saver->SaveSchemeChanges({{{Door(1), Armed(), 0}, {Door(2), Armed(), 0}, {Door(3), Armed(), 0}},
                                       QStringLiteral("viewer"),
                                       QStringLiteral("GUARD-2"),
                                       {}},
                                      &result),
             int(SchemeSaveDone));
    // Spins the event loop up to five seconds; the notice arrives asynchronously.
    QVERIFY(heard.wait(5000));
    const auto notice = heard.first().first().value<SchemeStoreNotice>();
    QCOMPARE(notice.revision, result.revision);
    // Three schemes were written in that save.
    QCOMPARE(notice.count, 3);
    QCOMPARE(notice.author.operatorName, QStringLiteral("viewer"));
    QCOMPARE(notice.author.workstation, QStringLiteral("GUARD-2"));
    // A refused save tells nobody; and a client does not hear its own saves.
    QCOMPARE(saver->SaveSchemeChanges({{{Door(1), Armed(true), 0}}, {}, {}, {}}, &result), int(SchemeSaveConflict));
    // Gives a stray notice time to arrive before the counts are checked.
    QTest::qWait(300);
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heardOwn.size(), 0);
}

// The server dies in the middle of a save: nothing of it is stored, the store
// says why, and once the server is back the store connects again by itself.
void TestPgSchemeStore::serverThatGoesAwayFailsTheSaveWhole()
{
    const QString database = QStringLiteral("schemes_%1").arg(m_iDatabases);
    // A listening store, whose watcher reports the connection going down and coming back.
    const auto store = Open(true);
    qRegisterMetaType<SchemeStoreNotice>();
    QSignalSpy connection(store->Watcher(), &SchemeStoreWatcher::SignalConnectionChanged);
    QSignalSpy changed(store->Watcher(), &SchemeStoreWatcher::SignalStoreChanged);
    SchemeSaveResult result;
    // Door(1) is stored at result.revision, the base for the next save.
    QCOMPARE(store->SaveSchemeChanges({{{Door(1), Armed(), 0}}, {}, {}, {}}, &result), int(SchemeSaveDone));
    // The audit row of the next save takes two seconds: the server is killed meanwhile.
    QString error;
    // The trigger sleeps two seconds on every audit insert, holding the next save's transaction
    // open.
    QVERIFY2(m_server.Exec(database,
                           {QStringLiteral("create function slow_audit() returns trigger language plpgsql as $$ "
                                           "begin perform pg_sleep(2); return new; end $$"),
                            QStringLiteral("create trigger slow_audit before insert on SchemeAudit for each row "
                                           "execute function slow_audit()")},
                           &error),
             qPrintable(error));
    // Stops the server 700 ms in, well inside the two-second sleep.
    std::thread killer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        m_server.Stop(true);
    });
    // Door(1) at its current revision and a new Door(2), a set that would succeed if the server
    // stayed up.
    const int code = store->SaveSchemeChanges(
        {{{Door(1), Armed(true), result.revision}, {Door(2), Armed(), 0}}, {}, {}, {}}, &result);
    // Joined first, so the server is surely down before the checks.
    killer.join();
    QCOMPARE(code, int(SchemeSaveFailed));
    // The error has to say the connection was lost.
    QVERIFY2(result.error.contains(QStringLiteral("lost")), qPrintable(result.error));
    QVERIFY(!store->IsConnected());
    // Exactly one connection change so far, and it reports the loss.
    QTRY_COMPARE_WITH_TIMEOUT(connection.size(), 1, 5000);
    QCOMPARE(connection.first().first().toBool(), false);

    // Restarted, with the trigger dropped so later saves do not wait.
    QVERIFY2(m_server.Start(&error), qPrintable(error));
    QVERIFY2(m_server.Exec(database, {QStringLiteral("drop trigger slow_audit on SchemeAudit")}, &error),
             qPrintable(error));
    // Back in the background, and the page is told to read what it missed.
    QTRY_COMPARE_WITH_TIMEOUT(connection.size(), 2, 15000);
    // The second change reports the connection back.
    QCOMPARE(connection.last().first().toBool(), true);
    // After reconnecting the store emits a change, so a page reloads what it may have missed.
    QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 5000);

    AlarmSchemeMap map;
    QCOMPARE(store->LoadAlarmSchemes(&map), 0);
    // Only Door(1), still without sound: the failed save left nothing.
    QCOMPARE(map.keys(), QList<AlarmSchemeKey>{Door(1)});
    QVERIFY(!map.value(Door(1)).bOpenSound);
    // Door(1) is still at revision 1, since the failed save wrote nothing, so the same set now
    // goes through.
    QCOMPARE(store->SaveSchemeChanges({{{Door(1), Armed(true), 1}, {Door(2), Armed(), 0}}, {}, {}, {}}, &result),
             int(SchemeSaveDone));
    QCOMPARE(store->LoadAlarmSchemes(&map), 0);
    QCOMPARE(map.keys(), (QList<AlarmSchemeKey>{Door(1), Door(2)}));
}

// Writers on threads of their own, each saving its own doors as fast as it can:
// every save lands under its own revision and no update is lost.
void TestPgSchemeStore::concurrentWritersLoseNothing()
{
    // Four writers of 25 saves each: 100 saves in all.
    constexpr int kWriters = 4;
    constexpr int kSaves = 25;
    // Atomic because every writer thread may increment it.
    std::atomic<int> failures{0};
    QStringList errors;
    // Guards errors, which any writer may append to.
    std::mutex errorsLock;
    std::vector<std::thread> writers;
    // Sized before the threads start and never resized; each thread appends only to its own inner
    // vector, so no lock is needed.
    QVector<QVector<int64_t>> revisions(kWriters);
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([&, writer] {
            // Each thread owns its store, and none listens.
            PgSchemeStore store(m_connection, QString(), PgSchemeStore::Options{false});
            // Zero marks the door as new for the first save; after that each save names the
            // revision the previous one returned, so a stale base would come back as a conflict.
            int64_t base = 0;
            for (int save = 0; save < kSaves; ++save) {
                auto record = std::make_shared<AlarmInfo>();
                record->bOpen = true;
                // The link id carries the save number, so the last save's value can be checked at
                // the end.
                record->alarmOutLinks = {SampleOutput(QStringLiteral("%1$3$0$0").arg(save), true, 20)};
                SchemeSaveResult result;
                // A writer stops at its first failure and records why.
                if (store.SaveSchemeChanges({{{Door(writer + 1), record, base}}, {}, {}, {}}, &result) != SchemeSaveDone) {
                    ++failures;
                    const std::lock_guard<std::mutex> hold(errorsLock);
                    errors << result.error;
                    return;
                }
                base = result.revision;
                revisions[writer] << result.revision;
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    QVERIFY2(failures.load() == 0, qPrintable(errors.join(QLatin1Char('\n'))));
    QSet<int64_t> all;
    for (const QVector<int64_t>& mine : revisions)
        for (int64_t revision : mine)
            all.insert(revision);
    // 100 distinct revisions: no two saves shared one.
    QCOMPARE(all.size(), kWriters * kSaves);
    // The highest revision equals the number of saves, so the store's counter moved once per save.
    QCOMPARE(*std::max_element(all.cbegin(), all.cend()), int64_t(kWriters * kSaves));
    AlarmSchemeMap map;
    QCOMPARE(Open()->LoadAlarmSchemes(&map), 0);
    // Each writer's last save, number 24, is what stays: link id 24$3$0$0.
    for (int writer = 0; writer < kWriters; ++writer)
        QCOMPARE(map.value(Door(writer + 1)).alarmOutLinks.first().strLinkAlarmID,
                 QStringLiteral("%1$3$0$0").arg(kSaves - 1));
}

void TestPgSchemeStore::passwordTravelsApart()
{
    // A database with its own user and password.
    const QString connection =
        m_server.CreateDatabase(QStringLiteral("guarded"), QStringLiteral("guard"), QStringLiteral("s3cret pass"));
    // Unless the server demands passwords, the failure below would prove nothing.
    QVERIFY(m_server.RequirePasswords());
    // No password given: connecting fails and the error names the password.
    PgSchemeStore without(connection, QString(), PgSchemeStore::Options{false});
    QVERIFY(!without.IsConnected());
    QVERIFY2(without.LastError().contains(QStringLiteral("password")), qPrintable(without.LastError()));
    // The password is passed apart from the connection string.
    PgSchemeStore with(connection, QStringLiteral("s3cret pass"), PgSchemeStore::Options{false});
    QVERIFY2(with.IsConnected(), qPrintable(with.LastError()));
    // Detects a password key written into a connection string; the one CreateDatabase returned
    // carries none.
    QVERIFY(PgConnectionHasPassword(connection + QStringLiteral(" password=x")));
    QVERIFY(!PgConnectionHasPassword(connection));
}

// Runs with a QCoreApplication and no GUI; its event loop serves the spy waits and QTRY checks.
QTEST_GUILESS_MAIN(TestPgSchemeStore)
#include "tst_PgSchemeStore.moc"
