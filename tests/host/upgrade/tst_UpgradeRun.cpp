// CUpgrade::run(): the three operations, their signals, unpacking with the real 7z,
// the disk check, installation with rollback, and a whole upgrade through the local
// upgrade server on 127.0.0.1.
#include "install/InstallPlan.h"
#include "tests/support/LogCapture.h"
#include "host/upgrade/catalogue/ModuleCatalogue.h"
#include "tools/upgrade_server/UpgradeServer.h"
#include "tests/support/UpgradeTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using kovara::test::EngineUnderTest;
using kovara::test::LogCapture;
using kovara::test::FileTree;
using kovara::tools::UpgradeServer;
using namespace kovara::upgrade;

namespace {

// Both the server's options and the local cluster file in wholeUpgradeOnLoopback use this key, so
// the engine's requests match what the server expects.
const char kAccessKey[] = "run-access-key";
// Limit for each engine run in runOperation and the explicit waits; 300000 ms is five minutes.
constexpr int kRunTimeoutMs = 300000;

// The seed is the size, so two calls with the same size give equal bytes. progressWithExactSizes
// relies on this to compare the unpacked b.bin with a fresh randomBytes(900 * 1024).
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator generator{quint32(size)};  // incompressible, and the same on every run
    for (char& byte : bytes)
        byte = char(generator.generate() & 0xFF);
    return bytes;
}

// The application directory without the engine's own work area below it.
QStringList directoriesOutsideTmp(const QString& root)
{
    QStringList list;
    QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(root).relativeFilePath(it.next());
        // Tmp itself and everything below it are skipped, because the engine's work area changes
        // during a run. Snapshots taken before and after would otherwise differ.
        if (relative != QLatin1String("Tmp") && !relative.startsWith(QLatin1String("Tmp/")))
            list << relative;
    }
    // Sorting lets two listings be compared element by element.
    list.sort();
    return list;
}

FileTree filesOutsideTmp(const QString& root)
{
    FileTree tree = kovara::test::readFileTree(root);
    for (auto it = tree.begin(); it != tree.end();)
        it = it.key().startsWith(QLatin1String("Tmp/")) ? tree.erase(it) : std::next(it);
    return tree;
}

// The engine's own lines, without the installer's account of its steps.
QStringList withoutInstallerLines(const QStringList& lines)
{
    QStringList own;
    for (const QString& line : lines) {
        // Lines starting with "install: " come from the installer, so comparisons of the engine's
        // own log stay independent of how many steps the installer reports.
        if (!line.startsWith(QLatin1String("install: ")))
            own << line;
    }
    return own;
}

QList<int> progressValues(const QSignalSpy& spy)
{
    QList<int> values;
    for (const QList<QVariant>& arguments : spy) {
        // Argument 1 is the bool of signalGetUpgradePacketStatus. Reports that carry true are left
        // out, so the closing report with 100 never appears among the progress points.
        if (!arguments.at(1).toBool())
            values << arguments.at(2).toInt();
    }
    return values;
}

}  // namespace

class TestUpgradeRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void qtClassNameAndSignalTypes();
    void unknownOperationEmitsNothing_data();
    void unknownOperationEmitsNothing();
    void emptyDownloadList();
    void progressWithExactSizes();
    void progressNeverAbove80();
    void sizeZeroSendsNoProgress();
    void transferReportsBytesAndPhases_data();
    void transferReportsBytesAndPhases();
    void addressWithoutPlainFileName_data();
    void addressWithoutPlainFileName();
    void unpackFailures_data();
    void unpackFailures();
    void checksum_data();
    void checksum();
    void stopDuringDownload();
    void packageThatCannotBeWrittenIsAFailedDownload();
    void diskCheck_data();
    void diskCheck();
    void dirSizeSurvivesLinkLoop();
    void installReplacesAndCleansUp();
    void failedInstallationRestoresTree();
    void wholeUpgradeOnLoopback();

private:
    // A 7z package in the server's folder holding tree; gives its size in bytes.
    qint64 makePackage(const QString& name, const FileTree& tree);
    // Module id is the name without extension ("A.7z" gives "A"). The URL points at the server's
    // /packages/ path. Size is in MiB: 2097152 bytes becomes 2.0.
    ModuleVersion packageModule(const QString& name, double sizeBytes) const;
    // Returns what wait returns, so a run that outlives kRunTimeoutMs fails the caller's QVERIFY.
    bool runOperation(EngineUnderTest& engine, int operation);
    QString app() const { return m_dir->filePath(QStringLiteral("app")); }

    // Parent of every case directory; it lives for the whole test.
    QTemporaryDir m_root;
    // Recreated in init and reset in cleanup, so each case starts with an empty application
    // directory and package folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The server serves m_packages, so cleanup destroys it before m_dir.
    std::unique_ptr<UpgradeServer> m_server;
    QString m_packages;
};

void TestUpgradeRun::initTestCase()
{
    QVERIFY(m_root.isValid());
    // Every case links this 7z into the application directory in init, so the test cannot run
    // without it.
    QVERIFY2(!kovara::test::systemSevenZip().isEmpty(), "7z is needed (p7zip-full)");
    kovara::test::useRandomAttributeKey();
}

void TestUpgradeRun::init()
{
    // QTemporaryDir replaces the XXXXXX with random characters, giving each case its own directory
    // under m_root.
    m_dir = std::make_unique<QTemporaryDir>(m_root.filePath(QStringLiteral("case-XXXXXX")));
    QVERIFY(m_dir->isValid());
    m_packages = m_dir->filePath(QStringLiteral("packages"));
    QVERIFY(QDir().mkpath(m_packages));
    QVERIFY(QDir().mkpath(app() + QStringLiteral("/Conf/System")));
    // The engine runs 7z from the application directory. unpackFailures deletes this link for its
    // "7z missing" row.
    QVERIFY(QFile::link(kovara::test::systemSevenZip(), app() + QStringLiteral("/7z")));

    kovara::tools::UpgradeServerOptions options;
    options.key = kAccessKey;
    options.packageDir = m_packages;
    // wholeUpgradeOnLoopback expects this release date to be written back as 20 for Core, where
    // the local catalogue has 10.
    options.releaseDate = "20";
    m_server = std::make_unique<UpgradeServer>(options);
    QVERIFY(m_server->start());
}

void TestUpgradeRun::cleanup()
{
    // Stops the server before its package folder disappears with m_dir.
    m_server.reset();
    m_dir.reset();
}

qint64 TestUpgradeRun::makePackage(const QString& name, const FileTree& tree)
{
    const QString staging = m_dir->filePath(QStringLiteral("staging-") + name);
    const QString archive = m_packages + QLatin1Char('/') + name;
    // Any failure returns -1, which is why callers check that the size is above 0.
    if (!kovara::test::writeFileTree(staging, tree) || !kovara::test::make7z(staging, archive))
        return -1;
    // The staging copy is removed, so only the archive remains in the case directory.
    QDir(staging).removeRecursively();
    return QFileInfo(archive).size();
}

ModuleVersion TestUpgradeRun::packageModule(const QString& name, double sizeBytes) const
{
    ModuleVersion module;
    module.strID = QFileInfo(name).completeBaseName();
    module.strUrl = QString::fromStdString(m_server->baseUrl()) + QStringLiteral("/packages/") + name;
    module.size = sizeBytes / 1048576.0;
    return module;
}

bool TestUpgradeRun::runOperation(EngineUnderTest& engine, int operation)
{
    engine.setOperation(operation);
    engine.start();
    return engine.wait(kRunTimeoutMs);
}

// Main forms connect to the engine by the names its signals carry, and know it by
// its Qt class name.
void TestUpgradeRun::qtClassNameAndSignalTypes()
{
    QCOMPARE(CUpgrade::staticMetaObject.className(), "CUpgrade");
    const QMetaObject& meta = CUpgrade::staticMetaObject;
    QVERIFY(meta.indexOfSignal(
                "signalGetUpdateModuleVersionFinish(UpgradeOpError,QVector<ModuleVersion>,QVector<ModuleVersion>)")
            >= 0);
    QVERIFY(meta.indexOfSignal("signalGetUpgradePacketStatus(UpgradeOpError,bool,int)") >= 0);
    QVERIFY(meta.indexOfSignal("signalUpgradeFinish(UpgradeOpError)") >= 0);
}

void TestUpgradeRun::unknownOperationEmitsNothing_data()
{
    QTest::addColumn<int>("operation");
    // These values lie outside the operations the engine handles.
    QTest::newRow("0") << 0;
    QTest::newRow("4") << 4;
    QTest::newRow("-1") << -1;
}

void TestUpgradeRun::unknownOperationEmitsNothing()
{
    QFETCH(int, operation);
    EngineUnderTest engine(app());
    // A module is set, so a silent run shows that the operation, not an empty list, is what stops
    // the engine.
    engine.setUpgradeModules({packageModule(QStringLiteral("A.7z"), 1)});
    QSignalSpy finish(&engine, &CUpgrade::signalGetUpdateModuleVersionFinish);
    QSignalSpy packet(&engine, &CUpgrade::signalGetUpgradePacketStatus);
    QSignalSpy install(&engine, &CUpgrade::signalUpgradeFinish);
    QVERIFY(runOperation(engine, operation));
    QCOMPARE(finish.count() + packet.count() + install.count(), 0);
    // No package request reached the server at all.
    QVERIFY(m_server->packageRequests().empty());
}

void TestUpgradeRun::emptyDownloadList()
{
    EngineUnderTest engine(app());
    QSignalSpy packet(&engine, &CUpgrade::signalGetUpgradePacketStatus);
    LogCapture log(LogCapture::Scope::DefaultCategory);
    // No upgrade modules were set, so the download list is empty.
    QVERIFY(runOperation(engine, CUpgrade::GetUpgradePacket));
    QCOMPARE(packet.count(), 1);
    QCOMPARE(packet.at(0).at(0).value<UpgradeOpError>(), UpgradeOpNoModuleNeedUpdate);
    QCOMPARE(packet.at(0).at(1).toBool(), true);
    QCOMPARE(packet.at(0).at(2).toInt(), 100);
    QCOMPARE(log.messages(), QStringList{"no module need update"});
    // With nothing to fetch, the temporary directory is never created.
    QVERIFY(!QFileInfo::exists(engine.tmp()));
}

void TestUpgradeRun::progressWithExactSizes()
{
    // Over 80 blocks of at most 16 KiB, so every point from 1 to 80 is passed.
    const qint64 first = makePackage(QStringLiteral("A.7z"), {{"a.bin", randomBytes(1200 * 1024)}, {"dir/a.txt", "A"}});
    const qint64 second = makePackage(QStringLiteral("B.7z"), {{"b.bin", randomBytes(900 * 1024)}, {"dir/b.txt", "B"}});
    QVERIFY(first > 0 && second > 0);

    EngineUnderTest engine(app());
    engine.setUpgradeModules({packageModule(QStringLiteral("A.7z"), double(first)),
                              packageModule(QStringLiteral("B.7z"), double(second))});
    QSignalSpy packet(&engine, &CUpgrade::signalGetUpgradePacketStatus);
    QVERIFY(runOperation(engine, CUpgrade::GetUpgradePacket));

    // Of the points from 1 to 80 that are passed, only multiples of 6 are reported, so 78 is the
    // last. The closing 100 is not counted, because progressValues leaves it out.
    QCOMPARE(progressValues(packet), (QList<int>{6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 78}));
    // Every report before the last carries success.
    for (int i = 0; i + 1 < packet.count(); ++i)
        QCOMPARE(packet.at(i).at(0).value<UpgradeOpError>(), UpgradeOpSuccess);
    const QList<QVariant> last = packet.last();
    QCOMPARE(last.at(0).value<UpgradeOpError>(), UpgradeOpSuccess);
    QCOMPARE(last.at(1).toBool(), true);
    QCOMPARE(last.at(2).toInt(), 100);

    // The packages stay in the temporary directory, their content in Packet.
    QCOMPARE(QFileInfo(engine.tmp() + QStringLiteral("/A.7z")).size(), first);
    const FileTree unpacked = kovara::test::readFileTree(engine.packets());
    QCOMPARE(unpacked.value("dir/a.txt"), QByteArray("A"));
    QCOMPARE(unpacked.value("dir/b.txt"), QByteArray("B"));
    // This comparison works only because randomBytes is seeded by size.
    QCOMPARE(unpacked.value("b.bin"), randomBytes(900 * 1024));
    // A successful download also leaves the Backups directory in place.
    QVERIFY(QFileInfo(engine.backups()).isDir());
}

void TestUpgradeRun::progressNeverAbove80()
{
    const qint64 size = makePackage(QStringLiteral("A.7z"), {{"a.bin", randomBytes(1500 * 1024)}});
    QVERIFY(size > 0);
    EngineUnderTest engine(app());
    // The bytes received are three times the stated total, yet progress must still stop at 80.
    engine.setUpgradeModules({packageModule(QStringLiteral("A.7z"), double(size) / 3)});  // stated too small
    QSignalSpy packet(&engine, &CUpgrade::signalGetUpgradePacketStatus);
    QVERIFY(runOperation(engine, CUpgrade::GetUpgradePacket));
    const QList<int> values = progressValues(packet);
    QVERIFY(!values.isEmpty());
    // On failure, the message shows the last value reported.
    QVERIFY2(*std::max_element(values.begin(), values.end()) <= 80, qPrintable(QString::number(values.last())));
    QCOMPARE(packet.last().at(0).value<UpgradeOpError>(), UpgradeOpSuccess);
    QCOMPARE(packet.last().at(2).toInt(), 100);
}

void TestUpgradeRun::sizeZeroSendsNoProgress()
{
    QVERIFY(makePackage(QStringLiteral("A.7z"), {{"a.bin", randomBytes(300 * 1024)}}) > 0);
    EngineUnderTest engine(app());
    // A size of 0 gives no total to measure against, so only the closing report is sent.
    engine.setUpgradeModules({packageModule(QStringLiteral("A.7z"), 0)});
    QSignalSpy packet(&engine, &CUpgrade::signalGetUpgradePacketStatus);
    QVERIFY(runOperation(engine, CUpgrade::GetUpgradePacket));
    QCOMPARE(packet.count(), 1);
    QCOMPARE(packet.at(0).at(0).value<UpgradeOpError>(), UpgradeOpSuccess);
    QCOMPARE(packet.at(0).at(1).toBool(), true);
}

// Beside the points above, whoever shows a download gets the bytes and the phase: the
// packages' bytes received of the bytes of all of them, and what is done with each.
void TestUpgradeRun::transferReportsBytesAndPhases_data()
{
    QTest::addColumn<bool>("sizesStated");
    QTest::newRow("sizes stated") << true;
    QTest::newRow("a size not stated: the total is unknown") << false;
}

void TestUpgradeRun::transferReportsBytesAndPhases()
{
    QFETCH(bool, sizesStated);
    const qint64 first = makePackage(QStringLiteral("A.7z"), {{"a.bin", randomBytes(900 * 1024)}});
    const qint64 second = makePackage(QStringLiteral("B.7z"), {{"b.bin", randomBytes(300 * 1024)}});
    QVERIFY(first > 0 && second > 0);
    EngineUnderTest engine(app());
    engine.setUpgradeModules({packageModule(QStringLiteral("A.7z"), double(first)),
                              packageModule(QStringLiteral("B.7z"), sizesStated ? double(second) : 0)});
    QSignalSpy transfers(&engine, &CUpgrade::signalTransferStatus);
    QSignalSpy packet(&engine, &CUpgrade::signalGetUpgradePacketStatus);
    QVERIFY(runOperation(engine, CUpgrade::GetUpgradePacket));
    QCOMPARE(packet.last().at(0).value<UpgradeOpError>(), UpgradeOpSuccess);

    // When any module's size is unknown, every report carries -1 as its total, including the
    // reports for A, whose size is stated.
    const qint64 total = sizesStated ? first + second : -1;
    QStringList phases;
    qint64 done = 0;
    for (const QList<QVariant>& arguments : transfers) {
        const UpgradeTransfer transfer = arguments.at(0).value<UpgradeTransfer>();
        // The table is indexed by int(transfer.phase), so its order must follow the order of that
        // enum.
        static const char* const names[] = {"download", "verify", "unpack", "prepare"};
        const QString step = QStringLiteral("%1 %2").arg(QLatin1String(names[int(transfer.phase)]),
                                                        transfer.phase == UpgradePhase::Preparing ? QString()
                                                                                                   : transfer.module);
        // Consecutive reports with the same step collapse into one entry, so phases records only
        // the order in which steps happen.
        if (phases.isEmpty() || phases.last() != step.trimmed())
            phases << step.trimmed();
        QVERIFY2(transfer.bytesDone >= done, "the bytes done never go back");
        done = transfer.bytesDone;
        QCOMPARE(transfer.bytesTotal, total);
        QCOMPARE(transfer.moduleCount, 2);
    }
    QCOMPARE(phases, (QStringList{"download A", "verify A", "unpack A", "download B", "verify B", "unpack B",
                                  "prepare"}));
    QCOMPARE(done, first + second);
    // Between its first and last report a package streams in over several reports.
    QVERIFY(transfers.count() > phases.size());
}

void TestUpgradeRun::addressWithoutPlainFileName_data()
{
    QTest::addColumn<QString>("path");  // after the server's base address
    // Each path leaves no plain file name to save the package under: a trailing slash, "..",
    // percent-encoded backslashes, or nothing at all.
    QTest::newRow("ends in a slash") << "/packages/";
    QTest::newRow("dot dot") << "/packages/..";
    QTest::newRow("encoded backslashes") << "/packages/..%5C..%5Cevil.7z";
    QTest::newRow("no path") << "";
}

void TestUpgradeRun::addressWithoutPlainFileName()
{
    QFETCH(QString, path);
    EngineUnderTest engine(app());
    ModuleVersion module;
    module.strID = QStringLiteral("A");
    module.strUrl = QString::fromStdString(m_server->baseUrl()) + path;
    module.size = 1;
    engine.setUpgradeModules({module});
    QSignalSpy packet(&engine, &CUpgrade::signalGetUpgradePacketStatus);
    LogCapture log(LogCapture::Scope::DefaultCategory);
    QVERIFY(runOperation(engine, CUpgrade::GetUpgradePacket));
    QCOMPARE(packet.last().at(0).value<UpgradeOpError>(), UpgradeOpNetworkFailed);
    QVERIFY(log.messages().isEmpty());
    QCOMPARE(engine.lastFailure().reason, UpgradeFailureReason::UnsafeFileName);
    QCOMPARE(engine.lastFailure().module, QStringLiteral("A"));
    QVERIFY(m_server->packageRequests().empty());
    QVERIFY(!QFileInfo::exists(engine.tmp()));
}

void TestUpgradeRun::unpackFailures_data()
{
    QTest::addColumn<bool>("sevenZipPresent");
    QTest::addColumn<QString>("failure");  // start of the 7z line

    QTest::newRow("7z missing") << false << "7z  (\"x\", \"{archive}\", \"-o{packet}\", \"-aoa\")  start failed! error is  \"";
    // The exit code is the one 7z returns for this damaged archive.
    QTest::newRow("corrupt archive") << true << "excute 7z  (\"x\", \"{archive}\", \"-o{packet}\", \"-aoa\")  failed! exit code is  2";
}

void TestUpgradeRun::unpackFailures()
{
    QFETCH(bool, sevenZipPresent);
    QFETCH(QString, failure);

    const qint64 size = makePackage(QStringLiteral("A.7z"), {{"a.bin", randomBytes(200 * 1024)}, {"b.txt", "b"}});
    QVERIFY(size > 0);
    if (sevenZipPresent) {
        // Damage the stored data: 7z writes what it can and reports the error in its exit code.
        QFile archive(m_packages + QStringLiteral("/A.7z"));
        QVERIFY(archive.open(QIODevice::ReadWrite));
        QVERIFY(archive.seek(size / 2));
        // Overwrites 64 bytes in the middle of the archive.
        QVERIFY(archive.write(QByteArray(64, '\x5A')) == 64);
    } else {
        // Without the link, the 7z process cannot start.
        QVERIFY(QFile::remove(app() + QStringLiteral("/7z")));
    }

    EngineUnderTest engine(app());
    engine.setUpgradeModules({packageModule(QStringLiteral("A.7z"), double(size))});
    QSignalSpy packet(&engine, &CUpgrade::signalGetUpgradePacketStatus);
    LogCapture log(LogCapture::Scope::DefaultCategory);
    QVERIFY(runOperation(engine, CUpgrade::GetUpgradePacket));
    QCOMPARE(packet.last().at(0).value<UpgradeOpError>(), UpgradeOpUnpackFailed);

    const QString archive = engine.tmp() + QDir::separator() + QStringLiteral("A.7z");
    failure.replace(QStringLiteral("{archive}"), archive).replace(QStringLiteral("{packet}"), engine.packets());
    const QStringList messages = log.messages(QtDebugMsg);
    QVERIFY2(messages.size() >= 2, qPrintable(messages.join('\n')));
    // The last two debug lines are the 7z failure and the do7z summary, in that order.
    QVERIFY2(messages.at(messages.size() - 2).startsWith(failure), qPrintable(messages.join('\n')));
    QCOMPARE(messages.last(), QStringLiteral("do7z  \"%1\"  to  \"%2\"  failed!").arg(archive, engine.packets()));
    QCOMPARE(engine.lastFailure().reason, UpgradeFailureReason::UnpackFailed);
    // After an unpack failure, the temporary directory is removed.
    QVERIFY(!QFileInfo::exists(engine.tmp()));
}

void TestUpgradeRun::checksum_data()
{
    QTest::addColumn<bool>("matching");
    QTest::newRow("matching") << true;
    QTest::newRow("mismatch") << false;
}

void TestUpgradeRun::checksum()
{
    QFETCH(bool, matching);
    const qint64 size = makePackage(QStringLiteral("A.7z"), {{"a.txt", "checked"}});
    QVERIFY(size > 0);
    QFile archive(m_packages + QStringLiteral("/A.7z"));
    QVERIFY(archive.open(QIODevice::ReadOnly));
    // The digest covers exactly the file the server serves. In the mismatch row, the lowest bit of
    // its first byte is flipped.
    QByteArray digest = QCryptographicHash::hash(archive.readAll(), QCryptographicHash::Sha256);
    if (!matching)
        digest[0] = char(digest[0] ^ 1);

    EngineUnderTest engine(app());
    ModuleVersion module = packageModule(QStringLiteral("A.7z"), double(size));
    // toHex gives lowercase hex digits.
    module.strSha256 = QString::fromLatin1(digest.toHex());
    engine.setUpgradeModules({module});
    QSignalSpy packet(&engine, &CUpgrade::signalGetUpgradePacketStatus);
    LogCapture log(LogCapture::Scope::DefaultCategory);
    QVERIFY(runOperation(engine, CUpgrade::GetUpgradePacket));
    if (matching) {
        QCOMPARE(packet.last().at(0).value<UpgradeOpError>(), UpgradeOpSuccess);
        QCOMPARE(engine.lastFailure().reason, UpgradeFailureReason::None);
        QCOMPARE(kovara::test::readFileTree(engine.packets()).value("a.txt"), QByteArray("checked"));
    } else {
        // A checksum mismatch reaches the caller as a network failure; only lastFailure tells the
        // two apart.
        QCOMPARE(packet.last().at(0).value<UpgradeOpError>(), UpgradeOpNetworkFailed);
        QCOMPARE(engine.lastFailure().reason, UpgradeFailureReason::ChecksumMismatch);
        QVERIFY(log.messages().contains(
            QStringLiteral("package \"%1\" does not match the Sha256 checksum of module \"A\"")
                .arg(engine.tmp() + QDir::separator() + QStringLiteral("A.7z"))));
        QVERIFY(!QFileInfo::exists(engine.tmp()));
    }
}

void TestUpgradeRun::stopDuringDownload()
{
    const qint64 size = makePackage(QStringLiteral("A.7z"), {{"a.bin", randomBytes(600 * 1024)}});
    QVERIFY(size > 0);
    // The server pauses every package after 128 KiB. waitUntilHeld blocks until a transfer reaches
    // that point, so the stop arrives in the middle of a download.
    m_server->holdPackagesAt(128 * 1024);
    EngineUnderTest engine(app());
    engine.setUpgradeModules({packageModule(QStringLiteral("A.7z"), double(size))});
    QSignalSpy packet(&engine, &CUpgrade::signalGetUpgradePacketStatus);
    engine.setOperation(CUpgrade::GetUpgradePacket);
    engine.start();
    QVERIFY(m_server->waitUntilHeld(120000));
    // The stop is issued while the transfer is held, and only then does the server finish the held
    // response.
    engine.stop();
    m_server->releasePackages();
    QVERIFY(engine.wait(kRunTimeoutMs));
    QCOMPARE(packet.last().at(0).value<UpgradeOpError>(), UpgradeOpNetworkFailed);
    QCOMPARE(packet.last().at(1).toBool(), true);
    QCOMPARE(engine.lastFailure().reason, UpgradeFailureReason::Cancelled);
    QVERIFY(!QFileInfo::exists(engine.tmp()));

    // The stop belonged to that run: the next one downloads and unpacks.
    packet.clear();
    engine.start();
    QVERIFY(engine.wait(kRunTimeoutMs));
    QCOMPARE(packet.last().at(0).value<UpgradeOpError>(), UpgradeOpSuccess);
    QVERIFY(QFileInfo::exists(engine.packets() + QStringLiteral("/a.bin")));
}

// The package is small enough to sit in the file's buffer until it is closed: the
// failure comes only with the last flush, and must not pass for a downloaded package.
void TestUpgradeRun::packageThatCannotBeWrittenIsAFailedDownload()
{
    const qint64 size = makePackage(QStringLiteral("A.7z"), {{"a.txt", "a"}});
    QVERIFY(size > 0);
    EngineUnderTest engine(app());
    // The directory must exist before the link can be made inside it.
    QVERIFY(QDir().mkpath(engine.tmp()));
    // The package is written under its module's name until its transfer has ended.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), engine.tmp() + QStringLiteral("/A.part")));
    engine.setUpgradeModules({packageModule(QStringLiteral("A.7z"), double(size))});
    QSignalSpy packet(&engine, &CUpgrade::signalGetUpgradePacketStatus);
    LogCapture log(LogCapture::Scope::DefaultCategory);
    QVERIFY(runOperation(engine, CUpgrade::GetUpgradePacket));
    QCOMPARE(packet.last().at(0).value<UpgradeOpError>(), UpgradeOpNetworkFailed);
    QCOMPARE(engine.lastFailure().reason, UpgradeFailureReason::FileWriteFailed);
    // The last debug line ends with the package path and "failed".
    QVERIFY2(log.messages(QtDebugMsg).last().endsWith(QStringLiteral("A.7z\"  failed")),
             qPrintable(log.messages(QtDebugMsg).join('\n')));
}

void TestUpgradeRun::diskCheck_data()
{
    QTest::addColumn<FileTree>("installed");
    QTest::addColumn<qint64>("free");  // <= 0: what the installation needs, plus this
    QTest::addColumn<bool>("passes");
    const FileTree nothing;
    QTest::newRow("exactly what the installation needs") << nothing << qint64(0) << true;
    QTest::newRow("one byte short") << nothing << qint64(-1) << false;
    // A large file replaced by a small one needs room for its backup, whatever the
    // size of the temporary directory.
    QTest::newRow("twice the temporary directory is not enough")
        << FileTree{{"a", QByteArray(8 << 20, 'o')}} << qint64(2 * 16) << false;
}

void TestUpgradeRun::diskCheck()
{
    QFETCH(FileTree, installed);
    QFETCH(qint64, free);
    QFETCH(bool, passes);

    EngineUnderTest engine(app());
    // The three files hold 10 + 1 + 5 = 16 bytes, the total the log reports. The hidden ".h" is
    // counted too.
    QVERIFY(kovara::test::writeFileTree(engine.packets(), {{"a", "0123456789"}, {".h", "h"}, {"sub/b", "bbbbb"}}));
    QVERIFY(kovara::test::writeFileTree(app(), installed));
    kovara::install::InstallPlan plan;
    QString error;
    QVERIFY(kovara::install::scanInstallPlan(engine.packets(), app(), engine.tmp(), plan, error));
    // The required space comes from the installer's own plan, the same measure the engine's check
    // is expected to use.
    const qint64 needed = kovara::install::requiredSpace(plan);
    // Makes sure the 32 bytes of the third row really fall short of what is needed.
    QVERIFY(needed > 2 * 16);
    // A positive value is used as it is. Otherwise it is an offset: 0 gives exactly what is
    // needed, and -1 gives one byte less.
    engine.fixedFreeSpace = free > 0 ? free : needed + free;
    LogCapture log(LogCapture::Scope::DefaultCategory);
    QCOMPARE(engine.testCanUpgrade(), passes);
    QStringList expected{"app dir can be write",
                         QStringLiteral("\"%1\"  size is  16").arg(engine.packets() + QStringLiteral("/sub")),
                         QStringLiteral("\"%1\"  size is  16").arg(engine.packets()),
                         "3 files in directory, toatal size is  16",
                         QStringLiteral("RemainSize size is  %1").arg(engine.fixedFreeSpace)};
    if (!passes)
        expected << "Driver space does not enough";
    QCOMPARE(log.messages(), expected);
    // The Backups directory is created only when the check passes.
    QCOMPARE(QFileInfo(engine.backups()).isDir(), passes);
}

void TestUpgradeRun::dirSizeSurvivesLinkLoop()
{
    EngineUnderTest engine(app());
    QVERIFY(kovara::test::writeFileTree(engine.tmp(), {{"sub/f", "1234"}}));
    // sub/loop points back at tmp. dirSize must not follow it, so it counts only sub/f: 4 bytes in
    // 1 file.
    QVERIFY(QFile::link(engine.tmp(), engine.tmp() + QStringLiteral("/sub/loop")));
    qint64 count = 0;
    QCOMPARE(engine.dirSize(engine.tmp(), count), qint64(4));
    QCOMPARE(count, qint64(1));
}

void TestUpgradeRun::installReplacesAndCleansUp()
{
    EngineUnderTest engine(app());
    QVERIFY(kovara::test::writeFileTree(engine.packets(), {{"bin/tool", "new tool"}, {"lib/new.so", "new lib"}, {"top", "new"}}));
    // "keep" is not in the packet, so it must survive. "bin/tool" exists in both and must be
    // replaced.
    QVERIFY(kovara::test::writeFileTree(app(), {{"bin/tool", "old tool"}, {"keep", "keep"}}));
    QSignalSpy install(&engine, &CUpgrade::signalUpgradeFinish);
    LogCapture log(LogCapture::Scope::DefaultCategory);
    QVERIFY(runOperation(engine, CUpgrade::InstallUpgrade));
    QCOMPARE(install.count(), 1);
    QCOMPARE(install.at(0).at(0).value<UpgradeOpError>(), UpgradeOpSuccess);
    // Only the engine's own lines are compared; the installer's steps are filtered out.
    QCOMPARE(withoutInstallerLines(log.messages()), (QStringList{"Upgrade Tmp Dir To DstDir", "copyDir success"}));
    const FileTree installed = kovara::test::readFileTree(app());
    QCOMPARE(installed.value("bin/tool"), QByteArray("new tool"));
    QCOMPARE(installed.value("lib/new.so"), QByteArray("new lib"));
    QCOMPARE(installed.value("keep"), QByteArray("keep"));
    // After a successful installation, the temporary directory is removed.
    QVERIFY(!QFileInfo::exists(engine.tmp()));
}

// A packet whose tree does not fit the installation (a file where a directory stands)
// is refused before anything changes; the packet stays for a retry.
void TestUpgradeRun::failedInstallationRestoresTree()
{
    EngineUnderTest engine(app());
    // "blocked" is a file in the packet but a directory in the application tree.
    FileTree packet{{"nested/old/deep", "new deep"}, {"nested/created/file", "new"}, {"blocked", "new"}};
    const FileTree before{{"keep", "keep"}, {"nested/old/deep", "old deep"}, {"blocked/inside", "a directory"}};
    QVERIFY(kovara::test::writeFileTree(engine.packets(), packet));
    QVERIFY(kovara::test::writeFileTree(app(), before));
    // Snapshots taken outside Tmp, so the engine's work area does not count as a change.
    const FileTree appBefore = filesOutsideTmp(app());
    const QStringList dirsBefore = directoriesOutsideTmp(app());

    QSignalSpy install(&engine, &CUpgrade::signalUpgradeFinish);
    LogCapture log(LogCapture::Scope::DefaultCategory);
    QVERIFY(runOperation(engine, CUpgrade::InstallUpgrade));
    QCOMPARE(install.count(), 1);
    QCOMPARE(install.at(0).at(0).value<UpgradeOpError>(), UpgradeOpFileFailed);
    QCOMPARE(withoutInstallerLines(log.messages()), (QStringList{"Upgrade Tmp Dir To DstDir", "copyDir failed"}));
    QVERIFY2(log.messages().contains(
                 QStringLiteral("install: blocked is a file in the packet but a directory in the target")),
             qPrintable(log.messages().join('\n')));

    // Files and directories outside Tmp are exactly as before, the packet is untouched, and no
    // backup was made.
    QCOMPARE(filesOutsideTmp(app()), appBefore);
    QCOMPARE(directoriesOutsideTmp(app()).join(","), dirsBefore.join(","));
    QCOMPARE(kovara::test::readFileTree(engine.packets()), packet);
    QVERIFY(!QFileInfo::exists(engine.backups()));
}

void TestUpgradeRun::wholeUpgradeOnLoopback()
{
    // The server offers every package of its folder, with size and checksum; the
    // local catalogue names the installed modules and their release dates.
    QVERIFY(makePackage(QStringLiteral("Core.7z"), {{"Solutions/libCore.so", "core v2"}, {"Readme.txt", "v2"}}) > 0);
    QVERIFY(makePackage(QStringLiteral("Extra.7z"), {{"Solutions/libExtra.so", "extra v2"}}) > 0);
    QVERIFY(kovara::test::writeFileTree(app(), {{"Solutions/libCore.so", "core v1"}, {"Solutions/libExtra.so", "extra v1"},
                                            {"Readme.txt", "v1"}}));
    const QString catalogue = m_dir->filePath(QStringLiteral("SolutionVersion.xml"));
    // Both modules have release date 10. Core has state 1 and Extra has state 0.
    QVERIFY(kovara::test::writeFileTree(m_dir->path(), {{"SolutionVersion.xml",
                                                     "<Solution><SolutionS>"
                                                     "<Solution id=\"Core\" name=\"Core\"><Version>1</Version>"
                                                     "<ReleaseDate>10</ReleaseDate><State>1</State></Solution>"
                                                     "<Solution id=\"Extra\" name=\"Extra\"><Version>1</Version>"
                                                     "<ReleaseDate>10</ReleaseDate><State>0</State></Solution>"
                                                     "</SolutionS></Solution>"}}));
    // Gives the engine the server's address and the access key it needs for the query.
    QVERIFY(kovara::test::writeLocalClusterFile(app(), m_server->address(), QString::fromLatin1(kAccessKey)));

    QVector<ModuleVersion> local;
    QVERIFY(readModuleVersions(catalogue, local));
    EngineUnderTest engine(app());
    QSignalSpy finish(&engine, &CUpgrade::signalGetUpdateModuleVersionFinish);
    QSignalSpy packet(&engine, &CUpgrade::signalGetUpgradePacketStatus);
    QSignalSpy install(&engine, &CUpgrade::signalUpgradeFinish);

    // 1: query. Extra is disabled locally (state 0), so only Core is chosen.
    engine.setLocalModuleVersions(local);
    QVERIFY(runOperation(engine, CUpgrade::GetUpdateModuleVersion));
    QCOMPARE(finish.count(), 1);
    QCOMPARE(packet.count() + install.count(), 0);
    QCOMPARE(finish.at(0).at(0).value<UpgradeOpError>(), UpgradeOpSuccess);
    const auto needUpgrade = finish.at(0).at(1).value<QVector<ModuleVersion>>();
    const auto offered = finish.at(0).at(2).value<QVector<ModuleVersion>>();
    // The server offers both packages in its folder, but only Core is chosen.
    QCOMPARE(offered.size(), 2);
    QCOMPARE(needUpgrade.size(), 1);
    QCOMPARE(needUpgrade[0].strID, QStringLiteral("Core"));
    // The checksum comes from the server's offer, so the download in step 2 is verified.
    QVERIFY(!needUpgrade[0].strSha256.isEmpty());

    // 2: download and unpack what the query chose.
    engine.setUpgradeModules(needUpgrade);
    QVERIFY(runOperation(engine, CUpgrade::GetUpgradePacket));
    QCOMPARE(packet.last().at(0).value<UpgradeOpError>(), UpgradeOpSuccess);
    QCOMPARE(packet.last().at(2).toInt(), 100);
    // The last package request is Core's, so Extra was never fetched.
    QCOMPARE(m_server->packageRequests().back(), std::string("Core.7z"));

    // 3: install over the application directory.
    QVERIFY(runOperation(engine, CUpgrade::InstallUpgrade));
    QCOMPARE(install.count(), 1);
    QCOMPARE(install.at(0).at(0).value<UpgradeOpError>(), UpgradeOpSuccess);
    const FileTree installed = kovara::test::readFileTree(app());
    QCOMPARE(installed.value("Solutions/libCore.so"), QByteArray("core v2"));
    QCOMPARE(installed.value("Readme.txt"), QByteArray("v2"));
    // Extra was not chosen, so its installed file keeps its old content.
    QCOMPARE(installed.value("Solutions/libExtra.so"), QByteArray("extra v1"));
    QVERIFY(!QFileInfo::exists(engine.tmp()));

    // The caller records the new release in its catalogue.
    QVERIFY(updateModuleVersions(catalogue, catalogue, needUpgrade));
    QVERIFY(readModuleVersions(catalogue, local));
    // local[0] is Core, the first entry in the catalogue. Its release date now carries the
    // server's 20.
    QCOMPARE(local[0].releaseDate, qint64(20));
    QCOMPARE(local[0].strUrl, QStringLiteral("Core"));
}

QTEST_GUILESS_MAIN(TestUpgradeRun)
#include "tst_UpgradeRun.moc"
