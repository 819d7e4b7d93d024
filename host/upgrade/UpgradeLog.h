#pragma once

// Internal to the engine: its log lines go through Qt's message logger at debug
// level without file, line or function context, in the debug stream's form.

#include <QDebug>

namespace kovara::upgrade {

inline QDebug debugLog()
{
    return QMessageLogger().debug();
}

// Logs failureMessage when ok is false; gives ok. Chained with && it keeps a
// sequence of steps in order and stops at the first failure.
inline bool loggedUnless(bool ok, const char* failureMessage)
{
    if (!ok)
        debugLog() << failureMessage;
    return ok;
}

}  // namespace kovara::upgrade
