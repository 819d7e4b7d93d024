#include "suite/Davrune/DavrunePlugin.h"

#include "suite/Davrune/ShellWindow.h"
#include "suite/Davrune/Translations.h"

#include <Ostrel/OstrelPaths.h>
#include <Ostrel/QSystem.h>

#include <QApplication>
#include <QDir>

int DavrunePlugin::RunShell(const std::string& applicationName)
{
    // Installed before any page exists, so every page is built in the operator's language.
    const QString appDir = QCoreApplication::applicationDirPath();
    const Translations translations(appDir + QStringLiteral("/translations"),
                                    QSystem::GetInstance()->GetLanguage());
    ShellWindow window(QString::fromStdString(applicationName));
    window.LoadClientPlugins(
        QDir(appDir).filePath(QGetSolutionsDirPath()));
    window.show();
    QApplication::exec();
    const int action = window.exitAction();
    // Every plugin's DestroyUI runs while its code is still loaded.
    window.UnloadClientPlugins();
    return action;
}
