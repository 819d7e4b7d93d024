// The crash-safe installation against the plain copy with backup it replaced, and
// against `cp -a` of the same tree plus its backup.
//
// Run by hand (it is not a CTest test):
//   KOVARA_BUILD_DIR=build-upgrade scripts/build.sh --target bench_install
//   build-upgrade/bench/upgrade/bench_install [work-dir=/tmp] [runs=3]
//
// The tree: 10,000 small files (1 KiB, 100 folders of 100) and 20 files of 20 MiB.
// The target already holds the same tree, so every file is replaced and backed up.
//   installer:  TreeInstaller(source, target, work).install(): staged files, backup
//               links, one flush of the file system, renames, journal
//   copyDir:    copyDir(source, target, 1, {backup}), the installation before it
//   cp -a:      cp -a target backup && cp -a source/. target
// Each run starts from a fresh copy of the target and a `sync` (neither timed), so no
// run pays for the previous one's unwritten data; medians are printed.

#include "bench/common/BenchStats.h"

#include "host/upgrade/CopyDir.h"
#include "install/TreeInstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using kovara::upgrade::CopyDirParam;
using kovara::upgrade::copyDir;

namespace {

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

bool makeTree(const QString& root, char salt)
{
    QRandomGenerator generator{quint32(salt)};
    for (int d = 0; d < 100; ++d) {
        const QString dir = QStringLiteral("%1/small/d%2").arg(root).arg(d);
        if (!QDir().mkpath(dir))
            return false;
        for (int f = 0; f < 100; ++f) {
            QByteArray content(1024, salt);
            content[0] = char(f);
            if (!writeFile(QStringLiteral("%1/f%2").arg(dir).arg(f), content))
                return false;
        }
    }
    QDir().mkpath(root + QStringLiteral("/large"));
    QByteArray big(20 * 1024 * 1024, '\0');
    for (int i = 0; i < 20; ++i) {
        generator.fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
        if (!writeFile(QStringLiteral("%1/large/big%2.bin").arg(root).arg(i), big))
            return false;
    }
    return true;
}

bool shell(const QString& command)
{
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    return sh.waitForFinished(-1) && sh.exitStatus() == QProcess::NormalExit && sh.exitCode() == 0;
}

QString quoted(const QString& path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString workDir = args.value(1, QStringLiteral("/tmp"));
    const int runs = std::max(1, args.value(2, QStringLiteral("3")).toInt());

    QTemporaryDir dir(workDir + QStringLiteral("/kovara-bench-copy-XXXXXX"));
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString original = dir.filePath(QStringLiteral("original"));
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString backup = dir.filePath(QStringLiteral("backup"));
    if (!dir.isValid() || !makeTree(source, 'n') || !makeTree(original, 'o')) {
        std::fprintf(stderr, "bench_install: cannot lay out the trees in %s\n", qPrintable(workDir));
        return 1;
    }

    auto fresh = [&] {
        QDir(target).removeRecursively();
        QDir(backup).removeRecursively();
        shell(QStringLiteral("cp -a %1 %2 && sync").arg(quoted(original), quoted(target)));
    };

    const QString work = dir.filePath(QStringLiteral("work"));
    std::vector<double> installerMs;
    std::vector<double> copyDirMs;
    std::vector<double> cpMs;
    for (int run = 0; run < runs; ++run) {
        fresh();
        QElapsedTimer timer;
        timer.start();
        kovara::install::TreeInstaller installer(source, target, work);
        installer.setLog([](const QString&) {});
        const bool installed = installer.install() == kovara::install::InstallOutcome::Installed;
        installerMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!installed) {
            std::fprintf(stderr, "bench_install: the installation failed\n");
            return 1;
        }

        fresh();
        timer.restart();
        CopyDirParam param;
        param.strBackupDir = backup;
        const bool copied = copyDir(source, target, 1, &param);
        copyDirMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!copied) {
            std::fprintf(stderr, "bench_install: copyDir failed\n");
            return 1;
        }

        fresh();
        timer.restart();
        const bool cp = shell(QStringLiteral("cp -a %1 %2 && cp -a %3/. %1")
                                  .arg(quoted(target), quoted(backup), quoted(source)));
        cpMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!cp) {
            std::fprintf(stderr, "bench_install: cp -a failed\n");
            return 1;
        }
    }

    const double safe = kovara::bench::median(installerMs);
    const double plain = kovara::bench::median(copyDirMs);
    const double cp = kovara::bench::median(cpMs);
    std::printf("tree: 10000 files of 1 KiB + 20 files of 20 MiB, every file replaced and backed up; %d runs\n", runs);
    std::printf("crash-safe installation:    %9.1f ms (median)\n", safe);
    std::printf("copyDir mode 1 (before):    %9.1f ms (median)\n", plain);
    std::printf("cp -a backup + copy:        %9.1f ms (median)\n", cp);
    std::printf("ratio installation / before: %8.2f (goal: at most 1.3)\n", safe / plain);
    std::printf("ratio installation / cp -a:  %8.2f\n", safe / cp);
    return 0;
}
