#pragma once

// The commands of kovara-schemes, one function each: args are what follows the
// command's name; the result is the exit code (SchemesTool.h).
#include "tools/schemes/SchemesTool.h"

namespace kovara::schemes_tool {

int RunExport(Tool& tool, const QStringList& args);
int RunImport(Tool& tool, const QStringList& args);
int RunMigrate(Tool& tool, const QStringList& args);
int RunHistory(Tool& tool, const QStringList& args);
int RunPassword(Tool& tool, const QStringList& args);
int RunArmedAt(Tool& tool, const QStringList& args);
// holidays import FILE.ics ..., holidays list.
int RunHolidays(Tool& tool, const QStringList& args);

}  // namespace kovara::schemes_tool
