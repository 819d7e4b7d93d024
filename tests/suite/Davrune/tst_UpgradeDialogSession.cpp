// The upgrade session: its state table as a rule, the figures the dialog shows (sizes
// from a reply, speed, time left), and the session itself against the local upgrade
// server, with the real engine, the real 7z and real files: the states it passes and
// the reason it fails with.
#include "suite/Davrune/UpgradeFigures.h"
#include "suite/Davrune/UpgradeSession.h"
#include "suite/Davrune/UpgradeSessionRules.h"

#include "install/InstallNotice.h"
#include "tests/support/FileTree.h"
#include "tests/support/UpgradeTestSupport.h"
#include "tools/upgrade_server/UpgradeServer.h"

#include <KovaraAC/ModuleCatalogue.h>
#include <KovaraAC/Upgrade.h>

#include <QLocale>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using kovara::test::EngineUnderTest;
using kovara::test::FileTree;
using kovara::tools::UpgradeServer;
using S = UpgradeState;
using E = UpgradeEvent;
using R = UpgradeFailureReason;

// Registers the event and failure-reason enums as Qt metatypes so the data tables can hold them in
// columns and QFETCH can read them back.
Q_DECLARE_METATYPE(UpgradeEvent)
Q_DECLARE_METATYPE(UpgradeFailureReason)

namespace {

// The server is started with this key, and writeLocalClusterFile gives the same key to the client;
// the wrong-key row writes a different key so the server refuses the check.
const char kAccessKey[] = "session-access-key";
// Upper bound in milliseconds, one minute, for each wait in this file: the session leaving its
// busy states in settled, and the server holding a package transfer.
constexpr int kStepTimeoutMs = 60000;
// Non-finite inputs for sizeText, which must show "unknown" for both.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Looks a state up by its integer position, so the array must keep UpgradeState's order. Comparing
// names instead of enum values makes a failing QCOMPARE print readable states, and lets the server
// test collect the states it passed as a QStringList.
QString stateName(UpgradeState state)
{
    static const char* const names[] = {"Idle", "Checking", "Offer", "Downloading", "Verifying",
                                        "ReadyToInstall", "UpToDate", "Failed"};
    return QString::fromLatin1(names[int(state)]);
}

// Builds the client's list of installed modules. Each id becomes one Solution element named "<id>
// module" at version 1.0, so "Core" is named "Core module", the name the install notice later
// reports. The release date is the same one sessionAgainstServer gives the server in its
// up-to-date row. An empty list gives an empty SolutionS element.
QByteArray catalogue(const QStringList& ids)
{
    QByteArray text = "<Solution><SolutionS>";
    for (const QString& id : ids)
        text += "<Solution id=\"" + id.toUtf8() + "\" name=\"" + id.toUtf8() + " module\"><Version>1.0</Version>"
                "<ReleaseDate>20260101</ReleaseDate><State>1</State><Desc/><Size>0</Size></Solution>";
    return text + "</SolutionS></Solution>";
}

// A client's application directory and the local server offering one package per module.
struct Site
{
    // Builds the site in order: one package per module, then the server, then the client's files.
    // Each package is a 7z of Data/<id>.txt holding "<id> v2". Then the server starts over the
    // package folder, and the client gets a catalogue, a link to the system 7z and a cluster file
    // pointing at the server. Every step is chained with && on ok, so the first failure skips the
    // rest and leaves ok false. Callers must check ok before relying on the server.
    Site(const QStringList& modules, const std::string& releaseDate)
    {
        kovara::tools::UpgradeServerOptions options;
        options.key = kAccessKey;
        options.packageDir = root.filePath(QStringLiteral("packages"));
        options.releaseDate = releaseDate;
        // Every package is offered at 2.0 while the catalogue lists 1.0; the download test expects
        // "2.0" for each upgraded module.
        options.moduleVersion = "2.0";
        // Creates the package folder up front; each module's archive is written into it below.
        QDir().mkpath(options.packageDir);
        for (const QString& id : modules) {
            const QString staging = root.filePath(QStringLiteral("staging-") + id);
            ok = ok && kovara::test::writeFileTree(staging, {{"Data/" + id + ".txt", id.toUtf8() + " v2"}})
                 && kovara::test::make7z(staging, options.packageDir + QLatin1Char('/') + id + QStringLiteral(".7z"));
        }
        // The server object is made even when packaging failed, so server is never null; it is
        // only started when ok is still true.
        server = std::make_unique<UpgradeServer>(options);
        // QFile::link makes a symbolic link named 7z in the app directory pointing at the system
        // binary.
        ok = ok && server->start()
             && kovara::test::writeFileTree(app(), {{"Conf/System/SolutionVersion.xml", catalogue(modules)}})
             && QFile::link(kovara::test::systemSevenZip(), app() + QStringLiteral("/7z"))
             && kovara::test::writeLocalClusterFile(app(), server->address(), QString::fromLatin1(kAccessKey));
    }

    // The client's application directory, a subfolder of root; the session, the engine and every
    // fault in sessionAgainstServer work on files under it.
    QString app() const { return root.filePath(QStringLiteral("app")); }

    // Members are destroyed in reverse order, so server goes first, and then QTemporaryDir deletes
    // the whole tree, packages and app directory alike.
    QTemporaryDir root;
    std::unique_ptr<UpgradeServer> server;
    // Stays true only if every setup step in the constructor succeeded.
    bool ok = true;
};

// Waits until the session has left its busy states.
bool settled(const UpgradeSession& session)
{
    QElapsedTimer clock;
    clock.start();
    // Polls every 10 ms. QTest::qWait runs the event loop, so the session's signals and state
    // changes are processed while waiting. Past kStepTimeoutMs the loop gives up and the result is
    // false, so a hung session fails a QVERIFY instead of stalling the run.
    while (isBusyUpgradeState(session.state()) && clock.elapsed() < kStepTimeoutMs)
        QTest::qWait(10);
    return !isBusyUpgradeState(session.state());
}

}  // namespace

// Each private slot is one test case; QtTest runs a _data slot first and then calls its partner
// once per row.
class TestUpgradeDialogSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stateTable_data();
    void stateTable();
    void sizes_data();
    void sizes();
    void speedAndTimeLeft_data();
    void speedAndTimeLeft();
    void sessionAgainstServer_data();
    void sessionAgainstServer();
    void downloadLeavesTheNoticeOfWhatItBrings();
    void cancelledDownloadReturnsToTheOffer();
};

void TestUpgradeDialogSession::initTestCase()
{
    // Every Site packs its packages with the system 7z and links it into the app directory, so
    // without it no server test could run.
    QVERIFY2(!kovara::test::systemSevenZip().isEmpty(), "7z is needed (p7zip-full)");
    kovara::test::useRandomAttributeKey();
    // Fixes number formatting to US English, so the expected texts hold: a comma groups thousands
    // and a dot marks decimals, as in "1,024.00 GB".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Each row gives a state, an event, whether an offer is known, and the state nextUpgradeState must
// return. Rows whose target equals their source state are requests the table ignores.
void TestUpgradeDialogSession::stateTable_data()
{
    QTest::addColumn<UpgradeState>("from");
    QTest::addColumn<UpgradeEvent>("event");
    QTest::addColumn<bool>("hasOffer");
    QTest::addColumn<UpgradeState>("to");

    QTest::newRow("idle: check") << S::Idle << E::CheckRequested << false << S::Checking;
    QTest::newRow("checking: offer found") << S::Checking << E::OfferFound << true << S::Offer;
    QTest::newRow("checking: nothing newer") << S::Checking << E::NothingNewer << false << S::UpToDate;
    QTest::newRow("checking: failed") << S::Checking << E::CheckFailed << false << S::Failed;
    QTest::newRow("checking: cancelled") << S::Checking << E::CheckCancelled << false << S::Idle;
    // A second check while one runs changes nothing; neither does a download before any offer
    // exists.
    QTest::newRow("checking: a second check waits") << S::Checking << E::CheckRequested << false << S::Checking;
    QTest::newRow("checking: no download yet") << S::Checking << E::DownloadRequested << true << S::Checking;
    QTest::newRow("offer: download") << S::Offer << E::DownloadRequested << true << S::Downloading;
    QTest::newRow("offer: check again") << S::Offer << E::CheckRequested << true << S::Checking;
    // A transfer report arriving after a cancel has already returned to Offer must not restart
    // Downloading.
    QTest::newRow("offer: a late transfer report") << S::Offer << E::PackageStreaming << true << S::Offer;
    QTest::newRow("downloading: checking a package") << S::Downloading << E::PackageChecking << true << S::Verifying;
    // Downloading and Verifying alternate once per package; the two-package server row shows the
    // pair twice.
    QTest::newRow("verifying: the next package") << S::Verifying << E::PackageStreaming << true << S::Downloading;
    QTest::newRow("downloading: no second check") << S::Downloading << E::CheckRequested << true << S::Downloading;
    QTest::newRow("downloading: no second download") << S::Downloading << E::DownloadRequested << true
                                                     << S::Downloading;
    QTest::newRow("verifying: downloaded") << S::Verifying << E::Downloaded << true << S::ReadyToInstall;
    QTest::newRow("downloading: failed") << S::Downloading << E::DownloadFailed << true << S::Failed;
    QTest::newRow("verifying: failed") << S::Verifying << E::DownloadFailed << true << S::Failed;
    QTest::newRow("downloading: cancelled") << S::Downloading << E::DownloadCancelled << true << S::Offer;
    // hasOffer decides this pair of rows. After a failed download an offer exists and a retry goes
    // to Downloading; after a failed check there is nothing to download, so the state stays
    // Failed.
    QTest::newRow("failed download: try again") << S::Failed << E::DownloadRequested << true << S::Downloading;
    QTest::newRow("failed check: nothing to download") << S::Failed << E::DownloadRequested << false << S::Failed;
    QTest::newRow("failed: check again") << S::Failed << E::CheckRequested << false << S::Checking;
    QTest::newRow("up to date: check again") << S::UpToDate << E::CheckRequested << false << S::Checking;
    QTest::newRow("up to date: nothing to download") << S::UpToDate << E::DownloadRequested << false
                                                     << S::UpToDate;
    // ReadyToInstall ignores both requests, so a finished download is not replaced by a new check
    // or a second download.
    QTest::newRow("ready: no check that would hide it") << S::ReadyToInstall << E::CheckRequested << true
                                                        << S::ReadyToInstall;
    QTest::newRow("ready: no second download") << S::ReadyToInstall << E::DownloadRequested << true
                                               << S::ReadyToInstall;
    // A query result that comes in after the session went back to Idle is dropped.
    QTest::newRow("idle: a late query result") << S::Idle << E::OfferFound << true << S::Idle;
}

void TestUpgradeDialogSession::stateTable()
{
    QFETCH(UpgradeState, from);
    QFETCH(UpgradeEvent, event);
    QFETCH(bool, hasOffer);
    QFETCH(UpgradeState, to);
    // nextUpgradeState depends only on its three arguments, so no session or server is needed
    // here.
    QCOMPARE(stateName(nextUpgradeState(from, event, hasOffer)), stateName(to));
}

// Sizes come in megabytes of 1048576 bytes and units step by 1024. Precision drops as a number
// grows within a unit: 3.4 MB keeps a decimal, 12.25 MB shows "12 MB", gigabytes keep two.
void TestUpgradeDialogSession::sizes_data()
{
    QTest::addColumn<double>("megabytes");
    QTest::addColumn<QString>("text");

    // Anything non-finite, not above zero, or above kMaxSaneMegabytes reads "unknown". Exactly
    // kMaxSaneMegabytes is still shown: 1,024.00 GB, that is 1048576 MB.
    QTest::newRow("1e300") << 1e300 << "unknown";
    QTest::newRow("not a number") << kNaN << "unknown";
    QTest::newRow("infinite") << kInfinity << "unknown";
    QTest::newRow("negative") << -3.0 << "unknown";
    QTest::newRow("zero, i.e. not given") << 0.0 << "unknown";
    QTest::newRow("past a terabyte") << UpgradeFigures::kMaxSaneMegabytes * 2 << "unknown";
    QTest::newRow("a terabyte") << UpgradeFigures::kMaxSaneMegabytes << "1,024.00 GB";
    // 100 / 1048576 MB is exactly 100 bytes. 0.001 MB is 1048.576 bytes, or 1.024 kB, shown as
    // "1.0 kB". 1536 MB / 1024 gives "1.50 GB".
    QTest::newRow("100 bytes") << 100.0 / 1048576.0 << "100 bytes";
    QTest::newRow("a small package") << 0.001 << "1.0 kB";
    QTest::newRow("half a megabyte") << 0.5 << "512 kB";
    QTest::newRow("megabytes") << 3.4 << "3.4 MB";
    QTest::newRow("tens of megabytes") << 12.25 << "12 MB";
    QTest::newRow("gigabytes") << 1536.0 << "1.50 GB";
}

void TestUpgradeDialogSession::sizes()
{
    QFETCH(double, megabytes);
    QFETCH(QString, text);
    QCOMPARE(UpgradeFigures::sizeText(megabytes), text);
}

// Speed comes from how bytes done grow over the samples' milliseconds. A total of -1 means
// unknown, and then no time left is shown.
void TestUpgradeDialogSession::speedAndTimeLeft_data()
{
    QTest::addColumn<QList<qint64>>("samples");  // pairs of milliseconds and bytes done
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("left");

    QTest::newRow("one sample: nothing known yet") << QList<qint64>{0, 0} << qint64(1000) << "" << "";
    // 300 ms apart is too short a span for any speed, so both texts stay empty.
    QTest::newRow("samples too close") << QList<qint64>{0, 0, 300, 50000} << qint64(1 << 20) << "" << "";
    // Two megabytes in two seconds is 1 MB/s. Of the 12 MB total, 10 MB remain, which gives about
    // 10 s.
    QTest::newRow("a megabyte a second") << QList<qint64>{0, 0, 1000, 1 << 20, 2000, 2 << 20} << qint64(12 << 20)
                                         << "1.0 MB/s" << "about 10 s left";
    QTest::newRow("unknown total") << QList<qint64>{0, 0, 1000, 512 * 1024} << qint64(-1) << "512 kB/s" << "";
    // 200 kB in 2 s is 100 kB/s. 30 MB is 30720 kB; 30520 kB remaining takes 305.2 s, shown as
    // about 5 min.
    QTest::newRow("minutes left") << QList<qint64>{0, 0, 2000, 200 * 1024} << qint64(30 << 20) << "100 kB/s"
                                  << "about 5 min left";
    // Only the last few seconds count: a stall shows as a falling speed.
    QTest::newRow("stalled") << QList<qint64>{0, 0, 1000, 1 << 20, 6000, 1 << 20, 7000, 1 << 20}
                             << qint64(4 << 20) << "" << "";
    // The byte count falls from 9000 to 100, so the rate starts over from that sample. Only 100 to
    // 2148 over the last second counts: 2048 bytes a second, shown as 2.0 kB/s.
    QTest::newRow("a new package from 0") << QList<qint64>{0, 5000, 1000, 9000, 2000, 100, 3000, 2148}
                                          << qint64(-1) << "2.0 kB/s" << "";
}

void TestUpgradeDialogSession::speedAndTimeLeft()
{
    QFETCH(QList<qint64>, samples);
    QFETCH(qint64, total);
    QFETCH(QString, speed);
    QFETCH(QString, left);
    TransferRate rate;
    // Feeds the pairs in order; the i + 1 bound drops a trailing odd value.
    for (int i = 0; i + 1 < samples.size(); i += 2)
        rate.addSample(samples.at(i), samples.at(i + 1));
    QCOMPARE(UpgradeFigures::speedText(rate.bytesPerSecond()), speed);
    // Bytes done for the time left are the second value of the last pair.
    QCOMPARE(UpgradeFigures::timeLeftText(rate.secondsLeft(samples.last(), total)), left);
}

// fault picks one change made to the site before the session starts, and download says whether
// download() follows the check. states is the exact sequence of stateChanged emissions. reason,
// code and module are the failure the session must report; success rows expect None, 0 and an
// empty module.
void TestUpgradeDialogSession::sessionAgainstServer_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<bool>("download");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<UpgradeFailureReason>("reason");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("module");

    const QStringList two{"Core", "Extra"};
    QTest::newRow("up to date") << "up-to-date" << two << false << QStringList{"Checking", "UpToDate"} << R::None
                                << 0 << "";
    QTest::newRow("two packages downloaded")
        << "" << two << true
        << QStringList{"Checking", "Offer", "Downloading", "Verifying", "Downloading", "Verifying", "ReadyToInstall"}
        << R::None << 0 << "";
    QTest::newRow("no server file") << "no-cluster-file" << two << false << QStringList{"Checking", "Failed"}
                                    << R::ServerConfigUnreadable << int(UpgradeOpReadConfigFailed) << "";
    QTest::newRow("server down") << "server-down" << two << false << QStringList{"Checking", "Failed"}
                                 << R::ServerUnreachable << int(UpgradeOpNetworkFailed) << "";
    QTest::newRow("wrong access key") << "wrong-key" << two << false << QStringList{"Checking", "Failed"}
                                      << R::ServerRefused << int(UpgradeOpNetworkFailed) << "";
    QTest::newRow("installed module not offered") << "unlisted" << two << false << QStringList{"Checking", "Failed"}
                                                  << R::ModuleNotOffered << int(UpgradeOpModuleInfoFailed) << "Lost";
    QTest::newRow("no list of installed modules") << "no-catalogue" << two << false
                                                  << QStringList{"Checking", "Failed"} << R::CatalogueUnreadable
                                                  << int(UpgradeOpReadConfigFailed) << "";
    QTest::newRow("release key that is no key") << "bad-key" << two << false << QStringList{"Checking", "Failed"}
                                                << R::ReleaseKeyUnusable << int(UpgradeOpNetworkFailed) << "Core";
    QTest::newRow("package unlike its checksum")
        << "checksum" << two << true << QStringList{"Checking", "Offer", "Downloading", "Verifying", "Failed"}
        << R::ChecksumMismatch << int(UpgradeOpNetworkFailed) << "Core";
    // No fault is set here: the only module id is CON, and the session must refuse it as a file
    // name during Downloading, before any Verifying.
    QTest::newRow("id that cannot name a file")
        << "" << QStringList{"CON"} << true << QStringList{"Checking", "Offer", "Downloading", "Failed"}
        << R::UnsafeFileName << int(UpgradeOpNetworkFailed) << "CON";
    QTest::newRow("not enough space") << "space" << two << true
                                      << QStringList{"Checking", "Offer", "Downloading", "Failed"} << R::NotEnoughSpace
                                      << int(UpgradeOpTestCanUpgradeFailed) << "Core";
}

void TestUpgradeDialogSession::sessionAgainstServer()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, modules);
    QFETCH(bool, download);
    QFETCH(QStringList, states);
    QFETCH(UpgradeFailureReason, reason);
    QFETCH(int, code);
    QFETCH(QString, module);

    // In the up-to-date row the server's release date equals the catalogue's, so the check ends in
    // UpToDate. Every other row gives the server a different date.
    Site site(modules, fault == QLatin1String("up-to-date") ? "20260101" : "20261201");
    QVERIFY(site.ok);
    // Each fault breaks one input after the site is built and before the session exists, so the
    // session sees only the broken state.
    if (fault == QLatin1String("no-cluster-file"))
        QVERIFY(QFile::remove(site.app() + QStringLiteral("/Conf/System/UpgradeServerCluster.xml")));
    if (fault == QLatin1String("server-down"))
        site.server->stop();
    if (fault == QLatin1String("wrong-key"))
        QVERIFY(kovara::test::writeLocalClusterFile(site.app(), site.server->address(), QStringLiteral("other")));
    // Adds "Lost" to the client's catalogue, a module the server has no package for; the failure
    // must name it.
    if (fault == QLatin1String("unlisted"))
        QVERIFY(kovara::test::writeFileTree(site.app(), {{"Conf/System/SolutionVersion.xml",
                                                          catalogue(modules + QStringList{"Lost"})}}));
    if (fault == QLatin1String("no-catalogue"))
        QVERIFY(QFile::remove(kovara::upgrade::solutionVersionFile(site.app())));
    // Writes a release key file whose content is not a usable key; the failure is reported against
    // the first module, Core.
    if (fault == QLatin1String("bad-key"))
        QVERIFY(kovara::test::writeFileTree(site.app(), {{"Conf/System/UpgradePublicKey", "not a key\n"}}));

    auto engine = std::make_unique<EngineUnderTest>(site.app());
    // Only the space row gets a free-space figure of 1, so the download fails for Core.
    engine->fixedFreeSpace = fault == QLatin1String("space") ? 1 : -1;
    // The session takes ownership of the engine; after the move, engine is null and must not be
    // used.
    UpgradeSession session(site.app(), std::move(engine));
    QStringList passed;
    // Connected before check() so the first emission, Checking, is recorded too.
    connect(&session, &UpgradeSession::stateChanged, this,
            [&passed](UpgradeState state) { passed << stateName(state); });
    QVERIFY(session.check());
    QVERIFY(settled(session));
    if (download) {
        QVERIFY(session.canDownload());
        // Core.7z is altered after the offer was made, so the check succeeds and the mismatch
        // shows only once Core's package is verified.
        if (fault == QLatin1String("checksum")) {
            QFile package(site.root.filePath(QStringLiteral("packages/Core.7z")));
            QVERIFY(package.open(QIODevice::Append));
            package.write("tampered");
        }
        QVERIFY(session.download());
        QVERIFY(settled(session));
    }
    // Compares the whole sequence, so an extra, missing or reordered state fails the row.
    QCOMPARE(passed, states);
    QCOMPARE(int(session.failure().reason), int(reason));
    QCOMPARE(int(session.failure().code), code);
    QCOMPARE(session.failure().module, module);
    // A failed download may be tried again; a failed check has nothing to download.
    if (session.state() == S::Failed)
        QCOMPARE(session.canDownload(), download);
}

void TestUpgradeDialogSession::downloadLeavesTheNoticeOfWhatItBrings()
{
    Site site({"Core", "Extra"}, "20261201");
    QVERIFY(site.ok);
    UpgradeSession session(site.app(), std::make_unique<EngineUnderTest>(site.app()));
    QVERIFY(session.check());
    QVERIFY(settled(session));
    // Spy created after the check, so it records only transfer reports from the download.
    QSignalSpy transfers(&session, &UpgradeSession::transferChanged);
    QVERIFY(session.download());
    QVERIFY(settled(session));
    QCOMPARE(stateName(session.state()), QStringLiteral("ReadyToInstall"));
    QVERIFY(!transfers.isEmpty());
    // The last transfer report must cover every byte, and there must have been bytes to transfer.
    QCOMPARE(session.transfer().bytesDone, session.transfer().bytesTotal);
    QVERIFY(session.transfer().bytesTotal > 0);

    // The packet installs the notice with the modules: the next start tells it once.
    const QString packet = site.app() + QStringLiteral("/Tmp/Packet");
    QString detail;
    QCOMPARE(kovara::install::takeInstallNotice(packet, &detail), kovara::install::InstallNotice::Upgraded);
    // Names come from the catalogue's "<id> module" attribute, and the version from the server's
    // moduleVersion.
    QCOMPARE(kovara::install::parseUpgradedModules(detail),
             (QVector<kovara::install::UpgradedModule>{{"Core module", "2.0"}, {"Extra module", "2.0"}}));
    QCOMPARE(kovara::install::takeInstallNotice(packet), kovara::install::InstallNotice::None);

    // install() must emit installRequested exactly once.
    QSignalSpy install(&session, &UpgradeSession::installRequested);
    QVERIFY(session.install());
    QCOMPARE(install.count(), 1);
}

void TestUpgradeDialogSession::cancelledDownloadReturnsToTheOffer()
{
    Site site({"Core"}, "20261201");
    QVERIFY(site.ok);
    UpgradeSession session(site.app(), std::make_unique<EngineUnderTest>(site.app()));
    QVERIFY(session.check());
    QVERIFY(settled(session));
    // The server holds package transfers part way, so the download is still running when the
    // cancel arrives.
    site.server->holdPackagesAt(10);
    QVERIFY(session.download());
    // Waits until the server really holds a transfer; cancelling earlier could race the start of
    // the download.
    QVERIFY(site.server->waitUntilHeld(kStepTimeoutMs));
    QVERIFY(session.canCancel());
    // After the cancel the session must be back at Offer, flagged as cancelled, and still able to
    // download.
    session.cancelAndWait();
    QCOMPARE(stateName(session.state()), QStringLiteral("Offer"));
    QVERIFY(session.wasCancelled());
    QVERIFY(session.canDownload());
    // Lets the held transfer go before the Site, and with it the server, is destroyed.
    site.server->releasePackages();
}

// QTEST_MAIN creates the application object whose events qWait processes inside settled.
QTEST_MAIN(TestUpgradeDialogSession)
#include "tst_UpgradeDialogSession.moc"
