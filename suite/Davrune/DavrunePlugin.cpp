#include "DavrunePlugin.h"

#include "ShellWindow.h"

#include <Ostrel/OstrelPaths.h>

#include <QApplication>
#include <QDir>

int DavrunePlugin::RunShell(const std::string& applicationName)
{
    ShellWindow window(QString::fromStdString(applicationName));
    window.LoadClientPlugins(
        QDir(QCoreApplication::applicationDirPath()).filePath(QGetSolutionsDirPath()));
    window.show();
    QApplication::exec();
    const int action = window.exitAction();
    // Every plugin's DestroyUI runs while its code is still loaded.
    window.UnloadClientPlugins();
    return action;
}
