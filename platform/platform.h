#pragma once

#include <QString>

#include <cstdio>
#include <string>

// Every operating-system specific call of the host and its helper programs lives here.
namespace kovara::platform {

// Full path of the running executable, however long (no fixed-size buffer). Taken
// at the first call, which main makes at start-up, and kept: it still names the
// program file after an installation has replaced the running image.
QString executablePath();

// Writes a line where a debugger would show it: OutputDebugString on Windows, stderr elsewhere.
void debuggerOutput(const char* text);

// File names of the programs and plugins the host starts or loads.
QString shellPluginFileName();   // the main-form plugin: "Davrune.dll" / "libDavrune.so"
QString sevenZipProgramName();   // "7z.exe" / "7z"
QString upgraderProgramName();   // "Upgrade.exe" / "Upgrade"

// True while some process runs the executable at programPath.
bool isProgramRunning(const QString& programPath);

// Conversions between the "ANSI" code page and wide text: the active code page on
// Windows, the locale's character set (LC_CTYPE) elsewhere. Characters the code page
// lacks become "?"; bytes that are not valid in it become U+FFFD.
std::wstring ansiToWide(const std::string& ansi);
std::string wideToAnsi(const std::wstring& wide);

// fopen() for a wide path: _wfopen on Windows, the path in UTF-8 elsewhere (file
// names are UTF-8 there whatever the locale).
std::FILE* openFile(const wchar_t* path, const char* mode);

}  // namespace kovara::platform
