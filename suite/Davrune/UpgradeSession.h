#pragma once

#include "suite/Davrune/UpgradeFigures.h"
#include "suite/Davrune/UpgradeSessionRules.h"

#include <KovaraAC/ModuleVersion.h>
#include <KovaraAC/UpgradeReport.h>
#include <KovaraAC/UpgradeTypes.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVector>

#include <memory>

class CUpgrade;

// One "Check for Updates" session: it asks the upgrade server what is newer than the
// installed modules, downloads the offer, and hands over to the upgrader, one engine
// step at a time on the engine's own thread. The dialog shows it and the unattended
// upgrade drives it; neither needs the other. Its states and the events that move
// them are the pure rule nextUpgradeState.
class UpgradeSession : public QObject
{
    Q_OBJECT

public:
    // appDir holds Conf/System (the server file and the solution version file) and Tmp.
    UpgradeSession(const QString& appDir, std::unique_ptr<CUpgrade> engine, QObject* parent = nullptr);
    // Ends a running step and waits for it.
    ~UpgradeSession() override;

    UpgradeState state() const { return m_state; }
    bool canCheck() const;
    bool canDownload() const;
    bool canCancel() const;
    bool canInstall() const;
    // A cancel was asked for and the step has not ended yet.
    bool isCancelling() const { return m_cancelling; }
    // The step before the present state ended because it was cancelled.
    bool wasCancelled() const { return m_cancelled; }

    // Why the session is Failed; whether the check (else the download) failed.
    const UpgradeFailure& failure() const { return m_failure; }
    bool failedWhileChecking() const { return m_failedWhileChecking; }

    const QVector<ModuleVersion>& installedModules() const { return m_installed; }
    // The server's records of the modules to upgrade, once a check found any.
    const QVector<ModuleVersion>& offer() const { return m_offer; }
    // The installed record of a module; a default record when it is not installed.
    ModuleVersion installedModule(const QString& id) const;
    // The installed module's name, else its id.
    QString moduleName(const QString& id) const;
    QDateTime lastChecked() const { return m_lastChecked; }

    // The download as the engine last reported it, and the speed and time left it gives.
    const UpgradeTransfer& transfer() const { return m_transfer; }
    double bytesPerSecond() const;
    qint64 secondsLeft() const;

    QString appDir() const { return m_appDir; }
    QString catalogueFile() const;

public slots:
    // Each gives false, changing nothing, where the present state does not allow it.
    bool check();
    bool download();
    bool cancel();
    // Emits installRequested once the download is complete and checked.
    bool install();
    // Ends a running step, waits for the engine's thread, and takes its end in, so the
    // state says how it ended when this returns.
    void cancelAndWait();

signals:
    void stateChanged(UpgradeState state);
    // The transfer figures moved (bytes, phase, speed).
    void transferChanged();
    // The operator (or the unattended upgrade) chose to install: the main window ends
    // with the upgrade action and the host starts the upgrader.
    void installRequested();

private slots:
    void onVersionQueryFinished(UpgradeOpError code, QVector<ModuleVersion> needUpgrade,
                                QVector<ModuleVersion> serverModules);
    void onPacketStatus(UpgradeOpError code, bool isFinished, int progress);
    void onTransferStatus(UpgradeTransfer transfer);
    void onRateTick();

private:
    void apply(UpgradeEvent event);
    void fail(UpgradeEvent event, const UpgradeFailure& failure);
    UpgradeFailure engineFailure(UpgradeOpError code) const;
    // The solution version file as it will be once the upgrade is installed, and the
    // notice of what it brings, both put into the packet: the upgrader installs them
    // together with the modules, so they arrive exactly when the upgrade does.
    bool writeInstalledRecords(QString& failedPath);
    QString packetDir() const;

    std::unique_ptr<CUpgrade> m_engine;
    QString m_appDir;
    UpgradeState m_state = UpgradeState::Idle;
    bool m_cancelling = false;
    bool m_cancelled = false;
    bool m_failedWhileChecking = false;
    UpgradeFailure m_failure;
    QVector<ModuleVersion> m_installed;
    QVector<ModuleVersion> m_offer;
    QDateTime m_lastChecked;
    UpgradeTransfer m_transfer;
    TransferRate m_rate;
    QElapsedTimer m_clock;
    QTimer m_rateTimer;
};
