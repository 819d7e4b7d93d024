/*
 * Builds the plugin directory path and prepends it to PATH, so that libraries are looked up there
 * first.
 */
#include "host/LibrarySearchPath.h"

#include <Ostrel/OstrelPaths.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>

namespace kovara::host {

QString solutionsDir()
{
    return QCoreApplication::applicationDirPath() + QDir::separator() + QGetSolutionsDirPath();
}

bool SetLibrarySearchPath()
{
    QByteArray value = solutionsDir().toLocal8Bit();
    // The separator is ';' and the value is written in the local 8-bit encoding.
    value += ';';
    value += qgetenv("PATH");
    return qputenv("PATH", value);
}

}  // namespace kovara::host
