// An upgrade across the real processes in a temporary application directory: the
// real main window (unattended) checks the local upgrade server, downloads, and ends
// with the upgrade action; the real host hands over to the real upgrader, which
// installs and starts the client again; the new client tells once what was installed
// and finds nothing newer. With an installation fault the old client comes back whole
// and tells of the failure.
#include "platform/platform.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/FileTree.h"
#include "tests/support/TempAppDir.h"
#include "tests/support/UpgradeTestSupport.h"
#include "tools/upgrade_server/UpgradeServer.h"

#include <KovaraAC/ModuleCatalogue.h>

#include <QProcess>
#include <QtTest>

using kovara::test::FileTree;
using kovara::test::TempAppDir;

namespace {

const char kAccessKey[] = "end-to-end-access-key";
const QStringList kModules{"KovaraAC", "Davrune", "Tamsic", "Upgrade"};
constexpr int kUpgradeTimeoutMs = 180000;

QStringList recordLines(const TempAppDir& client)
{
    QStringList lines = QString::fromUtf8(client.readFile(QStringLiteral("record.txt"))).split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines;
}

}  // namespace

class TestUpgradeEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void upgradesAcrossProcesses_data();
    void upgradesAcrossProcesses();
    void refusedDownloadIsRecordedOnce();
};

void TestUpgradeEndToEnd::initTestCase()
{
    QVERIFY2(!kovara::test::systemSevenZip().isEmpty(), "7z is needed (p7zip-full)");
    kovara::test::useRandomAttributeKey();
}

void TestUpgradeEndToEnd::upgradesAcrossProcesses_data()
{
    QTest::addColumn<bool>("installFault");
    QTest::newRow("installed and restarted") << false;
    QTest::newRow("installation fault: the old client comes back") << true;
}

void TestUpgradeEndToEnd::upgradesAcrossProcesses()
{
    QFETCH(bool, installFault);

    // The client as built, with its real main window and upgrader, and data files
    // that each module's package replaces.
    TempAppDir client;
    QVERIFY(client.installHost());
    QVERIFY(client.installShellPlugin(QStringLiteral(DAVRUNE_PLUGIN)));
    QVERIFY(QDir().mkpath(client.filePath(QStringLiteral("Upgrade"))));
    QVERIFY(QFile::copy(QStringLiteral(UPGRADER_PROGRAM), client.filePath(QStringLiteral("Upgrade/Upgrade"))));
    QVERIFY(QFile::link(kovara::test::systemSevenZip(), client.filePath(QStringLiteral("7z"))));
    QFile builtCatalogue(kovara::upgrade::solutionVersionFile(TempAppDir::builtAppDir()));
    QVERIFY(builtCatalogue.open(QIODevice::ReadOnly));
    QVERIFY(client.writeFile(QStringLiteral("Conf/System/SolutionVersion.xml"), builtCatalogue.readAll()));
    QTemporaryDir packages;
    for (const QString& module : kModules) {
        QVERIFY(client.writeFile(QStringLiteral("Data/%1.txt").arg(module), module.toUtf8() + " v1"));
        QTemporaryDir staging;
        QVERIFY(kovara::test::writeFileTree(staging.path(), {{QStringLiteral("Data/%1.txt").arg(module), module.toUtf8() + " v2"}}));
        QVERIFY(kovara::test::make7z(staging.path(), packages.filePath(module + QStringLiteral(".7z"))));
    }

    kovara::tools::UpgradeServerOptions options;
    options.key = kAccessKey;
    options.packageDir = packages.path();
    options.releaseDate = "20270301";
    kovara::tools::UpgradeServer server(options);
    QVERIFY(server.start());
    QVERIFY(kovara::test::writeLocalClusterFile(client.path(), server.address(), QString::fromLatin1(kAccessKey)));

    const FileTree dataBefore = kovara::test::readFileTree(client.filePath(QStringLiteral("Data")));
    const QByteArray catalogueBefore = client.readFile(QStringLiteral("Conf/System/SolutionVersion.xml"));
    const QString blocked = client.filePath(QStringLiteral("Data/Tamsic.txt"));
    // Undone when the case ends, passed or failed.
    kovara::test::FileSystemFaults faults;
    if (installFault) {
        const QString why = faults.makeImmutable(blocked);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KOVARA_UNATTENDED_UPGRADE"), client.filePath(QStringLiteral("record.txt")));
    // The first client ends with the upgrade action once the download is complete.
    QCOMPARE(client.runHost(env, kUpgradeTimeoutMs), 2);
    // The upgrader waits for it, installs (or rolls back) and starts a client that
    // reports once more.
    QVERIFY(kovara::test::waitFor([&] { return recordLines(client).size() >= 2; }, kUpgradeTimeoutMs));
    QVERIFY(kovara::test::waitFor([&] { return !kovara::platform::isProgramRunning(client.filePath(QStringLiteral("KovaraAC"))); },
                                  kUpgradeTimeoutMs));

    const QStringList lines = recordLines(client);
    const QString upgraderLog = QString::fromUtf8(client.readFile(QStringLiteral("Log/Upgrade.log")));
    QCOMPARE(lines.first(), QStringLiteral("installing"));
    if (!installFault) {
        // The restarted client tells once what the upgrade brought, then finds nothing newer.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("notice: The upgrade is installed: Kovara AC client 1.0")),
                 qPrintable(lines.at(1)));
        QVERIFY2(lines.at(1).contains(QStringLiteral("Event configuration 1.0")), qPrintable(lines.at(1)));
        QCOMPARE(lines.at(2), QStringLiteral("done: The client is up to date."));
        QVERIFY(!QFileInfo::exists(client.filePath(QStringLiteral("Log/UpgradeNotice"))));
        FileTree expected;
        for (const QString& module : kModules)
            expected.insert(module + QStringLiteral(".txt"), module.toUtf8() + " v2");
        QCOMPARE(kovara::test::readFileTree(client.filePath(QStringLiteral("Data"))), expected);
        QVector<ModuleVersion> installed;
        QVERIFY(kovara::upgrade::readModuleVersions(kovara::upgrade::solutionVersionFile(client.path()),
                                                    installed));
        QCOMPARE(installed.size(), kModules.size());
        for (const ModuleVersion& module : installed) {
            QCOMPARE(module.releaseDate, qint64(20270301));
            QCOMPARE(module.state, 1);
        }
        QVERIFY(!QFileInfo::exists(client.filePath(QStringLiteral("Tmp"))));
        QVERIFY2(upgraderLog.contains(QStringLiteral("install: installed")), qPrintable(upgraderLog));
        return;
    }
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("notice: The last upgrade could not be installed")),
             qPrintable(lines.join('\n')));
    QCOMPARE(kovara::test::readFileTree(client.filePath(QStringLiteral("Data"))), dataBefore);
    QCOMPARE(client.readFile(QStringLiteral("Conf/System/SolutionVersion.xml")), catalogueBefore);
    QVERIFY(QFileInfo::exists(client.filePath(QStringLiteral("Tmp/Packet/Data/Tamsic.txt"))));
    QVERIFY2(upgraderLog.contains(QStringLiteral("installation failed")), qPrintable(upgraderLog));
}

// A package that fails its check ends the unattended run with one record; it is
// never fetched again and again.
void TestUpgradeEndToEnd::refusedDownloadIsRecordedOnce()
{
    TempAppDir client;
    QVERIFY(client.installHost());
    QVERIFY(client.installShellPlugin(QStringLiteral(DAVRUNE_PLUGIN)));
    QVERIFY(QFile::link(kovara::test::systemSevenZip(), client.filePath(QStringLiteral("7z"))));
    QFile builtCatalogue(kovara::upgrade::solutionVersionFile(TempAppDir::builtAppDir()));
    QVERIFY(builtCatalogue.open(QIODevice::ReadOnly));
    QVERIFY(client.writeFile(QStringLiteral("Conf/System/SolutionVersion.xml"), builtCatalogue.readAll()));
    QTemporaryDir packages;
    for (const QString& module : kModules) {
        QTemporaryDir staging;
        QVERIFY(kovara::test::writeFileTree(staging.path(), {{QStringLiteral("Data/%1.txt").arg(module), "v2"}}));
        QVERIFY(kovara::test::make7z(staging.path(), packages.filePath(module + QStringLiteral(".7z"))));
    }
    kovara::tools::UpgradeServerOptions options;
    options.key = kAccessKey;
    options.packageDir = packages.path();
    options.releaseDate = "20270301";
    kovara::tools::UpgradeServer server(options);
    QVERIFY(server.start());
    // Every checksum the reply gives is wrong in its first digit.
    std::string reply = server.generatedReply();
    for (size_t at = reply.find("\"Sha256\":\""); at != std::string::npos; at = reply.find("\"Sha256\":\"", at + 1))
        reply[at + 10] = reply[at + 10] == '0' ? '1' : '0';
    server.setVersionReply(reply);
    QVERIFY(kovara::test::writeLocalClusterFile(client.path(), server.address(), QString::fromLatin1(kAccessKey)));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KOVARA_UNATTENDED_UPGRADE"), client.filePath(QStringLiteral("record.txt")));
    QCOMPARE(client.runHost(env, kUpgradeTimeoutMs), 0);
    const QStringList lines = recordLines(client);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QStringLiteral("done: The download failed.")), qPrintable(lines.first()));
    // One attempt: the size query and the transfer of the first package, nothing more.
    QVERIFY2(server.packageRequests().size() <= 2, qPrintable(QString::number(server.packageRequests().size())));
}

QTEST_GUILESS_MAIN(TestUpgradeEndToEnd)
#include "tst_UpgradeEndToEnd.moc"
