#pragma once

#include <KovaraAC/AppFolder.h>

#include <QString>

// The host's readable log, as the main window names it to the operator: warnings and
// errors of the whole process, and what the upgrade tells (why a check or a download
// failed, what was offered and installed), one UTF-8 line each. The host writes it from
// its first moment; when it grows past its bound the older half is kept beside it with
// the suffix ".1".
namespace kovara::host {

inline QString hostLogFile(const QString& appDir)
{
    return kovara::appfolder::hostLogFile(appDir);
}

}  // namespace kovara::host
