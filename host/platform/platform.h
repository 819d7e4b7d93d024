#pragma once

#include <QString>

// Every operating-system specific call of the host and its helper programs lives here.
namespace kovara::platform {

// Full path of the running executable, however long (no fixed-size buffer).
QString executablePath();

// Writes a line where a debugger would show it: OutputDebugString on Windows, stderr elsewhere.
void debuggerOutput(const char* text);

// File names of the programs and plugins the host starts or loads.
QString shellPluginFileName();   // the main-form plugin: "Davrune.dll" / "libDavrune.so"
QString sevenZipProgramName();   // "7z.exe" / "7z"
QString upgraderProgramName();   // "Upgrade.exe" / "Upgrade"

// True while some process runs the executable at programPath.
bool isProgramRunning(const QString& programPath);

}  // namespace kovara::platform
