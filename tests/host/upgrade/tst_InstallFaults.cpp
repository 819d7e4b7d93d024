// The installation under faults, as root: immutable files and folders, small file
// systems, a process killed at a chosen step, retries after a kill, and the next start
// of the host and of the upgrader. Every case must end with the application directory
// exactly as before (every file's content and mode, links, the set of folders) or
// exactly as the packet makes it, and with the right code.
#include "host/InstallRecovery.h"
#include "host/upgrade/CopyDir.h"
#include "install/InstallNotice.h"
#include "install/TreeInstaller.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/FileTree.h"
#include "tests/support/TempAppDir.h"
#include "tests/support/UpgradeTestSupport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <sys/stat.h>

using kovara::install::InstallNotice;
using kovara::install::TreeInstaller;
using kovara::test::EngineUnderTest;

namespace {

constexpr int kDirs = 20;
constexpr int kFilesPerDir = 20;
constexpr int kBigFileBytes = 8 << 20;
// Files the packet brings that the installation lacks.
const QStringList kAddedFiles{"added.txt", "added/deeper/n0", "added/deeper/n1", "added/deeper/n2"};
// Files of the installation the packet replaces: the small ones, the host, the big
// file and a link.
constexpr int kReplacedFiles = kDirs * kFilesPerDir + 3;
const int kPacketFiles = kReplacedFiles + kAddedFiles.size();

// path -> what an operator would compare: content hash and mode, or a link's target,
// or "folder".
using Snapshot = QMap<QString, QString>;

QString describe(const QFileInfo& info)
{
    if (info.isSymLink())
        return QStringLiteral("link to ") + info.symLinkTarget();
    if (info.isDir())
        return QStringLiteral("folder");
    QFile file(info.filePath());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QStringLiteral("unreadable");
    // The mode bits themselves: QFileInfo's view of them depends on who may write now.
    struct stat status{};
    if (::lstat(QFile::encodeName(info.filePath()).constData(), &status) != 0)
        return QStringLiteral("unreadable");
    return QString::fromLatin1(hash.result().toHex()) + QStringLiteral(" mode ")
           + QString::number(status.st_mode & 07777, 8);
}

// The first differences between two snapshots, for a failure message.
QString differences(const Snapshot& now, const Snapshot& expected)
{
    QStringList lines;
    QSet<QString> keys;
    for (const QString& key : now.keys() + expected.keys())
        keys.insert(key);
    QStringList sorted = keys.values();
    sorted.sort();
    for (const QString& key : sorted) {
        if (now.value(key) != expected.value(key))
            lines << QStringLiteral("%1: %2 instead of %3")
                         .arg(key, now.value(key, QStringLiteral("nothing")), expected.value(key, QStringLiteral("nothing")));
        if (lines.size() == 5)
            break;
    }
    return lines.join(QLatin1Char('\n'));
}

// Tmp is the engine's work area and Log the client's run-time output.
bool isRunTimeData(const QString& relative)
{
    for (const QLatin1String dir : {QLatin1String("Tmp"), QLatin1String("Log")}) {
        if (relative == dir || relative.startsWith(dir + QLatin1Char('/')))
            return true;
    }
    return false;
}

Snapshot snapshot(const QString& root, bool withTmp = false)
{
    Snapshot shot;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        if (!withTmp && isRunTimeData(relative))
            continue;
        shot.insert(relative, describe(info));
    }
    return shot;
}

// What the installation must look like after a complete installation of packet.
Snapshot installedSnapshot(const Snapshot& before, const QString& packet)
{
    Snapshot after = before;
    const Snapshot brought = snapshot(packet, true);
    for (auto it = brought.cbegin(); it != brought.cend(); ++it)
        after.insert(it.key(), it.value());
    return after;
}

bool writeFile(const QString& path, const QByteArray& content, QFileDevice::Permissions extra = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return false;
    file.close();
    return file.setPermissions(file.permissions() | extra);
}

// Content that differs with seed and is the same on every run.
QByteArray filler(const QByteArray& seed, int size)
{
    QByteArray bytes(size + 3, Qt::Uninitialized);
    QRandomGenerator generator{qHash(seed)};
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), (size + 3) / 4);
    bytes.truncate(size);
    return bytes;
}

// The installed client and a downloaded packet that replaces every file of it and
// adds a few; the packet's unpacked tree in <app>/Tmp/Packet beside its archive.
bool writeClient(const QString& app, bool packetOnly = false)
{
    bool ok = true;
    const QString packet = app + QStringLiteral("/Tmp/Packet/");
    for (int d = 0; d < kDirs; ++d) {
        for (int f = 0; f < kFilesPerDir; ++f) {
            const QString name = QStringLiteral("d%1/f%2").arg(d, 2, 10, QChar('0')).arg(f, 2, 10, QChar('0'));
            const int size = 500 + 97 * f;
            if (!packetOnly)
                ok = ok && writeFile(app + QLatin1Char('/') + name, filler("old" + name.toUtf8(), size));
            ok = ok && writeFile(packet + name, filler("new" + name.toUtf8(), size + 3));
        }
    }
    if (!packetOnly) {
        ok = ok && writeFile(app + QStringLiteral("/KovaraAC"), "old host", QFileDevice::ExeOwner);
        ok = ok && writeFile(app + QStringLiteral("/big.bin"), filler("old big", kBigFileBytes));
        ok = ok && writeFile(app + QStringLiteral("/keep/notes.txt"), "not in the packet");
        ok = ok && QFile::link(QStringLiteral("d00/f00"), app + QStringLiteral("/link"));
    }
    ok = ok && writeFile(packet + QStringLiteral("KovaraAC"), "new host", QFileDevice::ExeOwner);
    ok = ok && writeFile(packet + QStringLiteral("big.bin"), filler("new big", kBigFileBytes));
    ok = ok && writeFile(packet + QStringLiteral("link"), "a file where a link was");
    for (const QString& added : kAddedFiles)
        ok = ok && writeFile(packet + added, "added " + added.toUtf8());
    ok = ok && writeFile(app + QStringLiteral("/Tmp/client.7z"), "the downloaded archive");
    return ok;
}

// Starts the installation in a child process that stops at the count-th step and
// waits there, holding the installation's lock; false when it ended without stopping.
bool installUntilStopped(QProcess& child, const QString& app, const QString& step, int count)
{
    child.start(QStringLiteral(INSTALL_UNTIL_PROGRAM), {app, step, QString::number(count)});
    if (!child.waitForStarted())
        return false;
    QByteArray output;
    while (!output.contains("stopped\n") && child.state() == QProcess::Running) {
        child.waitForReadyRead(1000);
        output += child.readAllStandardOutput();
    }
    if (!output.contains("stopped\n"))
        qWarning("install_until ended without reaching %s %d: %s", qPrintable(step), count, output.constData());
    return output.contains("stopped\n");
}

// The same, killed where it stopped: nothing of the installation's own clean-up runs.
bool installUntilKilled(const QString& app, const QString& step, int count)
{
    QProcess child;
    const bool stopped = installUntilStopped(child, app, step, count);
    child.kill();
    child.waitForFinished();
    return stopped;
}

int installInProcess(const QString& app, qint64 fixedFreeSpace = -1)
{
    EngineUnderTest engine(app);
    engine.fixedFreeSpace = fixedFreeSpace;
    return engine.upgradeTmpDirToDstDir();
}

}  // namespace

class TestInstallFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void faultTable_data();
    void faultTable();
    void hostUndoesInterruptedInstallationBeforeTheMainForm();
    void upgraderUndoesInterruptedInstallationThenInstalls();
    void handOffCopyIsAllOrNothing();
    void startWaitsForAnInstallationInProgress();

private:
    QString app() const { return m_root->filePath(QStringLiteral("app")); }
    std::unique_ptr<QTemporaryDir> m_root;
};

void TestInstallFaults::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
}

void TestInstallFaults::cleanup()
{
    m_root.reset();
}

void TestInstallFaults::faultTable_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("code");       // -1: killed, then the next start recovers
    QTest::addColumn<bool>("fullyNew");  // else exactly as before

    QTest::newRow("immutable file") << "immutable:d19/f19" << 7 << false;
    QTest::newRow("immutable nested file") << "immutable:d05/f07" << 7 << false;
    QTest::newRow("immutable target folder") << "immutable:d10" << 7 << false;
    QTest::newRow("immutable application folder") << "immutable:." << 7 << false;
    QTest::newRow("small file system full during the backup") << "full-backup" << 7 << false;
    QTest::newRow("small file system full during the copy") << "full-copy" << 7 << false;
    QTest::newRow("small file system without space") << "no-space" << 7 << false;
    QTest::newRow("twice the temporary directory free, not backup plus new files") << "twice-tmp" << 7 << false;
    QTest::newRow("one file cannot be replaced on a full disk") << "full-replace" << 7 << false;

    QTest::newRow("killed after 1 staged file") << "kill:staged:1" << -1 << false;
    QTest::newRow("killed while writing an 8 MiB file") << "kill:chunk:1" << -1 << false;
    for (int count : {1, 20, 100, 300, kReplacedFiles})
        QTest::addRow("killed after %d backups", count) << QStringLiteral("kill:backed-up:%1").arg(count) << -1 << false;
    for (int count : {1, 20, 300, kPacketFiles})
        QTest::addRow("killed after %d replacements", count) << QStringLiteral("kill:replaced:%1").arg(count) << -1
                                                             << false;
    QTest::newRow("killed after the commit") << "kill:committed:1" << -1 << true;
    QTest::newRow("killed, then a clean retry") << "kill-retry:replaced:30" << 0 << true;
    QTest::newRow("killed, then a retry that fails") << "kill-retry:replaced:30:immutable:d19/f19" << 7 << false;
}

void TestInstallFaults::faultTable()
{
    QFETCH(QString, fault);
    QFETCH(int, code);
    QFETCH(bool, fullyNew);

    kovara::test::FileSystemFaults faults;
    const QStringList parts = fault.split(QLatin1Char(':'));
    const QString kind = parts.first();
    const bool smallAppFs = kind == QLatin1String("full-copy") || kind == QLatin1String("no-space")
                            || kind == QLatin1String("twice-tmp") || kind == QLatin1String("full-replace");
    if (smallAppFs) {
        const QString why = faults.mountSmallFileSystem(app());
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    }
    if (kind == QLatin1String("full-backup")) {
        // The work area on a file system of its own: backups cannot be links there.
        const QString why = faults.mountSmallFileSystem(app() + QStringLiteral("/Tmp"));
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    }
    QVERIFY(writeClient(app()));
    const Snapshot before = snapshot(app());
    const Snapshot packet = snapshot(app() + QStringLiteral("/Tmp/Packet"), true);
    const Snapshot after = installedSnapshot(before, app() + QStringLiteral("/Tmp/Packet"));
    QVERIFY(before != after);

    qint64 fixedFreeSpace = -1;
    // The packet is the size of the installation.
    const qint64 packetBytes = kovara::test::FileSystemFaults::usedBytes(app()) / 2;
    if (kind == QLatin1String("immutable")) {
        const QString why = faults.makeImmutable(app() + QLatin1Char('/') + parts.at(1));
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    } else if (kind == QLatin1String("full-backup")) {
        QVERIFY(faults.shrink(app() + QStringLiteral("/Tmp"), 1 << 20));
    } else if (kind == QLatin1String("full-copy")) {
        QVERIFY(faults.shrink(app(), packetBytes / 2));
        fixedFreeSpace = qint64(1) << 40;  // the check passes; the disk fills while the new files are written
    } else if (kind == QLatin1String("no-space")) {
        QVERIFY(faults.shrink(app(), 0));
    } else if (kind == QLatin1String("twice-tmp")) {
        qint64 count = 0;
        EngineUnderTest probe(app());
        QVERIFY(faults.shrink(app(), 2 * probe.dirSize(app() + QStringLiteral("/Tmp"), count)));
    } else if (kind == QLatin1String("full-replace")) {
        // Room for the new files only: backups are links, the rollback renames.
        QVERIFY(faults.shrink(app(), packetBytes + (2 << 20)));
        fixedFreeSpace = qint64(1) << 40;
        const QString why = faults.makeImmutable(app() + QStringLiteral("/d19/f19"));
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    }

    int result = -1;
    if (kind == QLatin1String("kill") || kind == QLatin1String("kill-retry")) {
        QVERIFY(installUntilKilled(app(), parts.at(1), parts.at(2).toInt()));
        QVERIFY(TreeInstaller::hasUnfinished(app() + QStringLiteral("/Tmp")));
        if (kind == QLatin1String("kill")) {
            QVERIFY(kovara::host::RecoverInterruptedInstallations(app()));
            // A committed installation is finished, and needs no word to the operator.
            QCOMPARE(kovara::install::takeInstallNotice(app()),
                     fullyNew ? InstallNotice::None : InstallNotice::RolledBack);
        } else {
            if (parts.value(3) == QLatin1String("immutable")) {
                const QString why = faults.makeImmutable(app() + QLatin1Char('/') + parts.at(4));
                if (!why.isEmpty())
                    QSKIP(qPrintable(why));
            }
            result = installInProcess(app());
        }
    } else {
        result = installInProcess(app(), fixedFreeSpace);
    }

    QCOMPARE(result, code);
    const Snapshot now = snapshot(app());
    if (fullyNew) {
        QVERIFY2(now == after, qPrintable(differences(now, after)));
        QVERIFY(!QFileInfo::exists(app() + QStringLiteral("/Tmp")));
        return;
    }
    QVERIFY2(now == before, qPrintable(differences(now, before)));
    QVERIFY(!TreeInstaller::hasUnfinished(app() + QStringLiteral("/Tmp")));
    // A file made immutable after the kill keeps its backup link too: that one stays.
    if (kind != QLatin1String("kill-retry"))
        QVERIFY(!QFileInfo::exists(app() + QStringLiteral("/Tmp/Backup")));
    // The packet stays for a retry without a new download.
    const Snapshot packetNow = snapshot(app() + QStringLiteral("/Tmp/Packet"), true);
    QVERIFY2(packetNow == packet, qPrintable(differences(packetNow, packet)));
    QVERIFY(QFileInfo::exists(app() + QStringLiteral("/Tmp/client.7z")));
}

void TestInstallFaults::hostUndoesInterruptedInstallationBeforeTheMainForm()
{
    kovara::test::TempAppDir client;
    QVERIFY(client.installHost());
    QVERIFY(client.installShellPlugin(QStringLiteral(SCRIPTED_SHELL_PLUGIN)));
    QVERIFY(client.writeFile(QStringLiteral("script.txt"), "0\n"));
    const QString data = client.filePath(QStringLiteral("Data"));
    // A packet over a data folder of its own, so the host's files stay as built.
    QVERIFY(writeClient(data));
    QVERIFY(QDir().rename(data + QStringLiteral("/Tmp"), client.filePath(QStringLiteral("Tmp"))));
    QDir packet(client.filePath(QStringLiteral("Tmp/Packet")));
    QVERIFY(QDir().mkpath(client.filePath(QStringLiteral("Tmp/Packet-Data"))));
    QVERIFY(QDir().rename(packet.path(), client.filePath(QStringLiteral("Tmp/Packet-Data/Data"))));
    QVERIFY(QDir().rename(client.filePath(QStringLiteral("Tmp/Packet-Data")), packet.path()));
    const Snapshot before = snapshot(client.path());
    QVERIFY(installUntilKilled(client.path(), QStringLiteral("replaced"), 50));
    QVERIFY(snapshot(client.path()) != before);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KOVARA_TEST_SCRIPT"), client.filePath(QStringLiteral("script.txt")));
    env.insert(QStringLiteral("KOVARA_TEST_RECORD"), client.filePath(QStringLiteral("record.txt")));
    QCOMPARE(client.runHost(env), 0);

    Snapshot now = snapshot(client.path());
    for (const QString& written : {QStringLiteral("record.txt"), QStringLiteral("script.txt"), QStringLiteral("Log"),
                                   QStringLiteral("Log/UpgradeNotice")})
        now.remove(written);
    Snapshot expected = before;
    expected.remove(QStringLiteral("script.txt"));
    expected.remove(QStringLiteral("Log"));
    QVERIFY2(now == expected, qPrintable(differences(now, expected)));
    QVERIFY(client.readFile(QStringLiteral("record.txt")).startsWith("load "));
    QCOMPARE(kovara::install::takeInstallNotice(client.path()), InstallNotice::RolledBack);
}

void TestInstallFaults::upgraderUndoesInterruptedInstallationThenInstalls()
{
    QVERIFY(writeClient(app()));
    QVERIFY(writeFile(app() + QStringLiteral("/KovaraAC"), "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n",
                      QFileDevice::ExeOwner));
    QVERIFY(writeFile(app() + QStringLiteral("/Tmp/Packet/KovaraAC"),
                      "#!/bin/sh\ntouch \"$(dirname \"$0\")/started-new\"\n", QFileDevice::ExeOwner));
    const Snapshot after = installedSnapshot(snapshot(app()), app() + QStringLiteral("/Tmp/Packet"));
    QVERIFY(installUntilKilled(app(), QStringLiteral("replaced"), 100));

    QProcess upgrader;
    upgrader.start(QStringLiteral(UPGRADER_PROGRAM),
                   {app() + QStringLiteral("/Tmp"), app() + QStringLiteral("/KovaraAC")});
    QVERIFY(upgrader.waitForFinished(60000));
    QCOMPARE(upgrader.exitCode(), 0);
    QVERIFY(kovara::test::waitFor([&] { return QFileInfo::exists(app() + QStringLiteral("/started-new")); }, 10000));
    Snapshot now = snapshot(app());
    now.remove(QStringLiteral("started-new"));
    QVERIFY2(now == after, qPrintable(differences(now, after)));
    QVERIFY(!QFileInfo::exists(app() + QStringLiteral("/Tmp")));
    QCOMPARE(kovara::install::takeInstallNotice(app()), InstallNotice::None);
}

// The hand-off puts a new upgrader in place the same way: a file that cannot be
// replaced leaves the old upgrader whole.
void TestInstallFaults::handOffCopyIsAllOrNothing()
{
    kovara::test::FileSystemFaults faults;
    const QString upgrader = app() + QStringLiteral("/Upgrade");
    QVERIFY(writeFile(upgrader + QStringLiteral("/Upgrade"), "old upgrader", QFileDevice::ExeOwner));
    QVERIFY(writeFile(upgrader + QStringLiteral("/libhelper.so"), "old helper"));
    QVERIFY(writeFile(app() + QStringLiteral("/Tmp/Packet/Upgrade/Upgrade"), "new upgrader", QFileDevice::ExeOwner));
    QVERIFY(writeFile(app() + QStringLiteral("/Tmp/Packet/Upgrade/libhelper.so"), "new helper"));
    const Snapshot before = snapshot(upgrader);
    const QString why = faults.makeImmutable(upgrader + QStringLiteral("/libhelper.so"));
    if (!why.isEmpty())
        QSKIP(qPrintable(why));

    QVERIFY(!kovara::upgrade::CopyDirectory(app() + QStringLiteral("/Tmp/Packet/Upgrade"), upgrader));
    QCOMPARE(snapshot(upgrader), before);
    QVERIFY(!QFileInfo::exists(kovara::upgrade::installWorkDirFor(upgrader)));
}

// A client started while the upgrader installs waits for it instead of loading
// half-installed files; here the installer dies, and the start then rolls back.
void TestInstallFaults::startWaitsForAnInstallationInProgress()
{
    QVERIFY(writeClient(app()));
    const Snapshot before = snapshot(app());
    QProcess installer;
    QVERIFY(installUntilStopped(installer, app(), QStringLiteral("replaced"), 10));

    std::atomic<bool> recovered{false};
    std::atomic<bool> killed{false};
    bool recoveredBeforeKill = false;
    std::thread start([&] {
        kovara::host::RecoverInterruptedInstallations(app());
        recoveredBeforeKill = !killed;
        recovered = true;
    });
    QTest::qWait(1500);
    killed = true;
    installer.kill();
    installer.waitForFinished();
    QVERIFY(kovara::test::waitFor([&] { return bool(recovered); }, 30000));
    start.join();

    QVERIFY(!recoveredBeforeKill);
    const Snapshot now = snapshot(app());
    QVERIFY2(now == before, qPrintable(differences(now, before)));
    QCOMPARE(kovara::install::takeInstallNotice(app()), InstallNotice::RolledBack);
}

QTEST_GUILESS_MAIN(TestInstallFaults)
#include "tst_InstallFaults.moc"
