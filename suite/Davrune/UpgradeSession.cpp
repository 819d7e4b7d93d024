/*
 * Drives one update session. It starts the engine's version query or package download on the
 * engine's thread and turns the engine's signals into UpgradeEvents. nextUpgradeState decides each
 * move, and stateChanged is emitted only when the state actually changes. check and download reset
 * the per-step flags and start the engine. onVersionQueryFinished and onPacketStatus end a step
 * after waiting for the engine's thread. During a download, transfer reports and a one-second
 * timer feed TransferRate from one elapsed clock. Once the packet is complete, the future
 * catalogue and an install notice are written into the packet directory before the session reaches
 * ReadyToInstall.
 */
#include "suite/Davrune/UpgradeSession.h"

#include "install/InstallNotice.h"

#include <KovaraAC/AppFolder.h>
#include <KovaraAC/ModuleCatalogue.h>
#include <KovaraAC/Upgrade.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcUpgradeSession, "kovara.davrune.upgrade", QtInfoMsg)

// While a package streams in, the speed is sampled this often, so that a stalled
// transfer shows its speed falling.
constexpr int kRateTickMs = 1000;

}  // namespace

UpgradeSession::UpgradeSession(const QString& appDir, std::unique_ptr<CUpgrade> engine, QObject* parent)
    : QObject(parent)
    , m_engine(std::move(engine))
    , m_appDir(appDir)
{
    // Registers UpgradeState so that stateChanged can carry it over queued connections.
    qRegisterMetaType<UpgradeState>("UpgradeState");
    connect(m_engine.get(), &CUpgrade::signalGetUpdateModuleVersionFinish, this,
            &UpgradeSession::onVersionQueryFinished);
    connect(m_engine.get(), &CUpgrade::signalGetUpgradePacketStatus, this, &UpgradeSession::onPacketStatus);
    connect(m_engine.get(), &CUpgrade::signalTransferStatus, this, &UpgradeSession::onTransferStatus);
    // The timer runs only between download() and the packet's final status.
    m_rateTimer.setInterval(kRateTickMs);
    connect(&m_rateTimer, &QTimer::timeout, this, &UpgradeSession::onRateTick);
}

UpgradeSession::~UpgradeSession()
{
    // The engine's thread is stopped and awaited before the engine object is released together
    // with the session.
    if (m_engine && m_engine->isRunning()) {
        m_engine->stop();
        m_engine->wait();
    }
}

bool UpgradeSession::canCheck() const
{
    // Each can* asks the rule instead of repeating it: a request is allowed exactly when applying
    // it would move the state. For example, DownloadRequested from Failed passes only while an
    // offer is held.
    return nextUpgradeState(m_state, UpgradeEvent::CheckRequested, !m_offer.isEmpty()) != m_state;
}

bool UpgradeSession::canDownload() const
{
    return nextUpgradeState(m_state, UpgradeEvent::DownloadRequested, !m_offer.isEmpty()) != m_state;
}

bool UpgradeSession::canCancel() const
{
    // Once a cancel is pending, a second one is refused until the step's end signal clears
    // m_cancelling.
    return isBusyUpgradeState(m_state) && !m_cancelling;
}

bool UpgradeSession::canInstall() const
{
    return m_state == UpgradeState::ReadyToInstall;
}

ModuleVersion UpgradeSession::installedModule(const QString& id) const
{
    for (const ModuleVersion& module : m_installed) {
        // A linear scan; with duplicate ids, the first record wins.
        if (module.strID == id)
            return module;
    }
    return ModuleVersion();
}

QString UpgradeSession::moduleName(const QString& id) const
{
    const QString name = installedModule(id).strUrl;
    // An empty strUrl, or a module that is not installed, falls back to the id.
    return name.isEmpty() ? id : name;
}

double UpgradeSession::bytesPerSecond() const
{
    // Outside Downloading this returns 0, and secondsLeft returns -1; UpgradeFigures shows both as
    // empty text.
    return m_state == UpgradeState::Downloading ? m_rate.bytesPerSecond() : 0.0;
}

qint64 UpgradeSession::secondsLeft() const
{
    return m_state == UpgradeState::Downloading ? m_rate.secondsLeft(m_transfer.bytesDone, m_transfer.bytesTotal)
                                                : -1;
}

QString UpgradeSession::catalogueFile() const
{
    return kovara::upgrade::solutionVersionFile(m_appDir);
}

QString UpgradeSession::packetDir() const
{
    return kovara::appfolder::packetDir(m_appDir);
}

bool UpgradeSession::check()
{
    if (!canCheck())
        return false;
    // A new check drops the previous offer, and the old failure and cancel flags stop describing
    // the state.
    m_offer.clear();
    m_failure = UpgradeFailure();
    m_cancelled = false;
    m_failedWhileChecking = false;
    // Applied before the catalogue is read so that the failure path below has Checking to leave:
    // CheckFailed moves only from Checking.
    apply(UpgradeEvent::CheckRequested);
    if (!kovara::upgrade::readModuleVersions(catalogueFile(), m_installed)) {
        UpgradeFailure failure;
        failure.code = UpgradeOpReadConfigFailed;
        failure.reason = UpgradeFailureReason::CatalogueUnreadable;
        failure.detail = QDir::toNativeSeparators(catalogueFile());
        qCWarning(lcUpgradeSession).noquote()
            << "Check for updates failed: the list of installed modules cannot be read:" << failure.detail;
        fail(UpgradeEvent::CheckFailed, failure);
        // Returns true because the request was taken; the state, now Failed, tells the outcome.
        return true;
    }
    // The engine gets the installed versions and its operation before start, since the step reads
    // them on its thread.
    m_engine->setLocalModuleVersions(m_installed);
    m_engine->setOperation(CUpgrade::GetUpdateModuleVersion);
    m_engine->start();
    return true;
}

bool UpgradeSession::download()
{
    if (!canDownload())
        return false;
    m_failure = UpgradeFailure();
    m_cancelled = false;
    m_failedWhileChecking = false;
    m_transfer = UpgradeTransfer();
    // canDownload passes only from Offer, or from Failed with an offer held, and both cases keep a
    // non-empty m_offer, so first() has an element.
    m_transfer.moduleCount = int(m_offer.size());
    m_transfer.module = m_offer.first().strID;
    m_rate.clear();
    // The rate and the clock restart together, so this download's samples are measured from 0 ms.
    m_clock.start();
    apply(UpgradeEvent::DownloadRequested);
    m_engine->setUpgradeModules(m_offer);
    m_engine->setOperation(CUpgrade::GetUpgradePacket);
    m_engine->start();
    m_rateTimer.start();
    return true;
}

bool UpgradeSession::cancel()
{
    if (!canCancel())
        return false;
    // The state stays busy until the engine's end signal arrives. stateChanged is re-emitted with
    // the same state so that views can pick up isCancelling.
    m_cancelling = true;
    m_engine->stop();
    emit stateChanged(m_state);
    return true;
}

bool UpgradeSession::install()
{
    if (!canInstall())
        return false;
    emit installRequested();
    return true;
}

void UpgradeSession::cancelAndWait()
{
    // With no step running there is no end signal to take in, and cancel would be refused anyway.
    if (!m_engine->isRunning())
        return;
    cancel();
    m_engine->wait();
    // The step's final signal is queued to this thread: taken in now, not at some later turn.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void UpgradeSession::onVersionQueryFinished(UpgradeOpError code, QVector<ModuleVersion> needUpgrade,
                                            QVector<ModuleVersion>)
{
    // Waits for the engine's thread to return before anything else, so that no next step starts
    // while it still runs.
    m_engine->wait();
    // A cancelled check goes back to Idle and drops whatever the query returned.
    if (m_cancelling) {
        m_cancelling = false;
        m_cancelled = true;
        apply(UpgradeEvent::CheckCancelled);
        return;
    }
    if (code != UpgradeOpSuccess) {
        m_failedWhileChecking = true;
        fail(UpgradeEvent::CheckFailed, engineFailure(code));
        return;
    }
    m_lastChecked = QDateTime::currentDateTime();
    m_offer = needUpgrade;
    // An empty list from a successful query leads to UpToDate.
    apply(m_offer.isEmpty() ? UpgradeEvent::NothingNewer : UpgradeEvent::OfferFound);
}

void UpgradeSession::onTransferStatus(UpgradeTransfer transfer)
{
    // Reports outside a download are ignored, including any that arrive during a version check.
    if (!isBusyUpgradeState(m_state) || m_state == UpgradeState::Checking)
        return;
    m_transfer = transfer;
    // Each report adds a rate sample at the current elapsed time.
    m_rate.addSample(m_clock.elapsed(), transfer.bytesDone);
    // Any phase other than Downloading moves the state to Verifying, and a later Downloading
    // report moves it back.
    apply(transfer.phase == UpgradePhase::Downloading ? UpgradeEvent::PackageStreaming
                                                      : UpgradeEvent::PackageChecking);
    emit transferChanged();
}

void UpgradeSession::onRateTick()
{
    if (m_state != UpgradeState::Downloading)
        return;
    // Re-samples the last known bytes, so during a stall, flat samples fill the window and the
    // speed falls toward 0.
    m_rate.addSample(m_clock.elapsed(), m_transfer.bytesDone);
    emit transferChanged();
}

void UpgradeSession::onPacketStatus(UpgradeOpError code, bool isFinished, int)
{
    // The points of the progress signal are the engine's own scale; the bytes of
    // signalTransferStatus are what is shown.
    if (!isFinished)
        return;
    m_engine->wait();
    m_rateTimer.stop();
    // The engine's own recorded reason also counts as a cancel, even when m_cancelling was not set
    // here.
    const bool cancelled = m_cancelling || m_engine->lastFailure().reason == UpgradeFailureReason::Cancelled;
    m_cancelling = false;
    // A download that was complete when the cancel came is kept: it is done.
    if (code != UpgradeOpSuccess && cancelled) {
        m_cancelled = true;
        apply(UpgradeEvent::DownloadCancelled);
        return;
    }
    if (code != UpgradeOpSuccess) {
        fail(UpgradeEvent::DownloadFailed, engineFailure(code));
        return;
    }
    QString failedPath;
    // The records are written only after the engine reports success; a write error turns the
    // download into Failed and names the path that failed.
    if (!writeInstalledRecords(failedPath)) {
        UpgradeFailure failure;
        failure.code = UpgradeOpFileFailed;
        failure.reason = UpgradeFailureReason::FileWriteFailed;
        failure.detail = QDir::toNativeSeparators(failedPath);
        qCWarning(lcUpgradeSession).noquote() << "Download failed: could not write" << failure.detail;
        fail(UpgradeEvent::DownloadFailed, failure);
        return;
    }
    // The figures are shown as complete. When the total is unknown (negative), bytesDone is left
    // as it was.
    m_transfer.phase = UpgradePhase::Preparing;
    if (m_transfer.bytesTotal >= 0)
        m_transfer.bytesDone = m_transfer.bytesTotal;
    apply(UpgradeEvent::Downloaded);
    emit transferChanged();
}

UpgradeFailure UpgradeSession::engineFailure(UpgradeOpError code) const
{
    // Keeps the engine's recorded reason and detail, but takes the code of the step that just
    // ended.
    UpgradeFailure failure = m_engine->lastFailure();
    failure.code = code;
    return failure;
}

bool UpgradeSession::writeInstalledRecords(QString& failedPath)
{
    QVector<ModuleVersion> upgraded;
    QVector<kovara::install::UpgradedModule> brought;
    // Iterates by value, so setting state changes only the copies, not m_offer.
    for (ModuleVersion module : m_offer) {
        // The server's records carry no local state; the module keeps its own.
        module.state = installedModule(module.strID).state;
        upgraded.append(module);
        brought.append({moduleName(module.strID), module.strVersion});
    }
    // The future catalogue goes inside the packet directory; mkpath creates its folder first.
    const QString catalogue = kovara::upgrade::solutionVersionFile(packetDir());
    if (!QDir().mkpath(QFileInfo(catalogue).absolutePath())
        || !kovara::upgrade::updateModuleVersions(catalogueFile(), catalogue, upgraded)) {
        failedPath = catalogue;
        return false;
    }
    // The notice is written after the catalogue. If the notice fails, the catalogue already
    // written stays in the packet.
    if (!kovara::install::postInstallNotice(packetDir(), kovara::install::InstallNotice::Upgraded,
                                            kovara::install::upgradedModulesDetail(brought))) {
        failedPath = kovara::install::installNoticePath(packetDir());
        return false;
    }
    return true;
}

void UpgradeSession::fail(UpgradeEvent event, const UpgradeFailure& failure)
{
    // The reason is stored before apply, so stateChanged handlers can already read it.
    m_failure = failure;
    apply(event);
}

void UpgradeSession::apply(UpgradeEvent event)
{
    const UpgradeState next = nextUpgradeState(m_state, event, !m_offer.isEmpty());
    // Events that do not apply emit nothing.
    if (next == m_state)
        return;
    m_state = next;
    emit stateChanged(m_state);
}
