// CUpgrade's preparation and installation: the temporary folder, unpacking with
// 7-Zip, the space checks, and handing the unpacked tree to the installer.
#include <KovaraAC/Upgrade.h>
#include <KovaraAC/AppFolder.h>

#include "host/upgrade/UpgradeLog.h"
#include "install/TreeInstaller.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>

#include <algorithm>
#include <limits>

namespace {

// 7-Zip exits normally also for a broken archive, with this code and above, after
// writing what it could; 1 is a warning.
constexpr int kSevenZipFirstErrorCode = 2;

}  // namespace

using namespace kovara::upgrade;

bool CUpgrade::createTmpDirForUpgrade()
{
    if (tmpDir.isEmpty()) {
        debugLog() << "tmp dir is null";
        return false;
    }
    return QDir().mkpath(tmpDir);
}

bool CUpgrade::do7z(const QString& program, const QString& archive, const QString& targetDir)
{
    const QStringList arguments{QStringLiteral("x"), archive, QStringLiteral("-o") + targetDir,
                                QStringLiteral("-aoa")};
    QProcess process;
    process.start(program, arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        debugLog() << "7z " << arguments << " start failed! error is " << process.errorString();
        return false;
    }
    // Nothing is typed in: an archive that asks for a password fails instead of waiting forever.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (process.exitStatus() == QProcess::CrashExit) {
        debugLog() << "excute 7z " << arguments << " failed!";
        return false;
    }
    if (process.exitCode() >= kSevenZipFirstErrorCode) {
        debugLog() << "excute 7z " << arguments << " failed! exit code is " << process.exitCode();
        return false;
    }
    debugLog() << "excute 7z " << arguments << " finished!";
    return true;
}

bool CUpgrade::testCanUpgrade()
{
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    if (!executable.exists() || !executable.isWritable()) {
        debugLog() << "app dir can not be write";
        failed(UpgradeOpTestCanUpgradeFailed, UpgradeFailureReason::FolderNotWritable, QString(),
               QDir::toNativeSeparators(executable.absoluteFilePath()));
        return false;
    }
    debugLog() << "app dir can be write";

    qint64 count = 0;
    const qint64 size = dirSize(tmpDir, count);
    debugLog() << count << "files in directory, toatal size is " << size;
    const qint64 free = freeSpace(appDir);
    debugLog() << "RemainSize size is " << free;
    // The backup of every file to be replaced plus the new files, not twice the
    // temporary directory: a new large file can need more than that.
    if (free >= installationSpaceNeeded()) {
        if (!QFileInfo::exists(backupDir) && !QDir().mkdir(backupDir)) {
            debugLog() << "mkdir " << backupDir << "failed!";
            failed(UpgradeOpTestCanUpgradeFailed, UpgradeFailureReason::CreateDirFailed, QString(),
                   QDir::toNativeSeparators(backupDir));
            return false;
        }
        return true;
    }
    debugLog() << "Driver space does not enough";
    failed(UpgradeOpTestCanUpgradeFailed, UpgradeFailureReason::NotEnoughSpace, QString(),
           QStringLiteral("%1 bytes free in %2 for the installation and its backup")
               .arg(free)
               .arg(QDir::toNativeSeparators(appDir)));
    return false;
}

qint64 CUpgrade::dirSize(const QString& path, qint64& count)
{
    QStringList openDirs;
    return dirSizeBelow(path, count, openDirs);
}

qint64 CUpgrade::dirSizeBelow(const QString& path, qint64& count, QStringList& openDirs)
{
    const QFileInfo info(path);
    if (info.isFile()) {
        ++count;
        return info.size();
    }
    if (!info.isDir())
        return 0;
    // Links are followed, so a link back to a directory being summed would never end.
    const QString canonical = info.canonicalFilePath();
    if (openDirs.contains(canonical))
        return 0;
    openDirs.append(canonical);

    const QDir dir(path);
    qint64 total = 0;
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        ++count;
        total += file.size();
    }
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        total += dirSizeBelow(sub.filePath(), count, openDirs);
        debugLog() << sub.filePath() << " size is " << total;
    }
    openDirs.removeLast();
    return total;
}

qint64 CUpgrade::installationSpaceNeeded()
{
    kovara::install::InstallPlan plan;
    QString error;
    if (!kovara::install::scanInstallPlan(packetDir, appDir, tmpDir, plan, error)) {
        debugLog().noquote() << error;
        return std::numeric_limits<qint64>::max();
    }
    return kovara::install::requiredSpace(plan);
}

qint64 CUpgrade::freeSpace(const QString& path)
{
    const QStorageInfo storage(path);
    return storage.isValid() ? storage.bytesAvailable() : 0;
}

// --- Operation 3 ------------------------------------------------------------------

UpgradeOpError CUpgrade::upgradeTmpDirToDstDir()
{
    using kovara::install::InstallOutcome;
    debugLog() << "Upgrade Tmp Dir To DstDir";

    // The journal and the backup live in the temporary directory, beside the packet.
    kovara::install::TreeInstaller installer(packetDir, appDir, tmpDir);
    QString lastLine;
    installer.setLog([&lastLine](const QString& line) {
        debugLog().noquote() << line;
        lastLine = line;
    });
    installer.setFreeSpace([this](const QString& path) { return freeSpace(path); });
    installer.setObserver(
        [this](kovara::install::InstallStep step, int count) { installStepReached(step, count); });
    if (installer.install() == InstallOutcome::Installed) {
        debugLog() << "copyDir success";
        removeTmpDir();
        return UpgradeOpSuccess;
    }
    // Rolled back or not, the packet stays for a retry without a new download.
    debugLog() << "copyDir failed";
    return failed(UpgradeOpFileFailed, UpgradeFailureReason::InstallFailed, QString(), lastLine);
}

void CUpgrade::installStepReached(kovara::install::InstallStep, int)
{
}

bool CUpgrade::startUpgrade(const QString& tmpDirOverride)
{
    const QString applicationDir = kovara::appfolder::applicationDir();
    const QString program = applicationDir + QDir::separator() + kovara::appfolder::upgraderFolderName()
                            + QLatin1Char('/') + kovara::platform::upgraderProgramName();
    const QString tmpDirectory = tmpDirOverride.isEmpty()
                                     ? applicationDir + QDir::separator() + kovara::appfolder::tmpName()
                                     : tmpDirOverride;
    const QStringList arguments{tmpDirectory, QCoreApplication::applicationFilePath()};

    if (!QProcess::startDetached(program, arguments)) {
        debugLog() << "start upgrade failed!";
        return false;
    }
    QCoreApplication::quit();
    return true;
}
