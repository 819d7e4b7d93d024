#include "host/InstallRecovery.h"

#include "host/upgrade/CopyDir.h"
#include "install/InstallNotice.h"
#include "install/TreeInstaller.h"

#include <QDir>

namespace kovara::host {

namespace {

using kovara::install::RecoveryOutcome;

RecoveryOutcome recover(const QString& sourceDir, const QString& targetDir, const QString& workDir)
{
    if (!kovara::install::TreeInstaller::hasUnfinished(workDir))
        return RecoveryOutcome::NothingToDo;
    kovara::install::TreeInstaller installer(sourceDir, targetDir, workDir);
    return installer.recoverUnfinished();
}

}  // namespace

bool RecoverInterruptedInstallations(const QString& appDir)
{
    const QString tmpDir = appDir + QStringLiteral("/Tmp");
    const QString upgraderDir = appDir + QStringLiteral("/Upgrade");
    const RecoveryOutcome outcomes[] = {
        recover(tmpDir + QStringLiteral("/Packet"), appDir, tmpDir),
        recover(tmpDir + QStringLiteral("/Packet/Upgrade"), upgraderDir, kovara::upgrade::installWorkDirFor(upgraderDir)),
    };
    bool complete = true;
    bool rolledBack = false;
    for (const RecoveryOutcome outcome : outcomes) {
        complete = complete && outcome != RecoveryOutcome::Incomplete;
        rolledBack = rolledBack || outcome == RecoveryOutcome::RolledBack;
    }
    if (!complete)
        kovara::install::postInstallNotice(appDir, kovara::install::InstallNotice::RollbackIncomplete);
    else if (rolledBack)
        kovara::install::postInstallNotice(appDir, kovara::install::InstallNotice::RolledBack);
    return complete;
}

}  // namespace kovara::host
