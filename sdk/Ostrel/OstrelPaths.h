#pragma once

#include "OstrelGlobal.h"

#include <QString>

// The suite's plugin directory, relative to the application directory and ending
// with a path separator ("Solutions/"): callers append file names to it directly.
OSTREL_EXPORT QString QGetSolutionsDirPath();
