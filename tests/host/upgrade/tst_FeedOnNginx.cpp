// A feed that any static web server can host: kovara-release writes it, a real nginx
// (the repository's configuration) serves it over HTTPS with a certificate of a test
// authority the client trusts, and the engine upgrades a client through it, end to end.
#include "host/upgrade/catalogue/ModuleCatalogue.h"
#include "host/upgrade/config/ServerClusterInfo.h"
#include "host/upgrade/release/ReleaseKeys.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LogCapture.h"
#include "tools/release/NginxFeedServer.h"
#include "tests/support/UpgradeTestSupport.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using kovara::test::EngineUnderTest;
using kovara::tools::NginxFeedServer;

namespace {

// Five minutes at most for each of the three engine runs below.
constexpr int kRunTimeoutMs = 300000;
const QString kQueryPath = QStringLiteral("/api/upgrade/version");

// Fails if the file cannot be opened, if fewer bytes than given are written, or if the permissions
// cannot be set.
bool writeBytes(const QString& path, const QByteArray& bytes, QFile::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
           && file.setPermissions(permissions);
}

// Runs the program named by the RELEASE_TOOL macro and returns its exit code. It returns -1 if the
// program does not finish within 120 seconds or ends abnormally. Stderr is merged into output so
// the test can search the tool's error text.
int runReleaseTool(const QStringList& arguments, QByteArray* output)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(RELEASE_TOOL), arguments);
    if (!tool.waitForFinished(120000))
        return -1;
    *output = tool.readAll();
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

}  // namespace

class TestFeedOnNginx : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void releaseToolRefusesAKeyOthersCanRead();
    void upgradesThroughNginxOverHttps();

private:
    // Packages and a release description for module Core in m_dir; the private key at keyFile().
    void prepareRelease(QFile::Permissions keyPermissions);
    QStringList releaseArguments() const;
    QString keyFile() const { return m_dir.filePath(QStringLiteral("release-key.pem")); }

    // Shared by both test functions: each calls prepareRelease on this same directory, and the CA
    // and server certificate files from initTestCase live here too.
    QTemporaryDir m_dir;
    kovara::test::ReleaseKeyPair m_keys;
    QString m_cert;
    QString m_certKey;
    std::unique_ptr<kovara::test::TestCertificateAuthority> m_ca;
};

void TestFeedOnNginx::initTestCase()
{
    // Without nginx the whole class is skipped, while a missing 7z counts as a failure.
    if (NginxFeedServer::program().isEmpty())
        QSKIP("nginx is not installed (scripts/deps.sh installs it)");
    QVERIFY2(!kovara::test::systemSevenZip().isEmpty(), "7z is needed (p7zip-full)");
    QVERIFY(m_dir.isValid());
    kovara::test::useRandomAttributeKey();
    m_keys = kovara::test::makeReleaseKeyPair();
    const QString caFile = m_dir.filePath(QStringLiteral("ca.pem"));
    m_ca = std::make_unique<kovara::test::TestCertificateAuthority>(caFile, QStringLiteral("Feed test CA"));
    QVERIFY(m_ca->isValid());
    m_cert = m_dir.filePath(QStringLiteral("server.pem"));
    m_certKey = m_dir.filePath(QStringLiteral("server.key"));
    QVERIFY(m_ca->issueServerCertificate("IP:127.0.0.1", m_cert, m_certKey));
    // Set for the whole process, so every engine created later in this test process sees the test
    // CA file.
    qputenv("KOVARA_CA_BUNDLE", QFile::encodeName(caFile));
}

void TestFeedOnNginx::prepareRelease(QFile::Permissions keyPermissions)
{
    const QString staging = m_dir.filePath(QStringLiteral("staging"));
    QVERIFY(kovara::test::writeFileTree(staging, {{"Solutions/libCore.so", "core v2"}, {"Readme.txt", "v2"}}));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("packages"))));
    // Removed first because both tests call prepareRelease on the same m_dir, so the second call
    // starts without the archive left by the first.
    QFile::remove(m_dir.filePath(QStringLiteral("packages/Core.7z")));
    QVERIFY(kovara::test::make7z(staging, m_dir.filePath(QStringLiteral("packages/Core.7z"))));
    // Core 2.0 of 20270301 is later than the installed release of 20260101 set up below, so the
    // engine offers it; the package is given to the tool as Core.7z in the packages directory.
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("release.json")),
                       R"({"channel": "stable", "validDays": 30, "modules": [
                          {"module": "Core", "version": "2.0", "releaseDate": 20270301,
                           "notes": "Core, second release", "package": "Core.7z"}]})",
                       QFile::ReadOwner | QFile::WriteOwner));
    // Only the key's mode differs between the two tests.
    QVERIFY(writeBytes(keyFile(), m_keys.privatePem, keyPermissions));
}

QStringList TestFeedOnNginx::releaseArguments() const
{
    return {QStringLiteral("--packages"), m_dir.filePath(QStringLiteral("packages")),
            QStringLiteral("--release"), m_dir.filePath(QStringLiteral("release.json")),
            QStringLiteral("--signing-key"), keyFile(),
            QStringLiteral("--out"), m_dir.filePath(QStringLiteral("feed"))};
}

void TestFeedOnNginx::releaseToolRefusesAKeyOthersCanRead()
{
    // Owner read-write plus group and other read: the tool must exit with 1, tell the user to make
    // the key mode 600, and write no version.json.
    prepareRelease(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QByteArray output;
    QCOMPARE(runReleaseTool(releaseArguments(), &output), 1);
    QVERIFY2(output.contains("make it mode 600"), output.constData());
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("feed/version.json"))));
}

void TestFeedOnNginx::upgradesThroughNginxOverHttps()
{
    // Mode 600 this time, so the tool exits with 0 and writes the feed directory that nginx
    // serves.
    prepareRelease(QFile::ReadOwner | QFile::WriteOwner);
    QByteArray output;
    QCOMPARE(runReleaseTool(releaseArguments(), &output), 0);

    NginxFeedServer nginx;
    QString error;
    // nginx serves the feed directory under kQueryPath with the test certificate; error explains a
    // failed start.
    QVERIFY2(nginx.start(m_dir.filePath(QStringLiteral("feed")), kQueryPath, m_cert, m_certKey, error),
             qPrintable(error));

    // The client: installed Core of an earlier release, the release key, and a cluster
    // file naming nginx as an HTTPS server.
    const QString app = m_dir.filePath(QStringLiteral("app"));
    QVERIFY(kovara::test::writeFileTree(app, {{"Solutions/libCore.so", "core v1"}, {"Readme.txt", "v1"}}));
    // The application directory gets a link to the system 7z, as in the hostile-server tests, so
    // unpacking uses the real program.
    QVERIFY(QFile::link(kovara::test::systemSevenZip(), app + QStringLiteral("/7z")));
    QVERIFY(QDir().mkpath(app + QStringLiteral("/Conf/System")));
    QVERIFY(writeBytes(kovara::upgrade::ReleaseKeys::keyFile(app), m_keys.publicPem,
                       QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // prefix plus path gives /api/upgrade/version, equal to kQueryPath, so the client queries
    // where nginx serves; nginx is the only server, selected by index 0.
    ServerClusterInfo cluster;
    cluster.prefix = QStringLiteral("/api");
    cluster.path = QStringLiteral("/upgrade/version");
    cluster.key = QStringLiteral("feed-access-key");
    cluster.servers = {{QStringLiteral("main"), nginx.address()}};
    cluster.currServerIndex = 0;
    QVERIFY(kovara::upgrade::saveServerClusterInfo(cluster, app + QStringLiteral("/Conf/System/UpgradeServerCluster.xml")));

    ModuleVersion installed;
    installed.strID = QStringLiteral("Core");
    installed.releaseDate = 20260101;
    installed.state = 1;
    EngineUnderTest engine(app);
    // Spies are attached before the first start so no signal from any of the three runs is missed.
    QSignalSpy finish(&engine, &CUpgrade::signalGetUpdateModuleVersionFinish);
    QSignalSpy packet(&engine, &CUpgrade::signalGetUpgradePacketStatus);
    QSignalSpy install(&engine, &CUpgrade::signalUpgradeFinish);
    kovara::test::LogCapture log;

    engine.setLocalModuleVersions({installed});
    engine.setOperation(CUpgrade::GetUpdateModuleVersion);
    engine.start();
    QVERIFY(engine.wait(kRunTimeoutMs));
    QCOMPARE(finish.count(), 1);
    QVERIFY2(finish.at(0).at(0).value<UpgradeOpError>() == UpgradeOpSuccess, qPrintable(log.messages().join('\n')));
    const auto needUpgrade = finish.at(0).at(1).value<QVector<ModuleVersion>>();
    QCOMPARE(needUpgrade.size(), 1);
    QCOMPARE(needUpgrade[0].strVersion, QStringLiteral("2.0"));
    // The address is built from https, nginx's address, the query path and a package name made of
    // module and release date: Core-20270301.7z, not the Core.7z handed to the tool.
    QCOMPARE(needUpgrade[0].strUrl, QStringLiteral("https://%1%2/packages/Core-20270301.7z").arg(nginx.address(), kQueryPath));

    engine.setUpgradeModules(needUpgrade);
    engine.setOperation(CUpgrade::GetUpgradePacket);
    engine.start();
    QVERIFY(engine.wait(kRunTimeoutMs));
    QVERIFY2(packet.last().at(0).value<UpgradeOpError>() == UpgradeOpSuccess, qPrintable(log.messages().join('\n')));

    engine.setOperation(CUpgrade::InstallUpgrade);
    engine.start();
    QVERIFY(engine.wait(kRunTimeoutMs));
    QCOMPARE(install.count(), 1);
    QCOMPARE(install.at(0).at(0).value<UpgradeOpError>(), UpgradeOpSuccess);
    // Both files now hold the v2 contents from the package instead of v1.
    const kovara::test::FileTree tree = kovara::test::readFileTree(app);
    QCOMPARE(tree.value("Solutions/libCore.so"), QByteArray("core v2"));
    QCOMPARE(tree.value("Readme.txt"), QByteArray("v2"));

    // nginx answered the query at a nonce address and served the package itself.
    const QString access = nginx.accessLog();
    QVERIFY2(access.contains(QRegularExpression(QStringLiteral("\"GET %1/-?[0-9]+ HTTP/[0-9.]+\" 200").arg(kQueryPath))),
             qPrintable(access));
    QVERIFY2(access.contains(QStringLiteral("GET %1/packages/Core-20270301.7z").arg(kQueryPath)), qPrintable(access));
}

QTEST_GUILESS_MAIN(TestFeedOnNginx)
#include "tst_FeedOnNginx.moc"
