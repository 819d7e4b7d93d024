#include "host/InstallRecovery.h"

#include "host/upgrade/CopyDir.h"
#include "install/FileCopy.h"
#include "install/InstallNotice.h"
#include "install/TreeInstaller.h"
#include <KovaraAC/AppFolder.h>

#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

namespace kovara::host {

namespace {

using kovara::install::RecoveryOutcome;

// How long a start waits for an installation another process (the upgrader) is
// running right now: loading the main form meanwhile would load half-installed files.
constexpr int kWaitForInstallerMs = 120000;

RecoveryOutcome recover(const QString& sourceDir, const QString& targetDir, const QString& workDir,
                        QStringList& setAside)
{
    kovara::install::TreeInstaller installer(sourceDir, targetDir, workDir);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (!kovara::install::TreeInstaller::hasUnfinished(workDir))
            return RecoveryOutcome::NothingToDo;
        const RecoveryOutcome outcome = installer.recoverUnfinished();
        if (outcome == RecoveryOutcome::SetAside)
            setAside << installer.setAsidePath();
        if (outcome != RecoveryOutcome::Busy || waited.elapsed() > kWaitForInstallerMs)
            return outcome;
        QThread::msleep(250);
    }
}

}  // namespace

bool RecoverInterruptedInstallations(const QString& appDir)
{
    const QString tmpDir = kovara::appfolder::tmpDir(appDir);
    const QString upgraderDir = kovara::appfolder::upgraderDir(appDir);
    QStringList setAside;
    const RecoveryOutcome engineInstall = recover(kovara::appfolder::packetDir(appDir), appDir, tmpDir, setAside);
    // An installation that was complete when it was cut short needs only what its
    // engine would have done next: the packet goes, so it is not offered again.
    if (engineInstall == RecoveryOutcome::Completed)
        kovara::install::removeTreeNoFollow(tmpDir);
    const RecoveryOutcome outcomes[] = {
        engineInstall,
        recover(kovara::appfolder::packetUpgraderDir(appDir), upgraderDir, kovara::upgrade::installWorkDirFor(upgraderDir),
                setAside),
    };
    bool complete = true;
    bool rolledBack = false;
    for (const RecoveryOutcome outcome : outcomes) {
        complete = complete && outcome != RecoveryOutcome::Incomplete;
        rolledBack = rolledBack || outcome == RecoveryOutcome::RolledBack;
    }
    if (!complete)
        kovara::install::postInstallNotice(appDir, kovara::install::InstallNotice::RollbackIncomplete);
    else if (!setAside.isEmpty())
        kovara::install::postInstallNotice(appDir, kovara::install::InstallNotice::JournalSetAside,
                                           setAside.join(QStringLiteral(", ")));
    else if (rolledBack)
        kovara::install::postInstallNotice(appDir, kovara::install::InstallNotice::RolledBack);
    return complete;
}

}  // namespace kovara::host
