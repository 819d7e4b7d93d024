// Both scheme stores behind the one store interface: the same conflict rules,
// the same audit trail, and the [Store] settings that choose between them.
#include "bench/common/PostgresServer.h"

#include "suite/Ostrel/PostgresAlarmSchemeStore.h"
#include "suite/Ostrel/SchemeStoreFactory.h"
#include "suite/Ostrel/SqliteAlarmSchemeStore.h"

#include <Ostrel/AlarmSchemeManager.h>
#include <Ostrel/QSystem.h>
#include <lxl/DPrintLog.h>

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

using kovara::bench::PostgresServer;

namespace {

AlarmSchemeKey Door(int iDoor, int iType = 10)
{
    // The door number is the source's last '$' field; for example Door(3) gives "1$1$0$3" with
    // type 10. conflictRules reads the door back with section('$', 3).
    return AlarmSchemeKey(QStringLiteral("1$1$0$%1").arg(iDoor), iType);
}

SchemeRecord Armed(bool bSound = false)
{
    // An armed record with the sound flag as given; every other field keeps its default.
    auto info = std::make_shared<AlarmInfo>();
    info->bOpen = true;
    info->bOpenSound = bSound;
    return info;
}

}  // namespace

class TestSchemeStores : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void conflictRules_data();
    void conflictRules();
    void auditOfASave_data();
    void auditOfASave();
    void changesNameWhoMadeThem_data();
    void changesNameWhoMadeThem();

    void weekTemplatesKeptBeside_data();
    void weekTemplatesKeptBeside();

    void locations_data();
    void locations();
    void managerOpensTheStoreTheSettingsName();

private:
    // Adds only the backend column; each _data function adds its own rows.
    void AddBackends();
    // A fresh, empty store of backend; two calls with the same name share one.
    std::unique_ptr<IAlarmSchemeStore> Store(const QString& backend, const QString& name);

    QTemporaryDir m_dir;
    // Started once for the whole case, and only when m_missing is empty.
    PostgresServer m_server;
    // Empty when a PostgreSQL server can run. Otherwise it holds the reason the PostgreSQL rows
    // are skipped with.
    QString m_missing;
    QSet<QString> m_made;
};

void TestSchemeStores::initTestCase()
{
    QVERIFY(m_dir.isValid());
    lxl::DPrintLog::instance()->SetLogFilePath(m_dir.filePath(QStringLiteral("lxl.log")));
    // A failed start fails the whole case and shows the error.
    m_missing = PostgresServer::MissingReason();
    QString error;
    if (m_missing.isEmpty())
        QVERIFY2(m_server.Start(&error), qPrintable(error));
}

void TestSchemeStores::cleanupTestCase()
{
    // Releases the manager that managerOpensTheStoreTheSettingsName may have left open.
    AlarmSchemeManager::ReleaseInstance();
}

void TestSchemeStores::AddBackends()
{
    QTest::addColumn<QString>("backend");
}

std::unique_ptr<IAlarmSchemeStore> TestSchemeStores::Store(const QString& backend, const QString& name)
{
    // For example conflictRules, "shared" and tag "sqlite: a new scheme" give
    // "conflictrules_shared_sqlite__a_new_scheme": lower case, with every character other than
    // a-z, 0-9 or "_" turned into "_".
    const QString database = (QString(QTest::currentTestFunction()) + QLatin1Char('_') + name +
                              QLatin1Char('_') + QString(QTest::currentDataTag()))
                                 .toLower()
                                 .replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    if (backend == QLatin1String("sqlite"))
        return std::make_unique<SqliteAlarmSchemeStore>(m_dir.filePath(database + QStringLiteral(".db")));
    m_server.CreateDatabase(database);
    // The store connects to a database of that name on the test server, made just before.
    return std::make_unique<PostgresAlarmSchemeStore>(m_server.ConnectionString(database), QString(), false);
}

void TestSchemeStores::conflictRules_data()
{
    AddBackends();
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("stored");

    // Each case appears once per backend, tagged "backend: case". In "other" and "mine", actions
    // are "verb door" joined by commas; "stored" lists the final "door=state" entries read back.
    for (const char* backend : {"sqlite", "postgresql"}) {
        // Makes the row, fills its backend column, and returns it so the caller can stream the
        // remaining columns.
        const auto row = [backend](const char* name) {
            QTestData& data =
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(backend), QLatin1String(name))));
            data << QString::fromLatin1(backend);
            return &data;
        };
        *row("a new scheme") << "" << "arm 3" << int(SchemeSaveDone) << QStringList{"1=armed", "2=armed", "3=armed"};
        *row("another door") << "sound 2" << "sound 1" << int(SchemeSaveDone)
                             << QStringList{"1=armed+sound", "2=armed+sound"};
        *row("the same door") << "sound 1" << "remove 1" << int(SchemeSaveConflict)
                              << QStringList{"1=armed+sound", "2=armed"};
        *row("a conflict writes none of the save") << "remove 2" << "arm 3,sound 2" << int(SchemeSaveConflict)
                                                   << QStringList{"1=armed"};
        *row("a removed scheme changed here") << "remove 2" << "arm 2" << int(SchemeSaveConflict)
                                              << QStringList{"1=armed"};
    }
}

void TestSchemeStores::conflictRules()
{
    QFETCH(QString, backend);
    QFETCH(QString, other);
    QFETCH(QString, mine);
    QFETCH(int, code);
    QFETCH(QStringList, stored);
    if (backend == QLatin1String("postgresql") && !m_missing.isEmpty())
        QSKIP(qPrintable(m_missing));

    // Each write carries the revision the key had in the given read, or a default entry's revision
    // for a key not read. A key that the other store changed since then is a conflict.
    const auto requestFor = [](const QString& actions, const StoredSchemes& read) {
        SchemeSaveRequest request;
        for (const QString& action : actions.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString verb = action.section(QLatin1Char(' '), 0, 0);
            const AlarmSchemeKey key = Door(action.section(QLatin1Char(' '), 1).toInt());
            // "arm" gives an armed record and "sound" one with sound; any other verb gives null,
            // which removes the scheme.
            const SchemeRecord record = verb == QLatin1String("arm")     ? Armed()
                                        : verb == QLatin1String("sound") ? Armed(true)
                                                                          : nullptr;
            request.writes << SchemeWrite{key, record, read.schemes.value(key).revision};
        }
        return request;
    };
    const auto mineStore = Store(backend, QStringLiteral("shared"));
    const auto otherStore = Store(backend, QStringLiteral("shared"));
    // This first save is revision 1. Each later successful SaveSchemeChanges adds one, which is
    // where the 2 and 3 below come from.
    QCOMPARE(mineStore->SaveAlarmSchemes({{Door(1), *Armed()}, {Door(2), *Armed()}}), 0);
    StoredSchemes readByMine;
    StoredSchemes readByOther;
    // Both stores read before either change, so both hold revision 1 for doors 1 and 2.
    QCOMPARE(mineStore->LoadStoredSchemes(&readByMine), 0);
    QCOMPARE(otherStore->LoadStoredSchemes(&readByOther), 0);

    SchemeSaveResult result;
    // The other store's save always succeeds, since nothing changed after its read.
    if (!other.isEmpty())
        QCOMPARE(otherStore->SaveSchemeChanges(requestFor(other, readByOther), &result), int(SchemeSaveDone));
    QCOMPARE(mineStore->SaveSchemeChanges(requestFor(mine, readByMine), &result), code);
    // Only the clashing key is reported, with the other store's revision 2 and its record, which
    // is null when that save removed the key. In "a conflict writes none of the save", door 2
    // clashes, so arming door 3 is not written either.
    if (code == SchemeSaveConflict) {
        const AlarmSchemeKey clash = Door(other.section(QLatin1Char(' '), 1).toInt());
        QCOMPARE(result.conflicts.keys(), QList<AlarmSchemeKey>{clash});
        QCOMPARE(result.conflicts.value(clash).revision, int64_t(2));
        QCOMPARE(bool(result.conflicts.value(clash).record), !other.startsWith(QLatin1String("remove")));
    } else {
        // A successful save is revision 2 with no other save before it, and 3 after one.
        QCOMPARE(result.revision, other.isEmpty() ? int64_t(2) : int64_t(3));
    }
    AlarmSchemeMap map;
    // Read through the other store, so the result is what both stores left behind.
    QCOMPARE(otherStore->LoadAlarmSchemes(&map), 0);
    QStringList states;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        states << it.key().first.section(QLatin1Char('$'), 3) + QLatin1Char('=') +
                      (it->bOpen ? QStringLiteral("armed") : QStringLiteral("disarmed")) +
                      (it->bOpenSound ? QStringLiteral("+sound") : QString());
    QCOMPARE(states, stored);
}

void TestSchemeStores::auditOfASave_data()
{
    AddBackends();
    QTest::newRow("SQLite") << "sqlite";
    QTest::newRow("PostgreSQL") << "postgresql";
}

// One row per changed scheme, with who, where, when and both records; and the
// filters of the History view.
void TestSchemeStores::auditOfASave()
{
    QFETCH(QString, backend);
    if (backend == QLatin1String("postgresql") && !m_missing.isEmpty())
        QSKIP(qPrintable(m_missing));
    const auto store = Store(backend, QStringLiteral("audit"));
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-1);
    SchemeSaveResult result;
    // Admin at OFFICE-1 saves five keys from revision 0: doors 1 and 2, door 3 with type 22, a key
    // with a "2$" source, and door 9 left at its defaults.
    QCOMPARE(store->SaveSchemeChanges({{{Door(1), Armed(), 0}, {Door(2), Armed(), 0}, {Door(3, 22), Armed(), 0},
                                        {AlarmSchemeKey(QStringLiteral("2$1$0$1"), 10), Armed(), 0},
                                        {Door(9), std::make_shared<AlarmInfo>(), 0}},
                                       QStringLiteral("admin"),
                                       QStringLiteral("OFFICE-1")},
                                      &result),
             int(SchemeSaveDone));
    // Viewer at GUARD-2 adds sound to door 1 and removes door 2, both based on the first save's
    // revision.
    QCOMPARE(store->SaveSchemeChanges({{{Door(1), Armed(true), result.revision}, {Door(2), nullptr, result.revision}},
                                       QStringLiteral("viewer"),
                                       QStringLiteral("GUARD-2")},
                                      &result),
             int(SchemeSaveDone));

    QVector<SchemeAuditEntry> audit;
    QCOMPARE(store->ReadSchemeAudit(SchemeAuditQuery(), &audit), 0);
    // The record at its defaults where there was none is no change.
    QCOMPARE(audit.size(), 6);
    // Newest first. The two rows of the second save share a revision, so their keys are sorted
    // before they are compared.
    const SchemeAuditEntry& newest = audit.at(0);
    QCOMPARE(newest.revision, result.revision);
    QCOMPARE(newest.author.operatorName, QStringLiteral("viewer"));
    QCOMPARE(newest.author.workstation, QStringLiteral("GUARD-2"));
    // SaveSchemeChanges records the origin "page"; SaveAlarmSchemes records "save-all", as the
    // last test shows.
    QCOMPARE(newest.origin, QStringLiteral("page"));
    QVERIFY(newest.changedAt >= start && newest.changedAt <= QDateTime::currentDateTimeUtc().addSecs(1));
    QStringList newestKeys{audit.at(0).key.first, audit.at(1).key.first};
    newestKeys.sort();
    QCOMPARE(newestKeys, (QStringList{QStringLiteral("1$1$0$1"), QStringLiteral("1$1$0$2")}));
    for (const SchemeAuditEntry& entry : audit.mid(0, 2)) {
        // Both rows' before is armed without sound. The after record is null for the removed door
        // 2.
        QVERIFY(entry.before && entry.before->bOpen && !entry.before->bOpenSound);
        QCOMPARE(bool(entry.after), entry.key == Door(1));
    }

    // Counts the entries that match one filter, or -1 when the read fails.
    const auto count = [&store](const std::function<void(SchemeAuditQuery&)>& filter) {
        SchemeAuditQuery query;
        filter(query);
        QVector<SchemeAuditEntry> entries;
        return store->ReadSchemeAudit(query, &entries) == 0 ? entries.size() : -1;
    };
    // Door 1 was armed and then changed, which makes 2 rows.
    QCOMPARE(count([](SchemeAuditQuery& q) { q.sources = QStringList{QStringLiteral("1$1$0$1")}; }), 2);
    // The prefix "1$" matches every row except the one for "2$1$0$1", which makes 5.
    QCOMPARE(count([](SchemeAuditQuery& q) { q.sourcePrefix = QStringLiteral("1$"); }), 5);
    // A source list and a prefix together match either: one row for "2$1$0$1" and one for door 3.
    QCOMPARE(count([](SchemeAuditQuery& q) {
                 q.sources = QStringList{QStringLiteral("2$1$0$1")};
                 q.sourcePrefix = QStringLiteral("1$1$0$3");
             }),
             2);
    // Only door 3 has type 22.
    QCOMPARE(count([](SchemeAuditQuery& q) { q.type = 22; }), 1);
    // Admin wrote the four rows of the first save.
    QCOMPARE(count([](SchemeAuditQuery& q) { q.operatorName = QStringLiteral("admin"); }), 4);
    // A start a day after the saves, or an end a day before them, leaves nothing.
    QCOMPARE(count([&start](SchemeAuditQuery& q) { q.from = start.addDays(1); }), 0);
    QCOMPARE(count([&start](SchemeAuditQuery& q) { q.to = start.addDays(-1); }), 0);
    // All six rows fall in the range, and the limit cuts them to 3.
    QCOMPARE(count([&start](SchemeAuditQuery& q) {
                 q.from = start;
                 q.to = start.addDays(1);
                 q.limit = 3;
             }),
             3);
}

void TestSchemeStores::changesNameWhoMadeThem_data()
{
    auditOfASave_data();
}

void TestSchemeStores::changesNameWhoMadeThem()
{
    QFETCH(QString, backend);
    if (backend == QLatin1String("postgresql") && !m_missing.isEmpty())
        QSKIP(qPrintable(m_missing));
    const auto store = Store(backend, QStringLiteral("authors"));
    SchemeSaveResult first;
    SchemeSaveResult second;
    QCOMPARE(store->SaveSchemeChanges({{{Door(1), Armed(), 0}}, QStringLiteral("admin"), QStringLiteral("OFFICE-1")},
                                      &first),
             int(SchemeSaveDone));
    QCOMPARE(store->SaveSchemeChanges({{{Door(2), Armed(), 0}}, QStringLiteral("viewer"), QStringLiteral("GUARD-2")},
                                      &second),
             int(SchemeSaveDone));
    StoredSchemes changes;
    // Authors are keyed by revision. Reading from first.revision returns only the later revisions,
    // so only the second save's author is left.
    QCOMPARE(store->ReadSchemeChanges(0, &changes), 0);
    QCOMPARE(changes.authors.value(first.revision).operatorName, QStringLiteral("admin"));
    QCOMPARE(changes.authors.value(second.revision).workstation, QStringLiteral("GUARD-2"));
    QCOMPARE(store->ReadSchemeChanges(first.revision, &changes), 0);
    QCOMPARE(changes.authors.keys(), QList<int64_t>{second.revision});
}

void TestSchemeStores::weekTemplatesKeptBeside_data()
{
    auditOfASave_data();
}

// A site's week templates live in its store, whichever backend it is.
void TestSchemeStores::weekTemplatesKeptBeside()
{
    QFETCH(QString, backend);
    if (backend == QLatin1String("postgresql") && !m_missing.isEmpty())
        QSKIP(qPrintable(m_missing));
    const auto store = Store(backend, QStringLiteral("templates"));
    // The scheme store itself also serves week templates, for both backends.
    auto* templates = dynamic_cast<IWeekTemplateStore*>(store.get());
    QVERIFY(templates);
    WeekTemplate office;
    // Saved with spaces around the name. "Office hours" is refused afterwards, so names are
    // compared after trimming.
    office.name = QStringLiteral(" Office hours ");
    office.week[0].clear();
    int64_t id = 0;
    QCOMPARE(templates->SaveWeekTemplate(office, &id), 0);
    QVERIFY(id > 0);
    WeekTemplate again;
    again.name = QStringLiteral("Office hours");
    // A null id pointer is accepted; the refusal comes from the name alone.
    QCOMPARE(templates->SaveWeekTemplate(again, nullptr), int(IWeekTemplateStore::WeekTemplateNameTaken));
    // With the id set, the save renames the existing template instead of adding a second one, so
    // one template is read back.
    office.id = id;
    office.name = QStringLiteral("Night watch");
    QCOMPARE(templates->SaveWeekTemplate(office, &id), 0);
    QList<WeekTemplate> read;
    QCOMPARE(templates->LoadWeekTemplates(&read), 0);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().name, QStringLiteral("Night watch"));
    // The emptied first day is still empty after the round trip.
    QVERIFY(read.first().week[0].isEmpty());
    QCOMPARE(templates->DeleteWeekTemplate(id), 0);
    QCOMPARE(templates->LoadWeekTemplates(&read), 0);
    QVERIFY(read.isEmpty());
}

void TestSchemeStores::locations_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("problem");

    const int sqlite = int(SchemeStoreLocation::Backend::Sqlite);
    const int postgres = int(SchemeStoreLocation::Backend::Postgres);
    const int invalid = int(SchemeStoreLocation::Backend::Invalid);
    // Without a Backend the store is SQLite, and "SQLite" matches in any letter case.
    QTest::newRow("nothing set") << "" << "" << sqlite << "";
    QTest::newRow("sqlite") << "SQLite" << "" << sqlite << "";
    QTest::newRow("postgresql") << "postgresql" << "host=127.0.0.1 dbname=kovara user=kovara" << postgres << "";
    QTest::newRow("postgresql without a connection") << "postgresql" << "" << invalid << "needs Connection";
    QTest::newRow("a backend of no kind") << "postgres-ql" << "" << invalid << "Backend=postgres-ql is not known";
    // A connection that holds a password is refused, and the check below makes sure the password's
    // text appears neither in the problem nor in Describe().
    QTest::newRow("a password in the connection")
        << "postgresql" << "host=db dbname=kovara password=hunter2" << invalid << "holds a password";
    // "dbname" has no value, so libpq cannot parse the connection string.
    QTest::newRow("a connection libpq cannot read") << "postgresql" << "host=db dbname" << invalid << "cannot be read";
}

void TestSchemeStores::locations()
{
    QFETCH(QString, backend);
    QFETCH(QString, connection);
    QFETCH(int, kind);
    QFETCH(QString, problem);
    // The third argument is the file a SQLite location uses.
    const SchemeStoreLocation location =
        SchemeStoreLocation::FromSettings(backend, connection, QStringLiteral("/data/AlarmScheme.db"));
    QCOMPARE(int(location.backend), kind);
    // An empty expected problem matches any text, including none.
    QVERIFY2(location.problem.contains(problem), qPrintable(location.problem));
    QVERIFY(!location.problem.contains(QStringLiteral("hunter2")) && !location.Describe().contains(QStringLiteral("hunter2")));
    // An unusable location gives a store that says why at every save.
    if (kind == int(SchemeStoreLocation::Backend::Invalid)) {
        // An invalid location still yields a store. Its saves fail with the location's problem as
        // the error, and its loads return -1.
        const auto store = MakeSchemeStore(location, m_dir.path(), false);
        SchemeSaveResult result;
        QCOMPARE(store->SaveSchemeChanges({{{Door(1), Armed(), 0}}, {}, {}}, &result), int(SchemeSaveFailed));
        QCOMPARE(result.error, location.problem);
        StoredSchemes stored;
        QCOMPARE(store->LoadStoredSchemes(&stored), -1);
    }
}

// [Store] in Conf/Settings.ini, with the comments an administrator writes there.
void TestSchemeStores::managerOpensTheStoreTheSettingsName()
{
    if (!m_missing.isEmpty())
        QSKIP(qPrintable(m_missing));
    const QString connection = m_server.CreateDatabase(QStringLiteral("managed"));
    const QString path = m_dir.filePath(QStringLiteral("Settings.ini"));
    QFile settings(path);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // The comment after the value, with spaces before ";", must still leave the value
    // "postgresql".
    settings.write("[Store]\nBackend=postgresql          ; sqlite (the default) or postgresql\nConnection=" +
                   connection.toUtf8() + "\n");
    settings.close();
    QVERIFY(QSystem::GetInstance()->Load(path));
    QCOMPARE(QSystem::GetInstance()->GetStoreBackend(), QStringLiteral("postgresql"));
    QCOMPARE(QSystem::GetInstance()->GetStoreConnection(), connection);
    // Releases the manager so that the next Instance() builds a new one from the settings just
    // loaded.
    AlarmSchemeManager::ReleaseInstance();
    IAlarmSchemeStore* store = AlarmSchemeManager::Instance()->GetSchemeStore();
    QVERIFY(dynamic_cast<PostgresAlarmSchemeStore*>(store));
    QVERIFY(store->Watcher());
    QCOMPARE(store->SaveAlarmSchemes({{Door(1), *Armed()}}), 0);
    QVector<SchemeAuditEntry> audit;
    QCOMPARE(store->ReadSchemeAudit(SchemeAuditQuery(), &audit), 0);
    QCOMPARE(audit.size(), 1);
    QCOMPARE(audit.first().origin, QStringLiteral("save-all"));
    // The save through SaveAlarmSchemes records the origin "save-all" and this machine's host name
    // as the workstation.
    QCOMPARE(audit.first().author.workstation, QSysInfo::machineHostName());
    // Released again, and a missing file loaded, so later tests get the default SQLite store.
    AlarmSchemeManager::ReleaseInstance();
    QVERIFY(QSystem::GetInstance()->Load(m_dir.filePath(QStringLiteral("none.ini"))));
    QCOMPARE(QSystem::GetInstance()->GetStoreBackend(), QStringLiteral("sqlite"));
}

QTEST_GUILESS_MAIN(TestSchemeStores)
#include "tst_SchemeStores.moc"
