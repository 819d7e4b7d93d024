// The host as a black box: a copy of KovaraAC in a temporary application directory
// runs a scripted main form, and the test reads what the form and a fake upgrader
// recorded.
#include "tests/support/TempAppDir.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QtTest>

using kovara::test::TempAppDir;

namespace {

// A shell script that appends "upgrader <tag> <arg1>|<arg2>" to the record file named by
// KOVARA_TEST_RECORD.
const QByteArray kFakeUpgrader =
    "#!/bin/sh\nprintf 'upgrader %s %s|%s\\n' \"$KOVARA_UPGRADER_TAG\" \"$1\" \"$2\" >> \"$KOVARA_TEST_RECORD\"\n";

QByteArray upgraderScript(const QByteArray& tag)
{
    // Replaces the variable reference with the literal tag, baking the tag into the script text.
    // For "old", the script prints "upgrader old …" whatever the environment holds.
    return QByteArray(kFakeUpgrader).replace("$KOVARA_UPGRADER_TAG", tag);
}

// What the scripted main form and the fake upgrader wrote, with process ids
// replaced by A, B, ... in order of appearance.
struct Record
{
    QStringList lines;                     // every line, in order, pids replaced
    QMap<QString, QStringList> byProcess;  // "A" -> ["load", "run 3", "unload", ...]
    QStringList upgraderRuns;              // "<tag> <arg1>|<arg2>"
    QStringList paths;                     // the PATH seen at each load
};

// A missing record file yields an empty Record. Lines that are neither upgrader lines nor
// load/run/unload followed by a pid are skipped.
Record readRecord(const QString& file)
{
    QFile in(file);
    Record record;
    if (!in.open(QIODevice::ReadOnly))
        return record;
    QMap<QString, QString> names;
    static const QRegularExpression line(QStringLiteral("^(load|run|unload) (\\d+)(.*)$"));
    for (const QByteArray& raw : in.readAll().split('\n')) {
        const QString text = QString::fromLocal8Bit(raw);
        if (text.isEmpty())
            continue;
        if (text.startsWith(QLatin1String("upgrader "))) {
            // Drops the 9-character "upgrader " prefix, keeping "<tag> <arg1>|<arg2>".
            record.upgraderRuns << text.mid(9);
            record.lines << text;
            continue;
        }
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        const QString pid = match.captured(2);
        // Letters follow first appearance: the first pid seen becomes "A", the second "B".
        if (!names.contains(pid))
            names.insert(pid, QString(QChar('A' + names.size())));
        const QString who = names.value(pid);
        const QString kind = match.captured(1);
        QString event = kind;
        // For "run", captured(3) looks like " name -> 3"; the text after "-> " gives the event
        // "run 3".
        if (kind == QLatin1String("run"))
            event += QLatin1Char(' ') + match.captured(3).section(QStringLiteral("-> "), 1);
        // Drops the 6-character " PATH=" prefix, leaving the PATH value as the form saw it.
        if (kind == QLatin1String("load"))
            record.paths << match.captured(3).mid(QStringLiteral(" PATH=").size());
        record.byProcess[who] << event;
        record.lines << kind + QLatin1Char(' ') + who;
    }
    return record;
}

// canonicalFilePath resolves symbolic links and returns an empty string for a path that does not
// exist.
QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// A temporary application directory with the host, the scripted main form, and
// the script and record files.
struct ScriptedHost
{
    // An empty nestedPath leaves the directory layout to TempAppDir's default.
    explicit ScriptedHost(const QString& nestedPath = QString())
        : app(nestedPath)
    {
    }

    // Installs the host, then the scripted form, then writes the script one action per line; stops
    // at the first step that fails.
    bool prepare(const QStringList& script)
    {
        return app.installHost() && app.installShellPlugin(QStringLiteral(SCRIPTED_SHELL_PLUGIN))
               && app.writeFile(QStringLiteral("script.txt"), script.join(QLatin1Char('\n')).toUtf8());
    }

    // Both variables are inherited by any restarted host instance, so all processes consume one
    // script and append to one record.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KOVARA_TEST_SCRIPT"), app.filePath(QStringLiteral("script.txt")));
        env.insert(QStringLiteral("KOVARA_TEST_RECORD"), app.filePath(QStringLiteral("record.txt")));
        return env;
    }

    Record record() const { return readRecord(app.filePath(QStringLiteral("record.txt"))); }

    TempAppDir app;
};

// A directory chain longer than any fixed 256-byte path buffer.
QString deepPath()
{
    // Each part is 16 characters of "install-level-N-" plus 50 x's, so 66 characters. Six parts
    // and five slashes give 401 characters.
    QStringList parts;
    for (int i = 0; i < 6; ++i)
        parts << QStringLiteral("install-level-%1-").arg(i) + QString(50, QLatin1Char('x'));
    return parts.join(QLatin1Char('/'));
}

}  // namespace

class TestHostStartup : public QObject
{
    Q_OBJECT

private slots:
    void exitActions_data();
    void exitActions();
    void upgradeWithoutNewUpgrader();
    void loadFailures_data();
    void loadFailures();
    void searchPath_data();
    void searchPath();
    void firstPaintReport();
};

// The rows show the exit values: 0 quits and 3 reloads the form in the same process. 1 starts a
// second process, 2 runs the upgrader, and any other value ends the host with that value.
void TestHostStartup::exitActions_data()
{
    QTest::addColumn<QString>("nestedPath");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("expectedExit");
    QTest::addColumn<QStringList>("firstProcess");
    QTest::addColumn<QStringList>("secondProcess");   // a restarted instance, if any
    QTest::addColumn<bool>("upgraderStarted");
    QTest::addColumn<QStringList>("scriptLeft");

    const QStringList once0{"load", "run 0", "unload"};
    QTest::newRow("quit") << QString() << QStringList{"0"} << 0 << once0 << QStringList()
                          << false << QStringList();
    QTest::newRow("another value ends") << QString() << QStringList{"5"} << 5
                                        << QStringList{"load", "run 5", "unload"} << QStringList()
                                        << false << QStringList();
    QTest::newRow("reload then quit")
        << QString() << QStringList{"3", "0"} << 0
        << QStringList{"load", "run 3", "unload", "load", "run 0", "unload"} << QStringList()
        << false << QStringList();
    // After one reload, a second 3 ends the host with 3 instead of reloading again, leaving "0"
    // unread in the script.
    QTest::newRow("reload twice ends after two loads")
        << QString() << QStringList{"3", "3", "0"} << 3
        << QStringList{"load", "run 3", "unload", "load", "run 3", "unload"} << QStringList()
        << false << QStringList{"0"};
    // The host's exit value is the first process's 1. The restarted process B consumes the
    // remaining "0" and quits.
    QTest::newRow("restart") << QString() << QStringList{"1", "0"} << 1
                             << QStringList{"load", "run 1", "unload"} << once0 << false
                             << QStringList();
    QTest::newRow("restart from a deep install path")
        << deepPath() << QStringList{"1", "0"} << 1 << QStringList{"load", "run 1", "unload"}
        << once0 << false << QStringList();
    // ScriptedShell renames a copy over the running program before returning 1, and the restart
    // must still succeed.
    QTest::newRow("restart after an installation replaced the program file")
        << QString() << QStringList{"1 replace-host", "0"} << 1 << QStringList{"load", "run 1", "unload"}
        << once0 << false << QStringList();
    QTest::newRow("reload then restart")
        << QString() << QStringList{"3", "1", "0"} << 1
        << QStringList{"load", "run 3", "unload", "load", "run 1", "unload"} << once0 << false
        << QStringList();
    // No second process is started, so the trailing "0" remains in the script.
    QTest::newRow("upgrade") << QString() << QStringList{"2", "0"} << 2
                             << QStringList{"load", "run 2", "unload"} << QStringList() << true
                             << QStringList{"0"};
    QTest::newRow("reload then upgrade")
        << QString() << QStringList{"3", "2"} << 2
        << QStringList{"load", "run 3", "unload", "load", "run 2", "unload"} << QStringList()
        << true << QStringList();
}

void TestHostStartup::exitActions()
{
    QFETCH(QString, nestedPath);
    QFETCH(QStringList, script);
    QFETCH(int, expectedExit);
    QFETCH(QStringList, firstProcess);
    QFETCH(QStringList, secondProcess);
    QFETCH(bool, upgraderStarted);
    QFETCH(QStringList, scriptLeft);

    ScriptedHost host(nestedPath);
    QVERIFY(host.prepare(script));
    // The old upgrader sits at Upgrade/Upgrade and the new one in the packet under Tmp. Each tags
    // its record line so the test can tell which one ran.
    if (upgraderStarted) {
        QVERIFY(host.app.writeFile(QStringLiteral("Upgrade/Upgrade"), upgraderScript("old"), true));
        QVERIFY(host.app.writeFile(QStringLiteral("Tmp/Packet/Upgrade/Upgrade"), upgraderScript("new"), true));
    }

    QByteArray output;
    // Waits up to 60000 ms. The captured output is printed if the later wait fails.
    QCOMPARE(host.app.runHost(host.environment(), 60000, &output), expectedExit);

    // The restarted instance and the upgrader can still be writing after the first host exits, so
    // the record is polled for up to 30000 ms. Polling stops once the process count, the last
    // process's event count and the upgrader count all match.
    const int processes = secondProcess.isEmpty() ? 1 : 2;
    QVERIFY2(kovara::test::waitFor(
                 [&] {
                     const Record r = host.record();
                     return r.byProcess.size() == processes
                            && r.byProcess.last().size() == (processes == 1 ? firstProcess : secondProcess).size()
                            && r.upgraderRuns.size() == (upgraderStarted ? 1 : 0);
                 },
                 30000),
             output.constData());

    const Record record = host.record();
    QCOMPARE(record.byProcess.value(QStringLiteral("A")), firstProcess);
    if (processes == 2)
        QCOMPARE(record.byProcess.value(QStringLiteral("B")), secondProcess);

    if (upgraderStarted) {
        const QString appDir = canonical(host.app.path());
        // The new upgrader was moved into place first, then started with the
        // temporary directory and the host's own path; the form was unloaded before.
        QCOMPARE(record.upgraderRuns.first(),
                 QStringLiteral("new %1/Tmp|%1/KovaraAC").arg(appDir));
        // The upgrader's line is the last one recorded, after every unload.
        QCOMPARE(record.lines.last(), QStringLiteral("upgrader ") + record.upgraderRuns.first());
        QCOMPARE(host.app.readFile(QStringLiteral("Upgrade/Upgrade")), upgraderScript("new"));
        QVERIFY(!QFileInfo::exists(host.app.filePath(QStringLiteral("Tmp/Packet/Upgrade"))));
    }

    // The lines still in the script show how many RunShell calls were made across all processes.
    const QByteArray left = host.app.readFile(QStringLiteral("script.txt"));
    QCOMPARE(QString::fromUtf8(left).split(QLatin1Char('\n'), Qt::SkipEmptyParts), scriptLeft);
}

// With no packet upgrader present, the existing one is started and its file is left unchanged.
void TestHostStartup::upgradeWithoutNewUpgrader()
{
    ScriptedHost host;
    QVERIFY(host.prepare({QStringLiteral("2")}));
    QVERIFY(host.app.writeFile(QStringLiteral("Upgrade/Upgrade"), upgraderScript("old"), true));

    QCOMPARE(host.app.runHost(host.environment()), 2);
    QVERIFY(kovara::test::waitFor([&] { return host.record().upgraderRuns.size() == 1; }, 30000));

    QVERIFY(host.record().upgraderRuns.first().startsWith(QLatin1String("old ")));
    QCOMPARE(host.app.readFile(QStringLiteral("Upgrade/Upgrade")), upgraderScript("old"));
}

// warned tells whether the loader's error line must appear. The plugin without the interface makes
// the host fail with -1 but without that line.
void TestHostStartup::loadFailures_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<bool>("warned");

    QTest::newRow("missing main form") << QString() << true;
    QTest::newRow("plugin without the interface") << QStringLiteral(NOT_A_SHELL_PLUGIN) << false;
}

void TestHostStartup::loadFailures()
{
    QFETCH(QString, plugin);
    QFETCH(bool, warned);

    TempAppDir app;
    QVERIFY(app.installHost());
    if (!plugin.isEmpty())
        QVERIFY(app.installShellPlugin(plugin));

    QByteArray output;
    QCOMPARE(app.runHost(QProcessEnvironment::systemEnvironment(), 60000, &output), -1);

    // The warning carries the loader's own explanation; a loader asked for the same
    // file here gives the same text.
    QPluginLoader expected(app.filePath(QStringLiteral("Solutions/libDavrune.so")));
    expected.load();
    // The expected line is the fixed prefix followed directly by the loader's error text.
    const QString warning = QStringLiteral("c+c-load plugin error =") + expected.errorString();
    const QStringList lines = QString::fromLocal8Bit(output).split(QLatin1Char('\n'));
    QCOMPARE(lines.contains(warning), warned);
    // Outside the warned row, no "plugin error" text may appear anywhere in the output.
    QVERIFY(!QString::fromLocal8Bit(output).contains(QLatin1String("plugin error")) || warned);
}

// The empty row checks that the prefix is still added when PATH starts out empty.
void TestHostStartup::searchPath_data()
{
    QTest::addColumn<QString>("pathBefore");

    QTest::newRow("empty") << QString();
    QTest::newRow("set") << QStringLiteral("/usr/local/bin:/usr/bin:/bin");
}

void TestHostStartup::searchPath()
{
    QFETCH(QString, pathBefore);

    ScriptedHost host;
    QVERIFY(host.prepare({QStringLiteral("0")}));
    QProcessEnvironment env = host.environment();
    env.insert(QStringLiteral("PATH"), pathBefore);

    QCOMPARE(host.app.runHost(env), 0);

    const QString solutions = canonical(host.app.path()) + QStringLiteral("/Solutions/");
    // Exactly one load is expected. Its PATH is the Solutions directory with a trailing slash, a
    // ';' and the old value, for example "…/Solutions/;" when PATH was empty.
    QCOMPARE(host.record().paths, QStringList{solutions + QLatin1Char(';') + pathBefore});
}

// What the start-up benchmark relies on: the real main form, told to, says when
// its window is first painted and with what peak memory, and ends cleanly.
void TestHostStartup::firstPaintReport()
{
    TempAppDir app;
    QVERIFY(app.installHost());
    QVERIFY(app.installShellPlugin(QStringLiteral(DAVRUNE_PLUGIN)));
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // KOVARA_SITE is removed from the inherited environment so a value set by the caller does not
    // reach the host.
    env.insert(QStringLiteral("KOVARA_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    env.insert(QStringLiteral("KOVARA_DATA_DIR"), data.path());
    env.remove(QStringLiteral("KOVARA_SITE"));
    QByteArray output;
    QCOMPARE(app.runHost(env, 60000, &output), 0);
    // Requires a line "shown <n> <m>" with m positive. For example, "shown 812 53240" matches, but
    // "shown 812 0" does not.
    static const QRegularExpression shown(QStringLiteral("^shown \\d+ [1-9]\\d*$"),
                                          QRegularExpression::MultilineOption);
    QVERIFY2(QString::fromLocal8Bit(output).contains(shown), output.constData());
}

QTEST_GUILESS_MAIN(TestHostStartup)
#include "tst_HostStartup.moc"
