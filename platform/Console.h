#pragma once

#include <QString>

namespace kovara::platform {

// Reads one line from standard input (without its line end); when standard input
// is a terminal, what is typed is not shown (a password). False at the end of
// input before any character.
bool readSecretLine(QString* line);

}  // namespace kovara::platform
