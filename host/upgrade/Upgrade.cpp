/*
 * Runs the upgrade steps on a worker thread. run dispatches on the operation chosen with
 * setOperation before start: check for updates, download packages, or install from the temporary
 * directory. Each step ends in a signal carrying its code. A check reads the server cluster
 * config, asks the servers, compares module versions and, when a release key is configured,
 * verifies each offered release. A download fetches each package into a resumable
 * "<id>.<sha256>.part" file. onDownloadData caps its size, writes it and reports progress. The
 * file is then renamed, checked against its checksum and signature, and unpacked with 7z into
 * packetDir. failed records only the first cause of a run in m_failure, and logOutcome logs it.
 * stop, called from another thread, sets the abort flag, which the download callback reads.
 */
#include <KovaraAC/Upgrade.h>
#include <KovaraAC/AppFolder.h>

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
    // For example, "core.7z" passes, while "", "..", "a/b" and "a\\b" do not.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// The points of the specified progress signal: the download phase counts for 80 of
// the 100, and a signal goes out when the points grew by more than 5. Larger-than-stated
// packages stay at 80 until the final signal, which carries 100.
constexpr int kDownloadPoints = 80;
// A signal goes out only when the points grew by more than the step: 0 to 6 signals, 0 to 5 does
// not.
constexpr int kProgressStep = 5;
constexpr int kFinishedPoints = 100;

// For example, 40 MB of an expected 50 gives 64 points, and 60 MB of 50 gives 96, capped at 80.
// The caller never calls this with zero expected bytes.
int downloadProgress(double downloadedBytes, double expectedBytes)
{
    return std::min(kDownloadPoints, int(kDownloadPoints * downloadedBytes / expectedBytes));
}

// The byte report of a streaming package goes out every few tenths of a second, and
// after a share of the bytes, so that a transfer that stalls has told how far it came.
constexpr qint64 kTransferReportMs = 200;
constexpr qint64 kTransferReportBytes = 256 * 1024;
constexpr qint64 kTransferReportsPerRun = 200;

// A server that asks to wait (429, 503) is asked once more, never twice.
constexpr int kPackageAttempts = 2;

// Returns lowercase hex, or an empty string when the file cannot be opened or read; an empty
// string never equals a non-empty checksum.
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
    // The link test comes first because isDir follows links; a link to a directory is therefore
    // removed as a file, and its target is untouched.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QFile::remove(path);
    // A path that does not exist counts as removed.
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

// The first local module the server does not list; empty when it lists them all.
QString firstModuleNotOffered(const QVector<ModuleVersion>& local, const QVector<ModuleVersion>& offered)
{
    // Checks each local id against the offered list in turn; an empty local list gives an empty
    // id.
    for (const ModuleVersion& module : local) {
        const bool listed = std::any_of(offered.cbegin(), offered.cend(),
                                        [&module](const ModuleVersion& o) { return o.strID == module.strID; });
        if (!listed)
            return module.strID;
    }
    return QString();
}

QString moduleList(const QVector<ModuleVersion>& modules)
{
    QStringList names;
    for (const ModuleVersion& module : modules)
        names << QStringLiteral("%1 %2").arg(module.strID, module.strVersion);
    return names.join(QStringLiteral(", "));
}

ReleaseRules currentRules(const QString& appDir)
{
    ReleaseRules rules;
    rules.channel = configuredReleaseChannel(appDir);
    rules.now = QDateTime::currentDateTimeUtc();
    return rules;
}

// Takes the latest release date among the installed entries with this module's id; hasInstalled
// stays false when there is none.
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
    setAppDir(kovara::appfolder::applicationDir());
    // Registering these types lets the signals emitted on this thread carry them to receivers on
    // other threads.
    qRegisterMetaType<UpgradeOpError>("UpgradeOpError");
    qRegisterMetaType<QVector<ModuleVersion>>("QVector<ModuleVersion>");
    qRegisterMetaType<UpgradeTransfer>("UpgradeTransfer");
}

CUpgrade::~CUpgrade()
{
    // stop first, so a running transfer returns from its next data block and run can end; only
    // then does wait block until it has.
    stop();
    // Destroying a running QThread ends the process; a download stops at its next block.
    wait();
    expectedBytes = 0;
    downloadedBytes = 0;
    lastProgress = 0;
}

// Each derived path follows from appDir, so setTmpDir must come after setAppDir, or it is
// overwritten.
void CUpgrade::setAppDir(const QString& dir)
{
    appDir = dir;
    tmpDir = appDir + QDir::separator() + kovara::appfolder::tmpName();
    clusterConfigPath = appDir + QDir::separator() + kovara::appfolder::clusterConfigRelativePath();
    sevenZipPath = appDir + QDir::separator() + kovara::platform::sevenZipProgramName();
    packetDir = tmpDir + QDir::separator() + kovara::appfolder::packetName();
    backupDir = tmpDir + QDir::separator() + kovara::appfolder::backupName();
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
    packetDir = tmpDir + QDir::separator() + kovara::appfolder::packetName();
    backupDir = tmpDir + QDir::separator() + kovara::appfolder::backupName();
}

void CUpgrade::stop()
{
    // Read by onDownloadData and stopRequested.
    abort = true;
    // Also reaches a run that has been started but has not yet cleared the flag.
    requestInterruption();
}

bool CUpgrade::removeTmpDir()
{
    const QFileInfo dir(tmpDir);
    // A dangling link counts as present, so it is removed too.
    if (!dir.exists() && !dir.isSymLink())
        return true;
    // The backup of an installation cut short is all that is left of the old files.
    if (kovara::install::TreeInstaller::hasUnfinished(tmpDir))
        return false;
    // Links are removed rather than followed, so nothing outside the temporary directory is
    // deleted through one.
    return removeTreeNoFollow(tmpDir);
}

bool CUpgrade::stopRequested() const
{
    return abort || isInterruptionRequested();
}

UpgradeFailure CUpgrade::lastFailure() const
{
    return m_failure;
}

// Only the first call of a run records anything. Later calls just return their code, so a caller's
// generic failure never hides the specific one. If a stop was requested, the cause becomes
// Cancelled and the detail is dropped.
UpgradeOpError CUpgrade::failed(UpgradeOpError code, UpgradeFailureReason reason, const QString& module,
                                const QString& detail)
{
    if (m_failure.reason == UpgradeFailureReason::None) {
        // A transfer ended by stop() fails as a refused write would: the stop is the cause.
        const bool stopped = stopRequested();
        m_failure.code = code;
        m_failure.reason = stopped ? UpgradeFailureReason::Cancelled : reason;
        m_failure.module = module;
        m_failure.detail = stopped ? QString() : detail;
    }
    return code;
}

void CUpgrade::run()
{
    // A stop() ends the run it was meant for, not every later one.
    abort = false;
    // Each run starts with no recorded cause; lastFailure then reports this run only.
    m_failure = UpgradeFailure();
    switch (operation) {
    case GetUpdateModuleVersion: {
        QVector<ModuleVersion> needUpgrade;
        QVector<ModuleVersion> serverModules;
        const UpgradeOpError code = getUpdateModuleVersion(localModules, needUpgrade, serverModules);
        logOutcome(operation, code, needUpgrade);
        emit signalGetUpdateModuleVersionFinish(code, needUpgrade, serverModules);
        break;
    }
    case GetUpgradePacket: {
        const UpgradeOpError code = getUpgradePacket(upgradeModules);
        logOutcome(operation, code, upgradeModules);
        // The final status always says finished with 100 points; the code tells success from
        // failure.
        emit signalGetUpgradePacketStatus(code, true, kFinishedPoints);
        break;
    }
    case InstallUpgrade: {
        const UpgradeOpError code = upgradeTmpDirToDstDir();
        logOutcome(operation, code, {});
        emit signalUpgradeFinish(code);
        break;
    }
    default:
        break;
    }
}

void CUpgrade::logOutcome(int runOperation, UpgradeOpError code, const QVector<ModuleVersion>& modules)
{
    // Indexed by the operation number; run passes only the operation it is handling.
    static const char* const kWhat[] = {"", "Check for updates", "Download", "Installation"};
    const char* what = kWhat[runOperation];
    if (code == UpgradeOpSuccess) {
        // Success clears any cause recorded along the way, so lastFailure reports none.
        m_failure = UpgradeFailure();
        if (runOperation == GetUpdateModuleVersion)
            qCInfo(lcUpgrade).noquote() << what << "done:"
                                        << (modules.isEmpty() ? QStringLiteral("nothing newer is offered")
                                                              : QStringLiteral("offered ") + moduleList(modules));
        else
            qCInfo(lcUpgrade).noquote() << what << "done:" << moduleList(modules);
        return;
    }
    // A code without a recorded cause still reaches the log with its number.
    m_failure.code = code;
    qCWarning(lcUpgrade).noquote() << what << "failed:" << describeFailure(m_failure);
}

// --- Operation 1 ------------------------------------------------------------------

bool CUpgrade::getVersionInfoFromServer(const ServerClusterInfo& info, QVector<ModuleVersion>& serverModules)
{
    // Stays negative when no server answered.
    int answered = -1;
    UpgradeFailure why;
    const bool ok =
        queryServerModules(info, timeouts, serverModules, &answered, [this] { return stopRequested(); }, &why);
    // The query's own reason is recorded here first, so the caller's later ServerUnreachable call
    // does not replace it.
    if (!ok)
        failed(UpgradeOpNetworkFailed, why.reason, QString(), why.detail);
    // The server that answered is asked first next time.
    if (answered >= 0 && answered != info.currServerIndex) {
        // Saved only when a different server answered. A failed save is ignored: the check itself
        // succeeded.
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
        // The config path goes into the detail, so the failure names the file that could not be
        // read.
        return failed(UpgradeOpReadConfigFailed, UpgradeFailureReason::ServerConfigUnreadable, QString(),
                      QDir::toNativeSeparators(clusterConfigPath));
    }
    if (!getVersionInfoFromServer(info, serverModules)) {
        debugLog() << "getVersionInfoFromServer failed";
        return failed(UpgradeOpNetworkFailed, UpgradeFailureReason::ServerUnreachable);
    }
    needUpgrade.clear();
    if (!getUpdateModuleInfo(modules, serverModules, needUpgrade)) {
        debugLog() << "getUpdateModuleInfo failed";
        // The cause names the first local module the server did not list, or none if all are
        // listed.
        return failed(UpgradeOpModuleInfoFailed, UpgradeFailureReason::ModuleNotOffered,
                      firstModuleNotOffered(modules, serverModules));
    }
    // Stored so that installedModules uses the versions of this check.
    localModules = modules;
    // needUpgrade is already filled, so the caller receives the offered list even when a release
    // is refused.
    return checkSignedReleases(needUpgrade);
}

QVector<ModuleVersion> CUpgrade::installedModules() const
{
    if (!localModules.isEmpty())
        return localModules;
    // Without versions from a check, the installed ones are read from the solution version file; a
    // read that fails gives an empty list.
    QVector<ModuleVersion> installed;
    readModuleVersions(solutionVersionFile(appDir), installed);
    return installed;
}

UpgradeOpError CUpgrade::checkSignedReleases(const QVector<ModuleVersion>& modules)
{
    ReleaseKeys keys;
    const ReleaseKeys::KeyState state = keys.loadConfiguredKeys(ReleaseKeys::keyFile(appDir));
    // With no key configured, nothing is checked. With an unusable key, the first module is
    // refused with the key as the reason.
    if (state == ReleaseKeys::KeyState::NotConfigured || modules.isEmpty())
        return UpgradeOpSuccess;
    const QVector<ModuleVersion> installed = installedModules();
    const ReleaseRules base = currentRules(appDir);
    for (const ModuleVersion& module : modules) {
        ReleaseDocument document;
        // The default applies to the unusable-key branch; checkSignedRelease may set a more
        // precise reason.
        UpgradeFailureReason why = UpgradeFailureReason::ReleaseKeyUnusable;
        const QString reason = state == ReleaseKeys::KeyState::Unusable
                                   ? unusableKeyReason(keys)
                                   : checkSignedRelease(module, keys, rulesFor(base, module, installed), document, &why);
        if (!reason.isEmpty()) {
            logRefusal(module.strID, reason);
            return failed(UpgradeOpNetworkFailed, why, module.strID, reason);
        }
    }
    return UpgradeOpSuccess;
}

// --- Operation 2 ------------------------------------------------------------------

UpgradeOpError CUpgrade::getUpgradePacket(const QVector<ModuleVersion>& modules)
{
    const UpgradeOpError code = downloadUpgradePackets(modules);
    // A failed download clears the temporary directory but keeps resumable partial packages.
    if (code != UpgradeOpSuccess)
        removeTmpDirAfterFailure();
    return code;
}

void CUpgrade::removeTmpDirAfterFailure()
{
    const QFileInfo tmp(tmpDir);
    if (!tmp.exists() && !tmp.isSymLink())
        return;
    // After a stop, or when the temporary path is a link or not a directory, everything goes
    // through removeTmpDir, which still keeps an unfinished installation.
    if (stopRequested() || tmp.isSymLink() || !tmp.isDir()) {
        removeTmpDir();
        return;
    }
    // An installation cut short leaves its backup here, so nothing is touched.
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
        return failed(UpgradeOpNoModuleNeedUpdate, UpgradeFailureReason::NothingToDownload);
    }
    downloadedBytes = 0;
    expectedBytes = 0;
    // The megabyte total drives the 0 to 80 progress points; the byte total of the transfer
    // reports is computed separately.
    for (const ModuleVersion& module : modules)
        expectedBytes += module.size * kBytesPerMegabyte;
    lastProgress = 0;
    m_transfer = UpgradeTransfer();
    m_transfer.moduleCount = int(modules.size());
    // Is -1 when any package size is unknown.
    m_transfer.bytesTotal = expectedTransferBytes(modules);
    m_bytesOfEarlierPackages = 0;

    if (!createTmpDirForUpgrade()) {
        debugLog() << "createTmpDirForUpgrade failed";
        return failed(UpgradeOpCreateDirFailed, UpgradeFailureReason::CreateDirFailed, QString(),
                      QDir::toNativeSeparators(tmpDir));
    }
    if (!QFileInfo::exists(packetDir) && !QDir().mkpath(packetDir)) {
        debugLog() << "mkdir " << packetDir << " failed!";
        return failed(UpgradeOpCreateDirFailed, UpgradeFailureReason::CreateDirFailed, QString(),
                      QDir::toNativeSeparators(packetDir));
    }
    // Packages are fetched in order, and the first failure ends the run; packages already fetched
    // stay unpacked until the cleanup after the failure.
    for (int index = 0; index < modules.size(); ++index) {
        m_transfer.moduleIndex = index;
        m_transfer.module = modules.at(index).strID;
        const UpgradeOpError code = downloadOnePackage(modules.at(index));
        if (code != UpgradeOpSuccess)
            return code;
    }
    reportTransfer(UpgradePhase::Preparing);
    if (!testCanUpgrade()) {
        debugLog() << "test can upgrade failed!";
        return failed(UpgradeOpTestCanUpgradeFailed, UpgradeFailureReason::NotEnoughSpace);
    }
    return UpgradeOpSuccess;
}

qint64 CUpgrade::expectedTransferBytes(const QVector<ModuleVersion>& modules)
{
    qint64 total = 0;
    for (const ModuleVersion& module : modules) {
        // Only for showing the progress: the signed size is checked before the transfer.
        ReleaseDocument release;
        // For example, one module whose release does not parse and whose stated size is 0 makes
        // the total -1, so no total is shown.
        const qint64 bytes = parseReleaseDocument(module.strRelease.toUtf8(), release)
                                 ? release.size
                                 : statedPackageBytes(module.size);
        if (bytes <= 0)
            return -1;
        total += bytes;
    }
    return total;
}

void CUpgrade::reportTransfer(UpgradePhase phase)
{
    m_transfer.phase = phase;
    // Only while downloading does the current package add to the earlier ones; from Verifying on
    // it is already counted in m_bytesOfEarlierPackages.
    m_transfer.bytesDone = m_bytesOfEarlierPackages + (phase == UpgradePhase::Downloading ? packageWritten : 0);
    // Restarts the clock that onDownloadData uses to space out reports.
    m_sinceTransferReport.start();
    emit signalTransferStatus(m_transfer);
}

UpgradeOpError CUpgrade::downloadOnePackage(const ModuleVersion& module)
{
    const QString& id = module.strID;
    // The checks that need no package come before the transfer: a key that is set but
    // unusable, or a release that is not signed as it must be, costs no download.
    ReleaseKeys keys;
    const ReleaseKeys::KeyState keyState = keys.loadConfiguredKeys(ReleaseKeys::keyFile(appDir));
    const bool signedRelease = keyState != ReleaseKeys::KeyState::NotConfigured;
    ReleaseDocument release;
    if (signedRelease) {
        UpgradeFailureReason why = UpgradeFailureReason::ReleaseKeyUnusable;
        const QString reason = keyState == ReleaseKeys::KeyState::Unusable
                                   ? unusableKeyReason(keys)
                                   : checkSignedRelease(module, keys, rulesFor(currentRules(appDir), module,
                                                                               installedModules()),
                                                        release, &why);
        if (!reason.isEmpty()) {
            logRefusal(id, reason);
            return failed(UpgradeOpNetworkFailed, why, id, reason);
        }
    }
    // The address must name a file, as it always had to; the file written is named by
    // the module, never by the address.
    const QString addressName = QUrl(module.strUrl, QUrl::TolerantMode).fileName(QUrl::FullyDecoded);
    if (!isPlainFileName(addressName))
        return failed(UpgradeOpNetworkFailed, UpgradeFailureReason::UnsafeFileName, id,
                      QStringLiteral("the address names no file"));
    if (!isSafeModuleId(id)) {
        logRefusal(id, QStringLiteral("its id cannot name a file"));
        return failed(UpgradeOpNetworkFailed, UpgradeFailureReason::UnsafeFileName, id,
                      QStringLiteral("the module id cannot name a file"));
    }

    // A signed release fixes the checksum; otherwise the module's stated checksum is used,
    // lowercased to match the file name pattern.
    const QString expectedSha256 = signedRelease ? release.sha256 : module.strSha256.toLower();
    const qint64 signedBytes = signedRelease ? release.size : -1;
    // A package the disk cannot hold is not started: the signed size, else the stated one.
    const qint64 freeBytes = freeSpace(tmpDir);
    const qint64 neededBytes = signedRelease ? signedBytes : statedPackageBytes(module.size);
    // For example, 100 MB free minus the 32 MB reserve leaves 68 MB, so a 70 MB package is refused
    // before any byte is fetched.
    if (freeBytes - kFreeSpaceReserve < neededBytes) {
        debugLog() << "not enough free space in" << tmpDir << "for the" << neededBytes << "bytes of module" << id;
        return failed(UpgradeOpTestCanUpgradeFailed, UpgradeFailureReason::NotEnoughSpace, id,
                      QStringLiteral("%1 bytes needed, %2 free in %3")
                          .arg(neededBytes)
                          .arg(freeBytes)
                          .arg(QDir::toNativeSeparators(tmpDir)));
    }
    packageLimit = packageByteLimit(signedBytes, module.size, freeBytes);

    // Only a package named by its checksum is continued: another release never is.
    const QString resumable = partialFileName(id, expectedSha256);
    // Without a checksum the file is "<id>.part". It is never resumed, because resume needs the
    // checksum name, so it is always truncated.
    const QString partial =
        tmpDir + QDir::separator() + (resumable.isEmpty() ? id + QStringLiteral(".part") : resumable);
    const QString path = tmpDir + QDir::separator() + packageFileName(id);
    const QFileInfo existing(partial);
    // A partial file longer than the limit cannot belong to this package, so it is truncated and
    // fetched anew.
    const bool resume = !resumable.isEmpty() && existing.isFile() && !existing.isSymLink()
                        && existing.size() <= packageLimit;
    if (downloadFile.isOpen())
        downloadFile.close();
    downloadFile.setFileName(partial);
    if (!downloadFile.open(resume ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(UpgradeOpFileFailed, UpgradeFailureReason::FileWriteFailed, id,
                      QDir::toNativeSeparators(partial));
    // Starts at the bytes already present, so the limit, the progress and the resume offset all
    // count the resumed part.
    packageWritten = downloadFile.size();
    packageLimitReached = false;
    packageWriteFailed = false;
    reportTransfer(UpgradePhase::Downloading);

    int result = kDownloadDone;
    QString transferError;
    // A signed package that is already whole needs no transfer.
    if (!(signedRelease && packageWritten == signedBytes)) {
        if (packageWritten > 0)
            debugLog() << "continuing the package of module" << id << "at byte" << packageWritten;
        DownloadSink sink;
        sink.write = &CUpgrade::writeDownloadData;
        sink.context = this;
        sink.resumeOffset = packageWritten;
        // A second attempt is made only when the server answered with a busy status and asked for
        // a wait between one second and kMaxRetryAfterSeconds.
        for (int attempt = 0; attempt < kPackageAttempts; ++attempt) {
            // Each attempt uses a fresh client, so nothing from the first attempt carries over.
            CUpgradeHttpClient client;
            client.initData();
            client.setTimeOut(timeouts.connectTimeoutMs, timeouts.lowSpeedLimit, timeouts.lowSpeedTime);
            result = client.download(module.strUrl, sink);
            transferError = client.lastFailureText();
            const qint64 wait = client.lastRetryAfter();
            const bool lastAttempt = attempt + 1 == kPackageAttempts;
            if (result == kDownloadDone || lastAttempt || !isBusyStatus(client.lastStatus()) || wait <= 0
                || wait > kMaxRetryAfterSeconds)
                break;
            debugLog() << "the server of module" << id << "asks to wait" << wait << "s; asking once more then";
            // A stop during the wait ends the loop with the failed result of the first attempt.
            if (!waitUnlessStopped(wait, [this] { return stopRequested(); }))
                break;
            // The second attempt continues after the bytes the first one wrote.
            sink.resumeOffset = packageWritten;
        }
    }
    // The last buffered bytes are written here; a package cut short is a failed download.
    const bool flushed = downloadFile.flush();
    downloadFile.close();
    // A flush that fails turns a completed transfer into a write failure.
    if (result == kDownloadDone && !flushed) {
        result = kDownloadFailed;
        packageWriteFailed = true;
    }
    reportTransfer(UpgradePhase::Downloading);
    // A signed package ends at its signed size: what a server sends beyond it is not read.
    const bool endedAtSignedSize = signedRelease && packageLimitReached && packageWritten == signedBytes;
    if (result != kDownloadDone && !endedAtSignedSize) {
        if (packageLimitReached) {
            logRefusal(id, QStringLiteral("its package is larger than %1 bytes; the download was stopped")
                               .arg(packageLimit));
            // A package over its limit is deleted, so the next attempt does not resume it.
            QFile::remove(partial);
            return failed(UpgradeOpNetworkFailed, UpgradeFailureReason::PackageTooLarge, id,
                          QStringLiteral("more than %1 bytes").arg(packageLimit));
        }
        debugLog() << "get " << module.strUrl << " failed";
        if (packageWriteFailed)
            return failed(UpgradeOpNetworkFailed, UpgradeFailureReason::FileWriteFailed, id,
                          QDir::toNativeSeparators(partial));
        return failed(UpgradeOpNetworkFailed, UpgradeFailureReason::TransferFailed, id,
                      QStringLiteral("%1 (%2)").arg(transferError, module.strUrl));
    }
    // The old package, or a link in its place, is removed first because QFile::rename does not
    // replace an existing file.
    if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && !QFile::remove(path))
        return failed(UpgradeOpFileFailed, UpgradeFailureReason::FileWriteFailed, id, QDir::toNativeSeparators(path));
    if (!QFile::rename(partial, path))
        return failed(UpgradeOpFileFailed, UpgradeFailureReason::FileWriteFailed, id, QDir::toNativeSeparators(path));

    // Counted before verifying, so later reports include this package even if a check fails.
    m_bytesOfEarlierPackages += packageWritten;
    reportTransfer(UpgradePhase::Verifying);
    const QString sha256 = fileSha256(path);
    // The stated checksum is checked whenever one is given, even for a signed release; an empty
    // one skips this check.
    if (!module.strSha256.isEmpty() && sha256 != module.strSha256.toLower()) {
        debugLog() << "package" << path << "does not match the Sha256 checksum of module" << id;
        return failed(UpgradeOpNetworkFailed, UpgradeFailureReason::ChecksumMismatch, id);
    }
    if (signedRelease) {
        UpgradeFailureReason why = UpgradeFailureReason::ChecksumMismatch;
        // The signed size and checksum are compared with the renamed file itself.
        const QString reason = checkSignedPackage(release, QFileInfo(path).size(), sha256, &why);
        if (!reason.isEmpty()) {
            logRefusal(id, reason);
            return failed(UpgradeOpNetworkFailed, why, id, reason);
        }
    }
    reportTransfer(UpgradePhase::Unpacking);
    // Unpacks into packetDir, next to the packages already unpacked.
    if (!do7z(sevenZipPath, path, packetDir)) {
        debugLog() << "do7z " << path << " to " << packetDir << " failed!";
        return failed(UpgradeOpUnpackFailed, UpgradeFailureReason::UnpackFailed, id);
    }
    return UpgradeOpSuccess;
}

size_t CUpgrade::writeDownloadData(void* pData, size_t iSize, size_t iCount, void* pContext)
{
    // pContext is the CUpgrade placed in the sink before the transfer, so the data reaches the
    // object that owns the open file.
    return static_cast<CUpgrade*>(pContext)->onDownloadData(static_cast<const char*>(pData), iSize, iCount);
}

size_t CUpgrade::onDownloadData(const char* data, size_t elementSize, size_t count)
{
    // Returning fewer bytes than offered is how this callback ends a transfer; the same is done
    // for a stop, a failed write and the size limit.
    if (abort || isInterruptionRequested())
        return 0;
    size_t n = elementSize * count;
    // No package grows past its limit: the signed size, or the stated one with a margin
    // and what the disk can spare. Bytes up to the limit are kept, the transfer ends.
    const bool overLimit = packageLimit >= 0 && packageWritten + qint64(n) > packageLimit;
    // For example, a limit of 1000 with 900 written and a block of 300 keeps 100 bytes, then ends
    // the transfer.
    const size_t kept = overLimit ? size_t(std::max<qint64>(0, packageLimit - packageWritten)) : n;
    if (downloadFile.isOpen() && kept > 0 && downloadFile.write(data, qint64(kept)) != qint64(kept)) {
        packageWriteFailed = true;
        return 0;
    }
    packageWritten += qint64(kept);
    // The total covers all packages of the run, matching expectedBytes, which is summed over all
    // modules.
    downloadedBytes += double(kept);
    if (expectedBytes != 0) {
        const int progress = downloadProgress(downloadedBytes, expectedBytes);
        if (progress - lastProgress > kProgressStep) {
            emit signalGetUpgradePacketStatus(UpgradeOpSuccess, false, progress);
            lastProgress = progress;
        }
    }
    const qint64 unreported = m_bytesOfEarlierPackages + packageWritten - m_transfer.bytesDone;
    // For example, a 200 MB total gives a 1 MB step, while anything under about 51 MB keeps the
    // 256 KiB minimum.
    const qint64 reportStep = std::max(kTransferReportBytes, m_transfer.bytesTotal / kTransferReportsPerRun);
    if (!m_sinceTransferReport.isValid() || m_sinceTransferReport.elapsed() >= kTransferReportMs
        || unreported >= reportStep)
        reportTransfer(UpgradePhase::Downloading);
    if (overLimit) {
        // Set before ending, so downloadOnePackage can tell the size limit from a network failure.
        packageLimitReached = true;
        return 0;
    }
    return n;
}
