// kovara-schemes run as administrators run it: on SQLite stores in temporary
// folders and on a PostgreSQL server of the test's own.
#include "bench/common/PostgresServer.h"
#include "tests/support/SchemeSamples.h"

#include "schemes/model/SchemeJson.h"
#include "schemes/store/AlarmSchemeDatabaseParser.h"
#include "schemes/store/PgSchemeStore.h"
#include "schemes/store/StoredForm.h"

#include <lxl/DPrintLog.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovara::test;
using kovara::bench::PostgresServer;

namespace {

// Result of one tool run. code stays -1 if the process did not finish in time or never started,
// becomes -2 after a crash, and otherwise holds the exit code. out and err are stdout and stderr
// decoded as UTF-8.
struct Run
{
    int code = -1;
    QString out;
    QString err;
};

}  // namespace

// Each slot runs the built program KOVARA_SCHEMES_TOOL as a child process and checks its exit code
// and text. SQLite stores are written with AlarmSchemeDatabaseParser into one temporary folder
// shared by all slots. PostgreSQL cases share the server started in initTestCase, each on a
// database of its own.
class TestKovaraSchemes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void usage_data();
    void usage();
    void exportThenImportChangesNothing_data();
    void exportThenImportChangesNothing();
    void importShowsAndAppliesOnlyWhenAsked();
    void refusedFilesWriteNothing();
    void migrateIntoAnEmptyDatabaseGivesTheSameExport();
    void migrateRefusesATargetThatHoldsSchemes();
    void applicationFolderNamesTheStore();
    void historyListsAndExports();

private:
    Run Tool(const QStringList& args, const QString& workingDir = QString()) const;
    QString DemoStore(const QString& name) const;
    QString Sqlite(const QString& path) const { return QStringLiteral("sqlite:") + path; }
    QString NewDatabase();
    QByteArray Export(const QString& store) const;

    QTemporaryDir m_dir;
    PostgresServer m_server;
    bool m_bServer = false;
    int m_iDatabases = 0;
};

void TestKovaraSchemes::initTestCase()
{
    QVERIFY(m_dir.isValid());
    lxl::DPrintLog::instance()->SetLogFilePath(m_dir.filePath(QStringLiteral("lxl.log")));
    QString error;
    // The server is started only where MissingReason() is empty, and there a failed start fails
    // the test case. Elsewhere m_bServer stays false and the PostgreSQL cases skip, citing that
    // reason.
    m_bServer = PostgresServer::MissingReason().isEmpty() && m_server.Start(&error);
    if (PostgresServer::MissingReason().isEmpty())
        QVERIFY2(m_bServer, qPrintable(error));
}

Run TestKovaraSchemes::Tool(const QStringList& args, const QString& workingDir) const
{
    QProcess process;
    // By default the tool runs in m_dir, which holds no application folder; the usage row for a
    // bare export relies on that.
    process.setWorkingDirectory(workingDir.isEmpty() ? m_dir.path() : workingDir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // USER is fixed to installer, so the child sees the same user name whichever account runs the
    // tests.
    environment.insert(QStringLiteral("USER"), QStringLiteral("installer"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KOVARA_SCHEMES_TOOL), args);
    Run run;
    // A run that does not finish within 120 s returns code -1 with empty output.
    if (!process.waitForFinished(120000))
        return run;
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The demo site's schemes in a SQLite store of their own.
QString TestKovaraSchemes::DemoStore(const QString& name) const
{
    // Any file left under that name is removed first, so the store starts as a new file.
    const QString path = m_dir.filePath(name);
    QFile::remove(path);
    AlarmSchemeDatabaseParser(path).SaveAlarmSchemes(DemoSchemes());
    return path;
}

QString TestKovaraSchemes::NewDatabase()
{
    // The counter gives each call a distinct name, such as tool_1 then tool_2, so no two tests
    // share a database.
    return m_server.CreateDatabase(QStringLiteral("tool_%1").arg(++m_iDatabases));
}

QByteArray TestKovaraSchemes::Export(const QString& store) const
{
    const Run run = Tool({QStringLiteral("export"), QStringLiteral("--store"), store});
    // A failed export gives "failed: " followed by stderr, so a comparison of two exports shows
    // the tool's error instead of two empty arrays.
    return run.code == 0 ? run.out.toUtf8() : QByteArray("failed: ") + run.err.toUtf8();
}

void TestKovaraSchemes::usage_data()
{
    // Each row gives arguments, the expected exit code, and text that must appear in stdout or
    // stderr. Usage errors exit 2 and help exits 0.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");

    QTest::newRow("no command") << QStringList() << 2 << "Usage: kovara-schemes COMMAND";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "migrate";
    QTest::newRow("a command's help") << QStringList{"migrate", "--help"} << 0 << "--force";
    QTest::newRow("an unknown command") << QStringList{"erase"} << 2 << "\"erase\" is no command";
    QTest::newRow("an unknown option") << QStringList{"export", "--everything"} << 2 << "Unknown option";
    QTest::newRow("import without a file") << QStringList{"import", "--store", "sqlite:x.db"} << 2 << "usage";
    // There is no --store, and the working folder m_dir is no application folder, so the tool has
    // no store to use.
    QTest::newRow("no application folder here") << QStringList{"export"} << 2 << "no application folder";
    QTest::newRow("a store of no kind") << QStringList{"export", "--store", "mysql:x"} << 2 << "names no store";
    // The tool must refuse a connection string that holds a password, and usage() also checks that
    // the password text appears in neither stream.
    QTest::newRow("a password on the command line")
        << QStringList{"export", "--store", "postgresql:host=127.0.0.1 dbname=x password=secret"} << 2
        << "holds a password";
    QTest::newRow("migrate without a target") << QStringList{"migrate", "--from", "sqlite:x.db"} << 2 << "--to";
    QTest::newRow("history with a date of no form")
        << QStringList{"history", "--from", "yesterday", "--store", "sqlite:x.db"} << 2 << "YYYY-MM-DD";
}

void TestKovaraSchemes::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, says);
    const Run run = Tool(args);
    QCOMPARE(run.code, code);
    // Out and err are joined because the expected text may be on either stream; the joined text is
    // printed if the check fails.
    QVERIFY2((run.out + run.err).contains(says), qPrintable(run.out + run.err));
    // The password is never repeated back.
    QVERIFY(!(run.out + run.err).contains(QStringLiteral("secret")));
}

void TestKovaraSchemes::exportThenImportChangesNothing_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("SQLite") << "sqlite";
    QTest::newRow("PostgreSQL") << "postgresql";
}

void TestKovaraSchemes::exportThenImportChangesNothing()
{
    QFETCH(QString, backend);
    // The demo store is made for both rows. For PostgreSQL it is migrated into a new database
    // first, and store then names that database, so the rest of the test runs on the server.
    QString store = Sqlite(DemoStore(QStringLiteral("round-trip.db")));
    if (backend == QLatin1String("postgresql")) {
        if (!m_bServer)
            QSKIP(qPrintable(PostgresServer::MissingReason()));
        const QString target = QStringLiteral("postgresql:") + NewDatabase();
        QCOMPARE(Tool({QStringLiteral("migrate"), QStringLiteral("--from"), store, QStringLiteral("--to"), target}).code, 0);
        store = target;
    }
    const QString file = m_dir.filePath(QStringLiteral("round-trip.json"));
    const Run exported = Tool({QStringLiteral("export"), QStringLiteral("--store"), store, QStringLiteral("--out"), file});
    QCOMPARE(exported.code, 0);
    // The demo site has 9 schemes, so the export and the import summary below both count 9.
    QVERIFY2(exported.out.contains(QStringLiteral("Exported 9 schemes")), qPrintable(exported.out));
    const Run imported = Tool({QStringLiteral("import"), file, QStringLiteral("--apply"), QStringLiteral("--store"), store});
    QCOMPARE(imported.code, 0);
    // Importing the file just exported, even with --apply, finds every scheme unchanged and writes
    // nothing.
    QVERIFY2(imported.out.contains(QStringLiteral("0 added, 0 changed, 0 removed, 9 unchanged")), qPrintable(imported.out));
    QVERIFY(imported.out.contains(QStringLiteral("nothing to import")));
    QFile text(file);
    QVERIFY(text.open(QIODevice::ReadOnly));
    // A second export must equal the file byte for byte, and history must show no import entry.
    QCOMPARE(Export(store), text.readAll());
    const Run history = Tool({QStringLiteral("history"), QStringLiteral("--store"), store});
    QCOMPARE(history.code, 0);
    QVERIFY2(!history.out.contains(QStringLiteral("[import]")), qPrintable(history.out));
}

void TestKovaraSchemes::importShowsAndAppliesOnlyWhenAsked()
{
    const QString path = DemoStore(QStringLiteral("import.db"));
    AlarmSchemeMap wanted = DemoSchemes();
    // Against the demo's 9 schemes, one is changed, one removed and one added. The file then holds
    // 9 schemes, and the diff reads 1 added, 1 changed, 1 removed, 7 unchanged.
    const AlarmSchemeKey changed(QStringLiteral("1001$1$0$100101"), 10);
    const AlarmSchemeKey removed(QStringLiteral("1002$1$0$100204"), 33);
    const AlarmSchemeKey added(QStringLiteral("1003$1$0$100301"), 11);
    wanted[changed].bSendEmail = true;
    wanted.remove(removed);
    // operator[] inserts a default AlarmInfo for the new key before bOpen is set.
    wanted[added].bOpen = true;
    const QString file = m_dir.filePath(QStringLiteral("import.json"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(SchemeJson::ExportText(wanted));
    out.close();

    // Without --apply the import only prints the diff, with +, ~ and - lines, the change shown as
    // mail on, and the hint to add --apply. The store's export must stay the same.
    const QByteArray before = Export(Sqlite(path));
    const Run shown = Tool({QStringLiteral("import"), file, QStringLiteral("--store"), Sqlite(path)});
    QCOMPARE(shown.code, 0);
    QVERIFY2(shown.out.contains(QStringLiteral("1 added, 1 changed, 1 removed, 7 unchanged")), qPrintable(shown.out));
    QVERIFY(shown.out.contains(QStringLiteral("  + ")) && shown.out.contains(QStringLiteral("  ~ ")) &&
            shown.out.contains(QStringLiteral("  - ")));
    QVERIFY2(shown.out.contains(QStringLiteral("mail on")), qPrintable(shown.out));
    QVERIFY(shown.out.contains(QStringLiteral("add --apply")));
    QCOMPARE(Export(Sqlite(path)), before);

    const Run applied = Tool({QStringLiteral("import"), file, QStringLiteral("--apply"), QStringLiteral("--operator"),
                              QStringLiteral("admin"), QStringLiteral("--store"), Sqlite(path)});
    QCOMPARE(applied.code, 0);
    // With --apply, 3 schemes are imported: the added, the changed and the removed one.
    QVERIFY2(applied.out.contains(QStringLiteral("Imported: 3 schemes")), qPrintable(applied.out));
    // What the store reads back: windows outside the layout are zero there.
    AlarmSchemeMap stored;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        stored.insert(it.key(), StoredForm::Of(it.value()));
    QCOMPARE(Export(Sqlite(path)), SchemeJson::ExportText(stored));

    // One audit row per changed scheme, in the transaction of the import.
    AlarmSchemeDatabaseParser store(path);
    QVector<SchemeAuditEntry> audit;
    SchemeAuditQuery query;
    // A default SchemeAuditQuery is passed, and a return of 0 counts as success. Only entries
    // whose origin is import become rows, written as key|operator|before|after.
    QCOMPARE(store.ReadSchemeAudit(query, &audit), 0);
    QStringList rows;
    for (const SchemeAuditEntry& entry : qAsConst(audit))
        if (entry.origin == QLatin1String("import"))
            rows << entry.key.first + QLatin1Char('|') + entry.author.operatorName + QLatin1Char('|') +
                        (entry.before ? QStringLiteral("before") : QStringLiteral("-")) + QLatin1Char('|') +
                        (entry.after ? QStringLiteral("after") : QStringLiteral("-"));
    // Sorting makes the comparison independent of the order the entries come back in. The removed
    // scheme has only a before and the added one only an after.
    rows.sort();
    QCOMPARE(rows, (QStringList{QStringLiteral("1001$1$0$100101|admin|before|after"),
                                QStringLiteral("1002$1$0$100204|admin|before|-"),
                                QStringLiteral("1003$1$0$100301|admin|-|after")}));
}

void TestKovaraSchemes::refusedFilesWriteNothing()
{
    const QString path = DemoStore(QStringLiteral("refused.db"));
    const QString file = m_dir.filePath(QStringLiteral("refused.json"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // armed is given as the number 1 rather than true or false. The tool must refuse the file with
    // exit 1, name the path of the field, and leave the store's export as it was.
    out.write("{\"format\": \"kovara-schemes\", \"version\": 1, \"schemes\": [{\"source\": \"1$1$0$1\", \"type\": 10, "
              "\"scheme\": {\"armed\": 1}}]}");
    out.close();
    const QByteArray before = Export(Sqlite(path));
    const Run run = Tool({QStringLiteral("import"), file, QStringLiteral("--apply"), QStringLiteral("--store"), Sqlite(path)});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("schemes[0].scheme: armed: not true or false")), qPrintable(run.err));
    QCOMPARE(Export(Sqlite(path)), before);
    // An import file that does not exist also exits 1.
    QCOMPARE(Tool({QStringLiteral("import"), m_dir.filePath(QStringLiteral("missing.json")), QStringLiteral("--store"),
                   Sqlite(path)})
                 .code,
             1);
}

void TestKovaraSchemes::migrateIntoAnEmptyDatabaseGivesTheSameExport()
{
    // This test needs the server from initTestCase; without it the test skips, citing
    // MissingReason().
    if (!m_bServer)
        QSKIP(qPrintable(PostgresServer::MissingReason()));
    const QString source = Sqlite(DemoStore(QStringLiteral("demo.db")));
    const QString target = QStringLiteral("postgresql:") + NewDatabase();
    // --operator installer is recorded with the migration. History on the target must show
    // installer on with a [migrate] tag, and the target must export exactly what the source does.
    const Run run = Tool({QStringLiteral("migrate"), QStringLiteral("--from"), source, QStringLiteral("--to"), target,
                          QStringLiteral("--operator"), QStringLiteral("installer")});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains(QStringLiteral("Copied 9 schemes")), qPrintable(run.out));
    QCOMPARE(Export(target), Export(source));
    const Run history = Tool({QStringLiteral("history"), QStringLiteral("--store"), target});
    QCOMPARE(history.code, 0);
    QVERIFY2(history.out.contains(QStringLiteral("installer on ")) && history.out.contains(QStringLiteral("[migrate]")),
             qPrintable(history.out));
}

void TestKovaraSchemes::migrateRefusesATargetThatHoldsSchemes()
{
    const QString source = Sqlite(DemoStore(QStringLiteral("source.db")));
    const QString targetPath = m_dir.filePath(QStringLiteral("target.db"));
    QFile::remove(targetPath);
    // The target already holds 5 sample schemes. migrate without --force refuses with exit 3 and
    // leaves them as they were.
    AlarmSchemeDatabaseParser(targetPath).SaveAlarmSchemes(SampleStore(5));
    const QString target = Sqlite(targetPath);
    const QByteArray held = Export(target);
    const Run refused = Tool({QStringLiteral("migrate"), QStringLiteral("--from"), source, QStringLiteral("--to"), target});
    QCOMPARE(refused.code, 3);
    QVERIFY2(refused.err.contains(QStringLiteral("already holds 5 schemes")), qPrintable(refused.err));
    QCOMPARE(Export(target), held);
    // With --force the same migrate succeeds, and the target then exports exactly what the source
    // does.
    const Run forced = Tool({QStringLiteral("migrate"), QStringLiteral("--from"), source, QStringLiteral("--to"), target,
                             QStringLiteral("--force")});
    QCOMPARE(forced.code, 0);
    QCOMPARE(Export(target), Export(source));
}

// Run in an application folder (or given --app), the tool works on the store its
// client uses: here the shared database its settings name.
void TestKovaraSchemes::applicationFolderNamesTheStore()
{
    if (!m_bServer)
        QSKIP(qPrintable(PostgresServer::MissingReason()));
    const QString connection = NewDatabase();
    QTemporaryDir app;
    QVERIFY(QDir(app.path()).mkpath(QStringLiteral("Conf")));
    QFile settings(app.filePath(QStringLiteral("Conf/Settings.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // The Backend line carries a trailing ; note. The export from the folder must still return the
    // migrated schemes, and those exist only in that PostgreSQL database.
    settings.write("[Store]\nBackend=postgresql          ; sqlite (the default) or postgresql\nConnection=" +
                   connection.toUtf8() + "\n");
    settings.close();
    const QString source = Sqlite(DemoStore(QStringLiteral("app.db")));
    QCOMPARE(Tool({QStringLiteral("migrate"), QStringLiteral("--from"), source, QStringLiteral("--to"),
                   QStringLiteral("postgresql:") + connection})
                 .code,
             0);
    // The tool runs inside the folder with no --store, then from m_dir with --app naming the
    // folder. Both outputs must match the source's export and each other.
    const Run here = Tool({QStringLiteral("export")}, app.path());
    QCOMPARE(here.code, 0);
    QCOMPARE(here.out.toUtf8(), Export(source));
    const Run there = Tool({QStringLiteral("export"), QStringLiteral("--app"), app.path()});
    QCOMPARE(there.code, 0);
    QCOMPARE(there.out, here.out);
}

void TestKovaraSchemes::historyListsAndExports()
{
    const QString path = DemoStore(QStringLiteral("history.db"));
    {
        AlarmSchemeDatabaseParser store(path);
        StoredSchemes stored;
        QCOMPARE(store.LoadStoredSchemes(&stored), 0);
        const AlarmSchemeKey key(QStringLiteral("1001$1$0$100101"), 10);
        // A copy of the stored record with bOpen false is saved under viewer and GUARD-2, at the
        // revision just read. The tool must list this change as disarmed on the first line of
        // history.
        auto record = std::make_shared<AlarmInfo>(*stored.schemes.value(key).record);
        record->bOpen = false;
        SchemeSaveResult result;
        QCOMPARE(store.SaveSchemeChanges({{{key, record, stored.schemes.value(key).revision}},
                                          QStringLiteral("viewer"),
                                          QStringLiteral("GUARD-2")},
                                         &result),
                 int(SchemeSaveDone));
    }
    const Run all = Tool({QStringLiteral("history"), QStringLiteral("--store"), Sqlite(path)});
    QCOMPARE(all.code, 0);
    const QStringList lines = all.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.first().contains(QStringLiteral("viewer on GUARD-2")) &&
                 lines.first().contains(QStringLiteral(": disarmed")),
             qPrintable(all.out));
    const Run filtered = Tool({QStringLiteral("history"), QStringLiteral("--device"), QStringLiteral("2001"),
                               QStringLiteral("--store"), Sqlite(path)});
    QCOMPARE(filtered.code, 0);
    // --device 2001 must keep exactly one line, the one for scheme 2001$3$0$200101.
    QCOMPARE(filtered.out.count(QLatin1Char('\n')), 1);
    QVERIFY2(filtered.out.contains(QStringLiteral("2001$3$0$200101")), qPrintable(filtered.out));
    const Run csv = Tool({QStringLiteral("history"), QStringLiteral("--operator"), QStringLiteral("viewer"),
                          QStringLiteral("--csv"), QStringLiteral("--store"), Sqlite(path)});
    QCOMPARE(csv.code, 0);
    // --operator viewer with --csv must give two lines ending in CRLF, one holding viewer and
    // GUARD-2 as adjacent fields.
    QCOMPARE(csv.out.count(QStringLiteral("\r\n")), 2);
    QVERIFY(csv.out.contains(QStringLiteral(",viewer,GUARD-2,")));
}

// QTEST_GUILESS_MAIN runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestKovaraSchemes)
#include "tst_KovaraSchemes.moc"
