#include "suite/Upgrade/Installer.h"

#include "install/FileCopy.h"
#include "install/InstallNotice.h"
#include "install/TreeInstaller.h"
#include "platform/platform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <utility>

namespace {

// How long the upgrader waits for the host that started it to end.
constexpr int kHostExitWaitMs = 30000;

QString hostDirOf(const QString& hostPath)
{
    return QFileInfo(hostPath).absolutePath();
}

// True when inner is dir itself or lies below it.
bool isSameOrInside(const QString& inner, const QString& dir)
{
    const QString a = QDir::cleanPath(QFileInfo(inner).absoluteFilePath());
    const QString b = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    return a == b || a.startsWith(b.endsWith(QLatin1Char('/')) ? b : b + QLatin1Char('/'));
}

}  // namespace

Installer::Installer(QString tmpDir, QString hostPath, LogSink log)
    : m_tmpDir(std::move(tmpDir))
    , m_hostPath(std::move(hostPath))
    , m_log(std::move(log))
{
}

bool Installer::validate(QString& error) const
{
    const QFileInfo host(m_hostPath);
    if (m_hostPath.isEmpty() || !host.isFile() || !host.isExecutable()) {
        error = QStringLiteral("the host program \"%1\" does not exist or cannot be run").arg(m_hostPath);
        return false;
    }
    if (m_tmpDir.isEmpty() || !QFileInfo(m_tmpDir).isDir()) {
        error = QStringLiteral("the temporary directory \"%1\" does not exist").arg(m_tmpDir);
        return false;
    }
    // The temporary directory is removed at the end: it must never hold the installation.
    if (isSameOrInside(hostDirOf(m_hostPath), m_tmpDir) || QDir(m_tmpDir).isRoot()) {
        error = QStringLiteral("the temporary directory \"%1\" contains the installation").arg(m_tmpDir);
        return false;
    }
    if (!QFileInfo(m_tmpDir + QStringLiteral("/Packet")).isDir()) {
        error = QStringLiteral("\"%1\" holds no Packet directory to install").arg(m_tmpDir);
        return false;
    }
    return true;
}

bool Installer::waitForHostExit(int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    while (kovara::platform::isProgramRunning(m_hostPath)) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

bool Installer::install()
{
    const QString appDir = hostDirOf(m_hostPath);
    kovara::install::TreeInstaller installer(m_tmpDir + QStringLiteral("/Packet"), appDir, m_tmpDir);
    installer.setLog(m_log);
    // install() first undoes an installation that was cut short, then installs all or nothing.
    const kovara::install::InstallOutcome outcome = installer.install();
    // A journal it could not use was set aside, untouched: the operator learns where.
    if (!installer.setAsidePath().isEmpty())
        kovara::install::postInstallNotice(appDir, kovara::install::InstallNotice::JournalSetAside,
                                           installer.setAsidePath());
    if (outcome != kovara::install::InstallOutcome::Installed) {
        // Keep the packet so the installation can be tried again.
        m_log(QStringLiteral("installation failed; %1 is kept").arg(m_tmpDir));
        kovara::install::postInstallNotice(appDir, kovara::install::InstallNotice::UpgradeFailed);
        return false;
    }
    if (!kovara::install::removeTreeNoFollow(m_tmpDir))
        m_log(QStringLiteral("could not remove %1").arg(m_tmpDir));
    else
        m_log(QStringLiteral("removed %1").arg(m_tmpDir));
    return true;
}

bool Installer::restartHost() const
{
    const bool started = QProcess::startDetached(m_hostPath, QStringList(), hostDirOf(m_hostPath));
    m_log(started ? QStringLiteral("started %1").arg(m_hostPath)
                  : QStringLiteral("could not start %1").arg(m_hostPath));
    return started;
}

int runUpgrader(const QStringList& arguments, const Installer::LogSink& log)
{
    if (arguments.size() != 2) {
        log(QStringLiteral("usage: Upgrade <tmpDir> <hostPath>"));
        return kUpgraderBadArguments;
    }
    Installer installer(arguments.at(0), arguments.at(1), log);
    QString error;
    if (!installer.validate(error)) {
        log(QStringLiteral("nothing installed: %1").arg(error));
        return kUpgraderBadArguments;
    }
    log(QStringLiteral("installing %1 for %2").arg(arguments.at(0), arguments.at(1)));
    if (!installer.waitForHostExit(kHostExitWaitMs)) {
        log(QStringLiteral("nothing installed: the host is still running"));
        return kUpgraderHostStillRunning;
    }
    const bool installed = installer.install();
    // Start the host in any case, so the operator is never left without a client.
    const bool restarted = installer.restartHost();
    return installed && restarted ? kUpgraderDone : kUpgraderFailed;
}
