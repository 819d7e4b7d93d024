#include "host/ExitAction.h"

#include "host/ShellLoader.h"
#include "host/ShellPlugin.h"
#include "host/upgrade/CopyDir.h"
#include <KovaraAC/Upgrade.h>
#include <KovaraAC/AppFolder.h>
#include "platform/platform.h"

#include <LXPluginAPI/IWidget.h>

#include <QCoreApplication>
#include <QPluginLoader>
#include <QProcess>
#include <QStringList>

namespace kovara::host {

namespace {

void restartHost()
{
    // The outcome is deliberately not checked: the host ends either way.
    QProcess::startDetached(kovara::platform::executablePath(), QStringList());
}

void handOverToUpgrader()
{
    ShellLoader::current()->unload();
    const QString appDir = kovara::appfolder::applicationDir();
    // A package may bring a newer upgrader; put it in place before starting it.
    kovara::upgrade::CopyDirectory(kovara::appfolder::packetUpgraderDir(appDir),
                                   kovara::appfolder::upgraderDir(appDir));
    CUpgrade::startUpgrade(QString());
}

}  // namespace

int ActOnExitAction(int answer)
{
    namespace Action = LXPluginAPI::ShellExitAction;
    if (answer == Action::Reload) {
        ShellLoader::current()->unload();
        answer = LoadShellPlugin();
    }
    if (answer == Action::Restart)
        restartHost();
    else if (answer == Action::Upgrade)
        handOverToUpgrader();
    return answer;
}

}  // namespace kovara::host
