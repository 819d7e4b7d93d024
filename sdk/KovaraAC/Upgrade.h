#pragma once

#include <KovaraAC/KovaraExport.h>
#include <KovaraAC/ModuleVersion.h>
#include <KovaraAC/UpgradeReport.h>
#include <KovaraAC/UpgradeTypes.h>

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>

struct ServerClusterInfo;

namespace kovara::install {
enum class InstallStep;
}

// The online upgrade engine: each run performs one operation on the engine's own
// thread (version query, package download and unpacking, or installation) and
// reports it through a queued signal.
class KOVARA_EXPORT CUpgrade : public QThread
{
    Q_OBJECT

public:
    enum UpgradeOperation {
        GetUpdateModuleVersion = 1,
        GetUpgradePacket = 2,
        InstallUpgrade = 3,
    };

    CUpgrade();
    // Stops a download in progress and waits for the run to end.
    ~CUpgrade() override;

    // Setters are for the time when no run is in progress.
    void setOperation(int operation);
    void setLocalModuleVersions(const QVector<ModuleVersion>& modules);
    void setUpgradeModules(const QVector<ModuleVersion>& modules);
    void setHttpTimeouts(const HttpTimeouts& timeouts);
    void setTmpDir(const QString& dir);

    // Makes the running download stop at its next data block; any thread.
    void stop();

    // True when the temporary directory does not exist or was removed. An unfinished
    // installation's journal and backup are never removed: then it is false.
    bool removeTmpDir();

    // Why the last run failed (code, reason, module, detail); a success leaves the code 0
    // and no reason. Read it once the run has ended, after its final signal.
    UpgradeFailure lastFailure() const;

    // Starts the upgrader program detached with the temporary directory (tmpDirOverride,
    // or the application's "Tmp" when empty) and this executable's path, then asks the
    // application to quit. False, with a log line, when the program cannot be started.
    static bool startUpgrade(const QString& tmpDirOverride);

signals:
    void signalGetUpdateModuleVersionFinish(UpgradeOpError upgradeOpErr, QVector<ModuleVersion> vecNeedUpgrade,
                                            QVector<ModuleVersion> vecServerModuleVersion);
    void signalGetUpgradePacketStatus(UpgradeOpError upgradeOpErr, bool isFinished, int progess);
    void signalUpgradeFinish(UpgradeOpError upgradeOpErr);
    // Beside the progress points of signalGetUpgradePacketStatus, for whoever shows a
    // download: the phase and the bytes, at each change of phase and module and at most
    // every few tenths of a second while a package streams in.
    void signalTransferStatus(UpgradeTransfer transfer);

protected:
    void run() override;

    // Operation 1.
    bool getVersionInfoFromServer(const ServerClusterInfo& info, QVector<ModuleVersion>& serverModules);
    UpgradeOpError getUpdateModuleVersion(const QVector<ModuleVersion>& localModules,
                                          QVector<ModuleVersion>& needUpgrade,
                                          QVector<ModuleVersion>& serverModules);

    // Operation 2.
    UpgradeOpError getUpgradePacket(const QVector<ModuleVersion>& modules);
    UpgradeOpError downloadUpgradePackets(const QVector<ModuleVersion>& modules);
    size_t onDownloadData(const char* data, size_t elementSize, size_t count);
    bool createTmpDirForUpgrade();
    bool do7z(const QString& program, const QString& archive, const QString& targetDir);
    bool testCanUpgrade();
    qint64 dirSize(const QString& path, qint64& count);
    // Bytes available to the user on the volume of path; virtual so that a test can
    // put the disk check at its boundary.
    virtual qint64 freeSpace(const QString& path);

    // Operation 3.
    UpgradeOpError upgradeTmpDirToDstDir();
    // Called at each step of an installation; a test stops the process there.
    virtual void installStepReached(kovara::install::InstallStep step, int count);
    // Bytes the installation of the packet directory needs free on the application's volume.
    qint64 installationSpaceNeeded();

    // Moves the engine to another application directory and recomputes every path
    // below it, as the constructor does; tests install into directories of their own.
    void setAppDir(const QString& dir);

    QString appDir;
    QString tmpDir;
    QString clusterConfigPath;
    QString sevenZipPath;
    QString packetDir;
    QString backupDir;
    int operation = 0;
    QVector<ModuleVersion> localModules;
    QVector<ModuleVersion> upgradeModules;
    std::atomic<bool> abort{false};
    QFile downloadFile;
    double expectedBytes = 0;
    double downloadedBytes = 0;
    int lastProgress = 0;
    HttpTimeouts timeouts;

private:
    static size_t writeDownloadData(void* pData, size_t iSize, size_t iCount, void* pContext);
    UpgradeOpError downloadOnePackage(const ModuleVersion& module);
    qint64 dirSizeBelow(const QString& path, qint64& count, QStringList& openDirs);
    bool stopRequested() const;
    // With release keys configured: the signed release of each module to be taken,
    // checked before any of it is transferred; code 4 and one log line for the first refused.
    UpgradeOpError checkSignedReleases(const QVector<ModuleVersion>& modules);
    QVector<ModuleVersion> installedModules() const;
    // After a failed download: removes the temporary directory, keeping only packages
    // cut short that the next try can continue (not after a stop).
    void removeTmpDirAfterFailure();

    // Records why the run fails, once: the first failure is the cause, what follows
    // (clean-up) is not. Gives code.
    UpgradeOpError failed(UpgradeOpError code, UpgradeFailureReason reason, const QString& module = QString(),
                          const QString& detail = QString());
    // The log line of the operator's log for a run that has ended with code.
    void logOutcome(int runOperation, UpgradeOpError code, const QVector<ModuleVersion>& modules);
    void reportTransfer(UpgradePhase phase);
    // The total the transfer report counts towards: the sizes the releases sign, else the
    // stated sizes; -1 when one of them is not known.
    static qint64 expectedTransferBytes(const QVector<ModuleVersion>& modules);

    // The package being written: at most packageLimit bytes (-1: no limit).
    qint64 packageLimit = -1;
    qint64 packageWritten = 0;
    bool packageLimitReached = false;
    bool packageWriteFailed = false;

    UpgradeFailure m_failure;
    UpgradeTransfer m_transfer;
    qint64 m_bytesOfEarlierPackages = 0;  // of this run, whole
    QElapsedTimer m_sinceTransferReport;
};
