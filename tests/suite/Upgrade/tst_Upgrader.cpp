// The upgrader stand-in: argument checks that touch nothing, a whole installation,
// and waiting for a host that still runs.
#include "tests/support/FileTree.h"
#include "suite/Upgrade/Installer.h"
#include "tests/support/TempAppDir.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using kovara::test::FileTree;
using kovara::test::readFileTree;

// Creates the parent folders first so a file can sit at any depth; returns false when the open
// fails or the write is short, and, when executable is asked, also when the owner execute bit
// cannot be added.
bool writeFile(const QString& path, const QByteArray& content, bool executable = false)
{
    // The mkpath result is not checked; a folder that could not be made shows up as the open below
    // failing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    // Only reached after a complete write; with executable false the file's permissions are left
    // as they were.
    return !executable || file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// A host directory with a host program that records its start, and a temporary
// directory holding a packet.
struct Installation
{
    // Lays out app/ with a host script, old.txt and an old upgrader, and tmp/Packet/ with a newer
    // old.txt, a newer upgrader and a hidden file, so after an install each replaced or added file
    // can be told apart by its content.
    Installation()
    {
        // The host script touches "started" next to itself, which installsAndRestarts polls for to
        // see that the host was launched.
        writeFile(host(), "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n", true);
        writeFile(root.filePath(QStringLiteral("app/old.txt")), "old");
        writeFile(root.filePath(QStringLiteral("app/Upgrade/Upgrade")), "old upgrader");
        writeFile(root.filePath(QStringLiteral("tmp/Packet/old.txt")), "new");
        writeFile(root.filePath(QStringLiteral("tmp/Packet/Upgrade/Upgrade")), "new upgrader");
        writeFile(root.filePath(QStringLiteral("tmp/Packet/.hidden")), "h");
    }
    QString host() const { return root.filePath(QStringLiteral("app/KovaraAC")); }
    QString tmp() const { return root.filePath(QStringLiteral("tmp")); }

    // The QTemporaryDir removes the whole layout when the Installation goes, so every test
    // function gets a fresh one.
    QTemporaryDir root;
};

}  // namespace

class TestUpgrader : public QObject
{
    Q_OBJECT

private slots:
    void badArgumentsTouchNothing_data();
    void badArgumentsTouchNothing();
    void installsAndRestarts();
    void waitsForRunningHost();
    void programReportsUsage();
};

// Each row gives arguments the upgrader must reject with exit code 2, plus a fragment of the
// single log line it must write; the placeholders are filled in per run because the temporary
// paths differ every time.
void TestUpgrader::badArgumentsTouchNothing_data()
{
    QTest::addColumn<QStringList>("arguments");   // %tmp% and %host% are replaced
    QTest::addColumn<QString>("message");

    QTest::newRow("no arguments") << QStringList() << "usage: Upgrade <tmpDir> <hostPath>";
    QTest::newRow("one argument") << QStringList{"%tmp%"} << "usage: Upgrade <tmpDir> <hostPath>";
    QTest::newRow("missing host") << QStringList{"%tmp%", "%tmp%/../app/Missing"}
                                  << "the host program";
    QTest::newRow("missing temporary directory") << QStringList{"%tmp%/none", "%host%"}
                                                 << "the temporary directory";
    // %tmp%/Packet/Upgrade exists but has no Packet folder of its own inside.
    QTest::newRow("temporary directory without a packet") << QStringList{"%tmp%/Packet/Upgrade", "%host%"}
                                                          << "holds no Packet directory";
    // %tmp%/.. is the temporary root itself, which holds app/ and so the host.
    QTest::newRow("temporary directory holding the installation")
        << QStringList{"%tmp%/..", "%host%"} << "contains the installation";
}

void TestUpgrader::badArgumentsTouchNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    Installation setup;
    // For example "%tmp%/none" becomes "<root>/tmp/none".
    arguments.replaceInStrings(QStringLiteral("%tmp%"), setup.tmp());
    arguments.replaceInStrings(QStringLiteral("%host%"), setup.host());
    // Snapshot of every file under the root, hidden ones included, so the later comparison shows
    // that a rejected call changed nothing anywhere.
    const FileTree before = readFileTree(setup.root.path());

    QStringList log;
    // The callback collects each line the upgrader logs; 2 is the exit code every row expects.
    QCOMPARE(runUpgrader(arguments, [&](const QString& line) { log << line; }), 2);

    QCOMPARE(log.size(), 1);
    // Prints the actual line when the expected fragment is missing from it.
    QVERIFY2(log.first().contains(message), qPrintable(log.first()));
    QCOMPARE(readFileTree(setup.root.path()), before);
}

void TestUpgrader::installsAndRestarts()
{
    Installation setup;
    QStringList log;
    QCOMPARE(runUpgrader({setup.tmp(), setup.host()}, [&](const QString& line) { log << line; }), 0);

    // Packet files replace same-named files in app, the upgrader included, and hidden files are
    // installed too.
    const FileTree app = readFileTree(setup.root.filePath(QStringLiteral("app")));
    QCOMPARE(app.value(QStringLiteral("old.txt")), QByteArray("new"));
    QCOMPARE(app.value(QStringLiteral("Upgrade/Upgrade")), QByteArray("new upgrader"));
    QCOMPARE(app.value(QStringLiteral(".hidden")), QByteArray("h"));
    // After installing, the temporary directory is gone entirely.
    QVERIFY(!QFileInfo::exists(setup.tmp()));
    // The host is started without waiting for it, so the test polls up to 30 s for the file its
    // script touches.
    QVERIFY(kovara::test::waitFor(
        [&] { return QFileInfo::exists(setup.root.filePath(QStringLiteral("app/started"))); }, 30000));
    QVERIFY(log.contains(QStringLiteral("started %1").arg(setup.host())));
}

void TestUpgrader::waitsForRunningHost()
{
    // A real executable as the host, so its running process can be recognised.
    Installation setup;
    QFile::remove(setup.host());
    // Copying /bin/sleep gives a running process whose executable is the host path itself.
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), setup.host()));
    QProcess running;
    // Runs for about one second, so the upgrader finds it still running when it starts.
    running.start(setup.host(), {QStringLiteral("1")});
    QVERIFY(running.waitForStarted());

    QStringList log;
    // The exit code is not checked here; only the order of events matters.
    runUpgrader({setup.tmp(), setup.host()}, [&](const QString& line) { log << line; });

    // The packet went in only after the host had ended.
    QVERIFY(running.state() == QProcess::NotRunning || running.waitForFinished(100));
    QCOMPARE(running.exitCode(), 0);
    // old.txt holding "new" shows the packet was still installed after the wait.
    QCOMPARE(readFileTree(setup.root.filePath(QStringLiteral("app"))).value(QStringLiteral("old.txt")),
             QByteArray("new"));
}

void TestUpgrader::programReportsUsage()
{
    // Runs the built upgrader program as a process inside an application-directory layout, to
    // check what it does when given no arguments.
    kovara::test::TempAppDir app;
    QVERIFY(QDir().mkpath(app.filePath(QStringLiteral("Upgrade"))));
    // UPGRADER_PROGRAM is a compile-time path; the copy goes to Upgrade/Upgrade, where an
    // installation keeps it.
    QVERIFY(QFile::copy(QStringLiteral(UPGRADER_PROGRAM), app.filePath(QStringLiteral("Upgrade/Upgrade"))));

    QProcess upgrader;
    upgrader.start(app.filePath(QStringLiteral("Upgrade/Upgrade")), QStringList());
    QVERIFY(upgrader.waitForFinished(30000));
    QCOMPARE(upgrader.exitCode(), 2);
    // The usage line goes both to standard error and to Log/Upgrade.log under the application
    // directory.
    QVERIFY(upgrader.readAllStandardError().contains("usage: Upgrade <tmpDir> <hostPath>"));
    QVERIFY(app.readFile(QStringLiteral("Log/Upgrade.log")).contains("usage: Upgrade <tmpDir> <hostPath>"));
}

QTEST_GUILESS_MAIN(TestUpgrader)
#include "tst_Upgrader.moc"
