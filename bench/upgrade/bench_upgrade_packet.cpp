// Operation 2 end to end on loopback: a 200 MiB package from the local upgrade
// server, downloaded and unpacked by the engine, with the two phases split.
//
// Run by hand (it is not a CTest test):
//   KOVARA_BUILD_DIR=build-upgrade scripts/build.sh --target bench_upgrade_packet
//   build-upgrade/bench/upgrade/bench_upgrade_packet [size-in-MiB=200] [runs=3] [work-dir=/tmp]
//
// The package is a stored (uncompressed) 7z archive of one file of random bytes,
// made with the system's 7z. The phases are split at the engine's own log lines:
// the download ends with its "CURLcode" line, the unpacking with 7z's "finished!".

#include "bench/common/BenchStats.h"

#include "tools/upgrade_server/UpgradeServer.h"

#include <KovaraAC/Upgrade.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>


namespace {

QElapsedTimer g_clock;
QMutex g_mutex;
// Both stamps are -1 until their log line is seen; main resets them before each run and rejects
// the run if either is still -1.
qint64 g_downloadEndNs = -1;
qint64 g_unpackEndNs = -1;

// Installed for the whole timed loop, it records times and prints nothing. Matching is by prefix,
// so a later line with the same prefix overwrites the stamp, leaving the time of the last match.
void timeLogLines(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker lock(&g_mutex);
    if (message.startsWith(QLatin1String("CURLcode")))
        g_downloadEndNs = g_clock.nsecsElapsed();
    else if (message.startsWith(QLatin1String("excute 7z")))
        g_unpackEndNs = g_clock.nsecsElapsed();
}

// Only points CUpgrade at the scratch app folder, where main has linked the system 7z as "7z".
class BenchEngine : public CUpgrade
{
public:
    explicit BenchEngine(const QString& applicationDir) { setAppDir(applicationDir); }
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A missing argument takes the default, and text that is not a number reads as 0 and is raised
    // to 1, so "abc" gives one MiB.
    const int sizeMiB = std::max(1, args.value(1, QStringLiteral("200")).toInt());
    const int runs = std::max(1, args.value(2, QStringLiteral("3")).toInt());
    const QString workDir = args.value(3, QStringLiteral("/tmp"));

    // The XXXXXX is replaced with a unique suffix, and the folder is removed with everything in it
    // when dir goes out of scope.
    QTemporaryDir dir(workDir + QStringLiteral("/kovara-bench-packet-XXXXXX"));
    const QString packages = dir.filePath(QStringLiteral("packages"));
    const QString staging = dir.filePath(QStringLiteral("staging"));
    const QString appDir = dir.filePath(QStringLiteral("app"));
    const QString sevenZip = QStandardPaths::findExecutable(QStringLiteral("7z"));
    if (!dir.isValid() || sevenZip.isEmpty() || !QDir().mkpath(packages) || !QDir().mkpath(staging)
        || !QDir().mkpath(appDir) || !QFile::link(sevenZip, appDir + QStringLiteral("/7z"))) {
        std::fprintf(stderr, "bench_upgrade_packet: cannot prepare %s (7z needed)\n", qPrintable(workDir));
        return 1;
    }
    {
        // The inner scope closes the payload file before 7z reads it.
        QFile payload(staging + QStringLiteral("/payload.bin"));
        if (!payload.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(1024 * 1024, '\0');
        for (int i = 0; i < sizeMiB; ++i) {
            // fillRange counts 32-bit words: 1048576 / 4 = 262144 fresh words for every MiB, so
            // the archive stays about the payload's size.
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            payload.write(block);
        }
    }
    QProcess pack;
    pack.setWorkingDirectory(staging);
    // "-mx0" stores without compression, and the bare name "payload.bin", with staging as the
    // working folder, keeps folder paths out of the archive.
    pack.start(sevenZip, {QStringLiteral("a"), QStringLiteral("-t7z"), QStringLiteral("-mx0"),
                          packages + QStringLiteral("/Big.7z"), QStringLiteral("payload.bin")});
    // -1 waits with no time limit.
    if (!pack.waitForFinished(-1) || pack.exitCode() != 0) {
        std::fprintf(stderr, "bench_upgrade_packet: 7z could not make the package\n");
        return 1;
    }
    QDir(staging).removeRecursively();
    // The real archive size, headers included; the MiB/s figures use it.
    const qint64 packageBytes = QFileInfo(packages + QStringLiteral("/Big.7z")).size();

    kovara::tools::UpgradeServerOptions options;
    options.key = "bench";
    options.packageDir = packages;
    kovara::tools::UpgradeServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "bench_upgrade_packet: the local upgrade server did not start\n");
        return 1;
    }

    ModuleVersion module;
    module.strID = QStringLiteral("Big");
    module.strUrl = QString::fromStdString(server.baseUrl()) + QStringLiteral("/packages/Big.7z");
    module.size = double(packageBytes) / 1048576.0;

    std::vector<double> totalMs, downloadMs, unpackMs;
    qInstallMessageHandler(timeLogLines);
    for (int run = 0; run < runs; ++run) {
        BenchEngine engine(appDir);
        engine.setUpgradeModules({module});
        engine.setOperation(CUpgrade::GetUpgradePacket);
        UpgradeOpError code = UpgradeOpSuccess;
        // A direct connection runs the lambda in the emitting thread; no event loop runs here,
        // since main blocks in wait(). Only the error of the signal flagged finished is kept.
        QObject::connect(&engine, &CUpgrade::signalGetUpgradePacketStatus, &engine,
                         [&code](UpgradeOpError error, bool finished, int) {
                             if (finished)
                                 code = error;
                         },
                         Qt::DirectConnection);
        g_downloadEndNs = g_unpackEndNs = -1;
        g_clock.start();
        engine.start();
        // Blocks until the operation ends, so endNs covers the whole run.
        engine.wait();
        const qint64 endNs = g_clock.nsecsElapsed();
        if (code != UpgradeOpSuccess || g_downloadEndNs < 0 || g_unpackEndNs < 0) {
            std::fprintf(stderr, "bench_upgrade_packet: operation 2 ended with code %d\n", int(code));
            return 1;
        }
        totalMs.push_back(double(endNs) / 1e6);
        downloadMs.push_back(double(g_downloadEndNs) / 1e6);
        // Unpacking is the gap between the two stamps: download at 900 ms and unpack at 1500 ms
        // give 600 ms.
        unpackMs.push_back(double(g_unpackEndNs - g_downloadEndNs) / 1e6);
        engine.removeTmpDir();
    }

    const double mib = double(packageBytes) / 1048576.0;
    std::printf("package: %.1f MiB stored 7z on 127.0.0.1 (plain HTTP); %d runs, medians\n", mib, runs);
    // Throughput is MiB over seconds: 200 MiB in a median 800 ms gives 250 MiB/s.
    std::printf("download:   %9.1f ms  (%7.1f MiB/s)\n", kovara::bench::median(downloadMs), mib / (kovara::bench::median(downloadMs) / 1000.0));
    std::printf("unpacking:  %9.1f ms  (%7.1f MiB/s)\n", kovara::bench::median(unpackMs), mib / (kovara::bench::median(unpackMs) / 1000.0));
    // The total also covers time outside the two measured phases.
    std::printf("operation 2 %9.1f ms in all (with the disk check)\n", kovara::bench::median(totalMs));
    return 0;
}
