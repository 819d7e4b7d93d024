/*
 * Reads one line from standard input with echo turned off while reading when the input is a
 * terminal or console, then restores the saved mode.
 */
#include "platform/Console.h"

#include <cstdio>
#include <string>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <termios.h>
#  include <unistd.h>
#endif

namespace kovara::platform {

bool readSecretLine(QString* line)
{
#if defined(_WIN32)
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // The mode is changed only for a console; piped or redirected input is read unchanged.
    const bool console = GetConsoleMode(input, &mode) != 0;
    if (console)
        SetConsoleMode(input, mode & ~DWORD(ENABLE_ECHO_INPUT));
#else
    termios saved{};
    const bool console = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (console) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also discards input typed before the change.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
#endif
    std::string text;
    int c = 0;
    bool any = false;
    while ((c = std::getchar()) != EOF) {
        // Set by the first character read, so a lone line end returns true with an empty line.
        any = true;
        if (c == '\n')
            break;
        text.push_back(char(c));
    }
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
#if defined(_WIN32)
    if (console)
        SetConsoleMode(input, mode);
#else
    if (console) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The Enter key was not echoed, so a newline on stderr moves later output to the next
        // line.
        std::fputc('\n', stderr);
    }
#endif
    *line = QString::fromStdString(text);
    return any;
}

}  // namespace kovara::platform
