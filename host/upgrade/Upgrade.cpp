#include <KovaraAC/Upgrade.h>

#include "host/upgrade/catalogue/ModuleCatalogue.h"
#include "host/upgrade/config/ServerClusterInfo.h"
#include "host/upgrade/PackageFiles.h"
#include "host/upgrade/net/UpgradeHttpClient.h"
#include "host/upgrade/release/ReleaseCheck.h"
#include "host/upgrade/release/ReleaseKeys.h"
#include "host/upgrade/net/VersionQuery.h"
#include "host/upgrade/UpgradeLog.h"
#include "install/TreeInstaller.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace kovara::upgrade {

namespace {

// A package file name taken from a server address must name a file inside the
// temporary directory, nothing above or beside it.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// The download phase counts for 80 of the 100 points; larger-than-stated packages
// stay at 80 until the final signal.
int downloadProgress(double downloadedBytes, double expectedBytes)
{
    return std::min(80, int(80.0 * downloadedBytes / expectedBytes));
}

QString fileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

// Removes path and what lies below it without following a link out of it: a link is
// removed itself, never what it points to.
bool removeTreeNoFollow(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QFile::remove(path);
    return !info.exists() || QDir(path).removeRecursively();
}

QString unusableKeyReason(const ReleaseKeys& keys)
{
    return QStringLiteral("upgrade public key from \"%1\" is not an Ed25519 public key (PEM or Base64 of 32 bytes)")
        .arg(keys.keySource());
}

void logRefusal(const QString& id, const QString& reason)
{
    debugLog() << "module" << id << "is refused:" << reason.toUtf8().constData();
}

ReleaseRules currentRules(const QString& appDir)
{
    ReleaseRules rules;
    rules.channel = configuredReleaseChannel(appDir);
    rules.now = QDateTime::currentDateTimeUtc();
    return rules;
}

ReleaseRules rulesFor(const ReleaseRules& base, const ModuleVersion& module, const QVector<ModuleVersion>& installed)
{
    ReleaseRules rules = base;
    for (const ModuleVersion& local : installed) {
        if (local.strID == module.strID && (!rules.hasInstalled || local.releaseDate > rules.installedReleaseDate)) {
            rules.hasInstalled = true;
            rules.installedReleaseDate = local.releaseDate;
        }
    }
    return rules;
}

}  // namespace

}  // namespace kovara::upgrade

using namespace kovara::upgrade;

CUpgrade::CUpgrade()
{
    setAppDir(QCoreApplication::applicationDirPath());
    qRegisterMetaType<UpgradeOpError>("UpgradeOpError");
    qRegisterMetaType<QVector<ModuleVersion>>("QVector<ModuleVersion>");
}

CUpgrade::~CUpgrade()
{
    stop();
    // Destroying a running QThread ends the process; a download stops at its next block.
    wait();
    expectedBytes = 0;
    downloadedBytes = 0;
    lastProgress = 0;
}

void CUpgrade::setAppDir(const QString& dir)
{
    appDir = dir;
    tmpDir = appDir + QDir::separator() + QStringLiteral("Tmp");
    clusterConfigPath = appDir + QDir::separator() + QStringLiteral("Conf/System/UpgradeServerCluster.xml");
    sevenZipPath = appDir + QDir::separator() + kovara::platform::sevenZipProgramName();
    packetDir = tmpDir + QDir::separator() + QStringLiteral("Packet");
    backupDir = tmpDir + QDir::separator() + QStringLiteral("Backup");
}

void CUpgrade::setOperation(int value)
{
    operation = value;
}

void CUpgrade::setLocalModuleVersions(const QVector<ModuleVersion>& modules)
{
    localModules = modules;
}

void CUpgrade::setUpgradeModules(const QVector<ModuleVersion>& modules)
{
    upgradeModules = modules;
}

void CUpgrade::setHttpTimeouts(const HttpTimeouts& value)
{
    timeouts = value;
}

void CUpgrade::setTmpDir(const QString& dir)
{
    tmpDir = dir;
    packetDir = tmpDir + QDir::separator() + QStringLiteral("Packet");
    backupDir = tmpDir + QDir::separator() + QStringLiteral("Backup");
}

void CUpgrade::stop()
{
    abort = true;
    // Also reaches a run that has been started but has not yet cleared the flag.
    requestInterruption();
}

bool CUpgrade::removeTmpDir()
{
    const QFileInfo dir(tmpDir);
    if (!dir.exists() && !dir.isSymLink())
        return true;
    // The backup of an installation cut short is all that is left of the old files.
    if (kovara::install::TreeInstaller::hasUnfinished(tmpDir))
        return false;
    return removeTreeNoFollow(tmpDir);
}

bool CUpgrade::stopRequested() const
{
    return abort || isInterruptionRequested();
}

void CUpgrade::run()
{
    // A stop() ends the run it was meant for, not every later one.
    abort = false;
    switch (operation) {
    case GetUpdateModuleVersion: {
        QVector<ModuleVersion> needUpgrade;
        QVector<ModuleVersion> serverModules;
        const UpgradeOpError code = getUpdateModuleVersion(localModules, needUpgrade, serverModules);
        emit signalGetUpdateModuleVersionFinish(code, needUpgrade, serverModules);
        break;
    }
    case GetUpgradePacket:
        emit signalGetUpgradePacketStatus(getUpgradePacket(upgradeModules), true, 100);
        break;
    case InstallUpgrade:
        emit signalUpgradeFinish(upgradeTmpDirToDstDir());
        break;
    default:
        break;
    }
}

// --- Operation 1 ------------------------------------------------------------------

bool CUpgrade::getVersionInfoFromServer(const ServerClusterInfo& info, QVector<ModuleVersion>& serverModules)
{
    int answered = -1;
    const bool ok = queryServerModules(info, timeouts, serverModules, &answered, [this] { return stopRequested(); });
    // The server that answered is asked first next time.
    if (answered >= 0 && answered != info.currServerIndex) {
        ServerClusterInfo remembered = info;
        remembered.currServerIndex = answered;
        if (saveServerClusterInfo(remembered, clusterConfigPath))
            debugLog() << "upgrade server" << info.servers.at(answered).name << "is the current one now";
    }
    return ok;
}

UpgradeOpError CUpgrade::getUpdateModuleVersion(const QVector<ModuleVersion>& modules,
                                                QVector<ModuleVersion>& needUpgrade,
                                                QVector<ModuleVersion>& serverModules)
{
    ServerClusterInfo info;
    if (!readServerClusterInfo(clusterConfigPath, info)) {
        debugLog() << "read upgrade server cluster info from cfg failed";
        return UpgradeOpReadConfigFailed;
    }
    if (!getVersionInfoFromServer(info, serverModules)) {
        debugLog() << "getVersionInfoFromServer failed";
        return UpgradeOpNetworkFailed;
    }
    needUpgrade.clear();
    if (!getUpdateModuleInfo(modules, serverModules, needUpgrade)) {
        debugLog() << "getUpdateModuleInfo failed";
        return UpgradeOpModuleInfoFailed;
    }
    localModules = modules;
    return checkSignedReleases(needUpgrade);
}

QVector<ModuleVersion> CUpgrade::installedModules() const
{
    if (!localModules.isEmpty())
        return localModules;
    QVector<ModuleVersion> installed;
    readModuleVersions(solutionVersionFile(appDir), installed);
    return installed;
}

UpgradeOpError CUpgrade::checkSignedReleases(const QVector<ModuleVersion>& modules)
{
    ReleaseKeys keys;
    const ReleaseKeys::KeyState state = keys.loadConfiguredKeys(ReleaseKeys::keyFile(appDir));
    if (state == ReleaseKeys::KeyState::NotConfigured || modules.isEmpty())
        return UpgradeOpSuccess;
    const QVector<ModuleVersion> installed = installedModules();
    const ReleaseRules base = currentRules(appDir);
    for (const ModuleVersion& module : modules) {
        ReleaseDocument document;
        const QString reason = state == ReleaseKeys::KeyState::Unusable
                                   ? unusableKeyReason(keys)
                                   : checkSignedRelease(module, keys, rulesFor(base, module, installed), document);
        if (!reason.isEmpty()) {
            logRefusal(module.strID, reason);
            return UpgradeOpNetworkFailed;
        }
    }
    return UpgradeOpSuccess;
}

// --- Operation 2 ------------------------------------------------------------------

UpgradeOpError CUpgrade::getUpgradePacket(const QVector<ModuleVersion>& modules)
{
    const UpgradeOpError code = downloadUpgradePackets(modules);
    if (code != UpgradeOpSuccess)
        removeTmpDirAfterFailure();
    return code;
}

void CUpgrade::removeTmpDirAfterFailure()
{
    const QFileInfo tmp(tmpDir);
    if (!tmp.exists() && !tmp.isSymLink())
        return;
    if (stopRequested() || tmp.isSymLink() || !tmp.isDir()) {
        removeTmpDir();
        return;
    }
    if (kovara::install::TreeInstaller::hasUnfinished(tmpDir))
        return;
    bool kept = false;
    const QFileInfoList entries =
        QDir(tmpDir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A package cut short, named by the release it must become: the next try goes on from there.
        if (!entry.isSymLink() && entry.isFile() && isPartialFileName(entry.fileName())) {
            kept = true;
            continue;
        }
        removeTreeNoFollow(entry.filePath());
    }
    if (!kept)
        QDir().rmdir(tmpDir);
}

UpgradeOpError CUpgrade::downloadUpgradePackets(const QVector<ModuleVersion>& modules)
{
    if (modules.isEmpty()) {
        debugLog() << "no module need update";
        return UpgradeOpNoModuleNeedUpdate;
    }
    downloadedBytes = 0;
    expectedBytes = 0;
    for (const ModuleVersion& module : modules)
        expectedBytes += module.size * 1024 * 1024;
    lastProgress = 0;

    if (!createTmpDirForUpgrade()) {
        debugLog() << "createTmpDirForUpgrade failed";
        return UpgradeOpCreateDirFailed;
    }
    if (!QFileInfo::exists(packetDir) && !QDir().mkpath(packetDir)) {
        debugLog() << "mkdir " << packetDir << " failed!";
        return UpgradeOpCreateDirFailed;
    }
    for (const ModuleVersion& module : modules) {
        const UpgradeOpError code = downloadOnePackage(module);
        if (code != UpgradeOpSuccess)
            return code;
    }
    if (!testCanUpgrade()) {
        debugLog() << "test can upgrade failed!";
        return UpgradeOpTestCanUpgradeFailed;
    }
    return UpgradeOpSuccess;
}

UpgradeOpError CUpgrade::downloadOnePackage(const ModuleVersion& module)
{
    // The checks that need no package come before the transfer: a key that is set but
    // unusable, or a release that is not signed as it must be, costs no download.
    ReleaseKeys keys;
    const ReleaseKeys::KeyState keyState = keys.loadConfiguredKeys(ReleaseKeys::keyFile(appDir));
    const bool signedRelease = keyState != ReleaseKeys::KeyState::NotConfigured;
    ReleaseDocument release;
    if (signedRelease) {
        const QString reason = keyState == ReleaseKeys::KeyState::Unusable
                                   ? unusableKeyReason(keys)
                                   : checkSignedRelease(module, keys, rulesFor(currentRules(appDir), module,
                                                                               installedModules()),
                                                        release);
        if (!reason.isEmpty()) {
            logRefusal(module.strID, reason);
            return UpgradeOpNetworkFailed;
        }
    }
    // The address must name a file, as it always had to; the file written is named by
    // the module, never by the address.
    const QString addressName = QUrl(module.strUrl, QUrl::TolerantMode).fileName(QUrl::FullyDecoded);
    if (!isPlainFileName(addressName))
        return UpgradeOpNetworkFailed;
    if (!isSafeModuleId(module.strID)) {
        logRefusal(module.strID, QStringLiteral("its id cannot name a file"));
        return UpgradeOpNetworkFailed;
    }

    const QString expectedSha256 = signedRelease ? release.sha256 : module.strSha256.toLower();
    const qint64 signedBytes = signedRelease ? release.size : -1;
    // A package the disk cannot hold is not started: the signed size, else the stated one.
    const qint64 freeBytes = freeSpace(tmpDir);
    const qint64 neededBytes = signedRelease ? signedBytes : statedPackageBytes(module.size);
    if (freeBytes - kFreeSpaceReserve < neededBytes) {
        debugLog() << "not enough free space in" << tmpDir << "for the" << neededBytes << "bytes of module"
                   << module.strID;
        return UpgradeOpTestCanUpgradeFailed;
    }
    packageLimit = packageByteLimit(signedBytes, module.size, freeBytes);

    // Only a package named by its checksum is continued: another release never is.
    const QString resumable = partialFileName(module.strID, expectedSha256);
    const QString partial = tmpDir + QDir::separator()
                            + (resumable.isEmpty() ? module.strID + QStringLiteral(".part") : resumable);
    const QString path = tmpDir + QDir::separator() + packageFileName(module.strID);
    const QFileInfo existing(partial);
    const bool resume = !resumable.isEmpty() && existing.isFile() && !existing.isSymLink()
                        && existing.size() <= packageLimit;
    if (downloadFile.isOpen())
        downloadFile.close();
    downloadFile.setFileName(partial);
    if (!downloadFile.open(resume ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
        return UpgradeOpFileFailed;
    packageWritten = downloadFile.size();
    packageLimitReached = false;

    int result = 0;
    // A signed package that is already whole needs no transfer.
    if (!(signedRelease && packageWritten == signedBytes)) {
        if (packageWritten > 0)
            debugLog() << "continuing the package of module" << module.strID << "at byte" << packageWritten;
        DownloadSink sink;
        sink.write = &CUpgrade::writeDownloadData;
        sink.context = this;
        sink.resumeOffset = packageWritten;
        for (int attempt = 0; attempt < 2; ++attempt) {
            CUpgradeHttpClient client;
            client.initData();
            client.setTimeOut(timeouts.connectTimeoutMs, timeouts.lowSpeedLimit, timeouts.lowSpeedTime);
            result = client.download(module.strUrl, sink);
            const long status = client.lastStatus();
            const qint64 wait = client.lastRetryAfter();
            if (result == 0 || attempt > 0 || (status != 429 && status != 503) || wait <= 0 || wait > 60)
                break;
            debugLog() << "the server of module" << module.strID << "asks to wait" << wait << "s; asking once more then";
            for (int step = 0; step < wait * 10 && !stopRequested(); ++step)
                QThread::msleep(100);
            if (stopRequested())
                break;
            sink.resumeOffset = packageWritten;
        }
    }
    // The last buffered bytes are written here; a package cut short is a failed download.
    const bool flushed = downloadFile.flush();
    downloadFile.close();
    if (result == 0 && !flushed)
        result = 23;  // libcurl's write error, as a failed write during the transfer gives
    // A signed package ends at its signed size: what a server sends beyond it is not read.
    const bool endedAtSignedSize = signedRelease && packageLimitReached && packageWritten == signedBytes;
    if (result != 0 && !endedAtSignedSize) {
        if (packageLimitReached) {
            logRefusal(module.strID, QStringLiteral("its package is larger than %1 bytes; the download was stopped")
                                         .arg(packageLimit));
            QFile::remove(partial);
        } else {
            debugLog() << "get " << module.strUrl << " failed";
        }
        return UpgradeOpNetworkFailed;
    }
    if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && !QFile::remove(path))
        return UpgradeOpFileFailed;
    if (!QFile::rename(partial, path))
        return UpgradeOpFileFailed;

    const QString sha256 = fileSha256(path);
    if (!module.strSha256.isEmpty() && sha256 != module.strSha256.toLower()) {
        debugLog() << "package" << path << "does not match the Sha256 checksum of module" << module.strID;
        return UpgradeOpNetworkFailed;
    }
    if (signedRelease) {
        const QString reason = checkSignedPackage(release, QFileInfo(path).size(), sha256);
        if (!reason.isEmpty()) {
            logRefusal(module.strID, reason);
            return UpgradeOpNetworkFailed;
        }
    }
    if (!do7z(sevenZipPath, path, packetDir)) {
        debugLog() << "do7z " << path << " to " << packetDir << " failed!";
        return UpgradeOpUnpackFailed;
    }
    return UpgradeOpSuccess;
}

size_t CUpgrade::writeDownloadData(void* pData, size_t iSize, size_t iCount, void* pContext)
{
    return static_cast<CUpgrade*>(pContext)->onDownloadData(static_cast<const char*>(pData), iSize, iCount);
}

size_t CUpgrade::onDownloadData(const char* data, size_t elementSize, size_t count)
{
    if (abort || isInterruptionRequested())
        return 0;
    size_t n = elementSize * count;
    // No package grows past its limit: the signed size, or the stated one with a margin
    // and what the disk can spare. Bytes up to the limit are kept, the transfer ends.
    const bool overLimit = packageLimit >= 0 && packageWritten + qint64(n) > packageLimit;
    const size_t kept = overLimit ? size_t(std::max<qint64>(0, packageLimit - packageWritten)) : n;
    if (downloadFile.isOpen() && kept > 0 && downloadFile.write(data, qint64(kept)) != qint64(kept))
        return 0;
    packageWritten += qint64(kept);
    downloadedBytes += double(kept);
    if (expectedBytes != 0) {
        const int progress = downloadProgress(downloadedBytes, expectedBytes);
        if (progress - lastProgress > 5) {
            emit signalGetUpgradePacketStatus(UpgradeOpSuccess, false, progress);
            lastProgress = progress;
        }
    }
    if (overLimit) {
        packageLimitReached = true;
        return 0;
    }
    return n;
}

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
    // 7-Zip exits normally also for a broken archive, with code 2 and above, after
    // writing what it could; 1 is a warning.
    if (process.exitCode() >= 2) {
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
            return false;
        }
        return true;
    }
    debugLog() << "Driver space does not enough";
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
    installer.setLog([](const QString& line) { debugLog().noquote() << line; });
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
    return UpgradeOpFileFailed;
}

void CUpgrade::installStepReached(kovara::install::InstallStep, int)
{
}

bool CUpgrade::startUpgrade(const QString& tmpDirOverride)
{
    const QString applicationDir = QCoreApplication::applicationDirPath();
    const QString program = applicationDir + QDir::separator() + QStringLiteral("Upgrade/")
                            + kovara::platform::upgraderProgramName();
    const QString tmpDirectory = tmpDirOverride.isEmpty()
                                     ? applicationDir + QDir::separator() + QStringLiteral("Tmp")
                                     : tmpDirOverride;
    const QStringList arguments{tmpDirectory, QCoreApplication::applicationFilePath()};

    if (!QProcess::startDetached(program, arguments)) {
        debugLog() << "start upgrade failed!";
        return false;
    }
    QCoreApplication::quit();
    return true;
}
