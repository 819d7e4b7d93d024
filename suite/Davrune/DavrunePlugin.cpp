#include "suite/Davrune/DavrunePlugin.h"

#include "suite/Davrune/ShellWindow.h"
#include "suite/Davrune/ShownReport.h"
#include "suite/Davrune/Translations.h"
#include "suite/Davrune/UpgradeStartupCheck.h"

#include "install/InstallNotice.h"

#include <LXGui/LXMessageNotify.h>
#include <LXGui/LXSingleton.h>
#include <KovaraAC/AppFolder.h>
#include <KovaraAC/Upgrade.h>
#include <Ostrel/OstrelPaths.h>
#include <Ostrel/QSystem.h>

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace {

QString noticeText(kovara::install::InstallNotice notice, const QString& detail)
{
    using kovara::install::InstallNotice;
    switch (notice) {
    case InstallNotice::RolledBack:
        return QCoreApplication::translate("InstallNotice",
                                           "The last upgrade was interrupted; the previous version has been restored.");
    case InstallNotice::RollbackIncomplete:
        return QCoreApplication::translate(
            "InstallNotice",
            "The last upgrade was interrupted and could not be undone completely; see the log for what is left.");
    case InstallNotice::UpgradeFailed:
        return QCoreApplication::translate(
            "InstallNotice", "The last upgrade could not be installed; the previous version is still in use.");
    case InstallNotice::JournalSetAside:
        return QCoreApplication::translate(
                   "InstallNotice",
                   "An interrupted upgrade left a journal that could not be used. Nothing was undone; the journal and the backup of the replaced files were kept in %1. Check the client, then delete that folder.")
            .arg(QDir::toNativeSeparators(detail));
    case InstallNotice::Upgraded: {
        QStringList modules;
        for (const kovara::install::UpgradedModule& module : kovara::install::parseUpgradedModules(detail))
            modules << QStringLiteral("%1 %2").arg(module.name, module.version).trimmed();
        return QCoreApplication::translate("InstallNotice", "The upgrade is installed: %1.")
            .arg(QLocale().createSeparatedList(modules));
    }
    case InstallNotice::None:
        break;
    }
    return QString();
}

}  // namespace

int DavrunePlugin::RunShell(const std::string& applicationName)
{
    // Installed before any page exists, so every page is built in the operator's language.
    const QString appDir = kovara::appfolder::applicationDir();
    const Translations translations(kovara::appfolder::translationsDir(appDir),
                                    QSystem::GetInstance()->GetLanguage());
    ShellWindow window(QString::fromStdString(applicationName));
    if (ShownReport::IsWanted())
        new ShownReport(&window);
    window.LoadClientPlugins(
        QDir(appDir).filePath(QGetSolutionsDirPath()));
    window.show();
    // What became of the last upgrade (undone at start-up, or refused by the upgrader) is told once.
    QString noticeDetail;
    const kovara::install::InstallNotice lastNotice = kovara::install::takeInstallNotice(appDir, &noticeDetail);
    const QString notice = noticeText(lastNotice, noticeDetail);
    // What an upgrade brought passes by and stays in the status bar (a passing notice
    // is easily missed while the window builds); an upgrade that failed or was undone
    // stays on screen until the operator has read it.
    const bool upgraded = lastNotice == kovara::install::InstallNotice::Upgraded;
    if (upgraded) {
        LXSingleton<LXMessageNotify>::Instance().AddTextNotification(notice);
        window.statusBar()->showMessage(notice);
    } else if (!notice.isEmpty()) {
        LXSingleton<LXMessageNotify>::Instance().AddErrorNotification(notice, QStringLiteral("upgrade"));
    }
    const QString unattendedRecord = qEnvironmentVariable("KOVARA_UNATTENDED_UPGRADE");
    if (!unattendedRecord.isEmpty())
        QTimer::singleShot(0, &window, [&] {
            window.RunUnattendedUpgrade(unattendedRecord, notice, !notice.isEmpty() && !upgraded);
        });
    std::unique_ptr<UpgradeStartupCheck> upgradeCheck;
    if (UpgradeStartupCheck::IsWanted(QSystem::GetInstance()->SettingsFilePath())) {
        upgradeCheck = std::make_unique<UpgradeStartupCheck>(appDir, std::make_unique<CUpgrade>());
        upgradeCheck->Start();
    }
    QApplication::exec();
    const int action = window.exitAction();
    // Every plugin's DestroyUI runs while its code is still loaded.
    window.UnloadClientPlugins();
    return action;
}
