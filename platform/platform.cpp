/*
 * Implements the host's operating-system calls twice, once for Windows and once for /proc-based
 * systems, chosen by _WIN32 with identical signatures. The executable path is read once and cached
 * for the process's life. isProgramRunning compares canonical paths against the image of every
 * process it can inspect. Text conversions use the active code page or the current C locale and
 * replace bad input instead of failing.
 */
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>

#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

#if defined(_WIN32)
#  include <windows.h>
#  include <tlhelp32.h>
#else
#  include <unistd.h>
#endif

namespace kovara::platform {

// The path as the operating system gives it now.
QString readExecutablePathNow();

// C++ initialises the function-local static exactly once, even if first calls race, and every
// later call returns that stored value.
QString executablePath()
{
    // Once an installation replaces the program file, the system names the running
    // image "... (deleted)"; the first answer, taken at start-up, stays right.
    static const QString path = readExecutablePathNow();
    return path;
}

#if defined(_WIN32)

QString readExecutablePathNow()
{
    // Grow the buffer until the whole path fits: deep install paths exceed MAX_PATH.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        // When the path does not fit, GetModuleFileNameW truncates it and returns the buffer size.
        // For example, a 300-character path in a 260-slot buffer returns 260, so the buffer grows
        // to 520 and the next call returns 300.
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        // Zero means the call failed, so the caller gets an empty path.
        if (length == 0)
            return QString();
        if (length < buffer.size())
            return QString::fromWCharArray(buffer.data(), int(length));
        buffer.resize(buffer.size() * 2);
    }
}

void debuggerOutput(const char* text)
{
    OutputDebugStringA(text);
}

std::wstring ansiToWide(const std::string& ansi)
{
    if (ansi.empty())
        return std::wstring();
    // A first call with no output buffer returns the wide length needed, and the second call fills
    // a string of exactly that size.
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), wide.data(), length);
    return wide;
}

std::string wideToAnsi(const std::wstring& wide)
{
    if (wide.empty())
        return std::string();
    // This is the same two-pass sizing as in ansiToWide; the null default-character arguments
    // leave the code page's own substitute in place.
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string ansi(size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), ansi.data(), length, nullptr, nullptr);
    return ansi;
}

std::FILE* openFile(const wchar_t* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    // Each mode byte is widened one to one, which holds for ASCII modes such as "rb".
    return _wfopen(path, std::wstring(mode, mode + std::strlen(mode)).c_str());
}

QString shellPluginFileName() { return QStringLiteral("Davrune.dll"); }
QString sevenZipProgramName() { return QStringLiteral("7z.exe"); }
QString upgraderProgramName() { return QStringLiteral("Upgrade.exe"); }

bool isProgramRunning(const QString& programPath)
{
    const QString wanted = QFileInfo(programPath).canonicalFilePath();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    bool running = false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    // The loop ends at the first matching process or at the end of the snapshot.
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !running;
         more = Process32NextW(snapshot, &entry)) {
        // Processes this one may not query are skipped, so they never count as running.
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process)
            continue;
        // 32768 wide characters covers the longest extended-length path Windows allows.
        wchar_t path[32768];
        DWORD size = DWORD(std::size(path));
        // On success, size holds the characters written, without the terminator.
        if (QueryFullProcessImageNameW(process, 0, path, &size))
            running = QFileInfo(QString::fromWCharArray(path, int(size))).canonicalFilePath() == wanted;
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return running;
}

#else

namespace {

// readlink() into a buffer that grows until the target fits.
QString readLink(const QByteArray& link)
{
    std::vector<char> buffer(256);
    for (;;) {
        // readlink neither terminates the text nor reports truncation. A result that fills the
        // buffer may be cut off, so 256 bytes grow to 512 and the call repeats.
        const ssize_t length = ::readlink(link.constData(), buffer.data(), buffer.size());
        if (length < 0)
            return QString();
        if (size_t(length) < buffer.size())
            return QFile::decodeName(QByteArray(buffer.data(), int(length)));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

QString readExecutablePathNow()
{
    return readLink(QByteArrayLiteral("/proc/self/exe"));
}

void debuggerOutput(const char* text)
{
    // Flushing after each line keeps the output in order even if the process dies right after.
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

std::wstring ansiToWide(const std::string& ansi)
{
    std::wstring wide;
    std::mbstate_t state{};
    const char* next = ansi.data();
    size_t left = ansi.size();
    while (left > 0) {
        wchar_t character = 0;
        const size_t used = std::mbrtowc(&character, next, left, &state);
        if (used == size_t(-1) || used == size_t(-2)) {
            // Invalid or cut-off sequence: one replacement character per bad byte.
            wide.push_back(L'\xFFFD');
            state = std::mbstate_t{};
            ++next;
            --left;
            continue;
        }
        // mbrtowc returns 0 for a NUL character, which still takes one byte.
        const size_t step = used == 0 ? 1 : used;  // an embedded NUL is kept
        wide.push_back(character);
        next += step;
        left -= step;
    }
    return wide;
}

std::string wideToAnsi(const std::wstring& wide)
{
    std::string ansi;
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (const wchar_t character : wide) {
        // A return of -1 means the character has no form in the locale's charset.
        const size_t length = std::wcrtomb(buffer, character, &state);
        if (length == size_t(-1)) {
            ansi.push_back('?');
            state = std::mbstate_t{};
            continue;
        }
        ansi.append(buffer, length);
    }
    return ansi;
}

std::FILE* openFile(const wchar_t* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    // File names are UTF-8 here whatever the locale (as Qt treats them); the
    // locale's charset would turn every character it lacks into "?".
    return std::fopen(QString::fromWCharArray(path).toUtf8().constData(), mode);
}

QString shellPluginFileName() { return QStringLiteral("libDavrune.so"); }
QString sevenZipProgramName() { return QStringLiteral("7z"); }
QString upgraderProgramName() { return QStringLiteral("Upgrade"); }

bool isProgramRunning(const QString& programPath)
{
    const QString wanted = QFileInfo(programPath).canonicalFilePath();
    if (wanted.isEmpty())
        return false;
    // Entries such as "self" or "sys" are not numeric and are skipped below.
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool isPid = false;
        pid.toLongLong(&isPid);
        if (!isPid)
            continue;
        // Unreadable links, such as those of other users' processes, come back empty and are
        // skipped. An image named "... (deleted)" has no canonical path, so it never matches.
        const QString exe = readLink(QFile::encodeName(QStringLiteral("/proc/%1/exe").arg(pid)));
        if (!exe.isEmpty() && QFileInfo(exe).canonicalFilePath() == wanted)
            return true;
    }
    return false;
}

#endif

}  // namespace kovara::platform
