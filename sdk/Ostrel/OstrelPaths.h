#pragma once

#include "OstrelGlobal.h"

#include <QString>

// The suite's plugin directory, relative to the application directory and ending
// with a path separator ("Solutions/"): callers append file names to it directly.
OSTREL_EXPORT QString QGetSolutionsDirPath();

// The database directory, absolute and ending with "/": the environment variable
// KOVARA_DATA_DIR when set (a relative value is taken from the application
// directory), else "<application directory>/Database/". The directory is created
// when missing; the path is returned even when that fails, so the caller's open
// reports the failure.
OSTREL_EXPORT QString QGetDatabaseDirPath();
// The same for the client installed in applicationDir (for tools that work on
// another folder's client).
OSTREL_EXPORT QString QGetDatabaseDirPath(const QString& applicationDir);

// The absolute, cleaned path of fileName inside directory. A relative directory
// is taken from the application directory; an absolute fileName is returned
// cleaned, whatever directory says.
OSTREL_EXPORT QString QGetAbsolutePath(const QString& fileName, const QString& directory);
