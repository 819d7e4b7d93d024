#include "DavrunePlugin.h"

#include "ShellWindow.h"

#include <QApplication>

int DavrunePlugin::RunShell(const std::string& applicationName)
{
    ShellWindow window(QString::fromStdString(applicationName));
    window.show();
    QApplication::exec();
    return window.exitAction();
}
