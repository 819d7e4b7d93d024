#pragma once

// Internal to the engine. Its fixed log lines go through Qt's message logger at debug
// level without file, line or function context, in the debug stream's form. What the
// operator reads (why a check or a download failed, what was offered) goes to the
// category "kovara.upgrade" in plain words, which the host's log file keeps.

#include <KovaraAC/UpgradeReport.h>

#include <QDebug>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcUpgrade)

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

// The reason in a few English words, for the log.
const char* failureReasonText(UpgradeFailureReason reason);

// One line for the log: the reason, the module, the detail and the code.
QString describeFailure(const UpgradeFailure& failure);

}  // namespace kovara::upgrade
