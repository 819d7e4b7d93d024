#pragma once

#include "host/upgrade/release/ReleaseDocument.h"

#include <KovaraAC/ModuleVersion.h>
#include <KovaraAC/UpgradeReport.h>

#include <QDateTime>
#include <QString>

namespace kovara::upgrade {

class ReleaseKeys;

// What a signed release is held against besides its signature.
struct ReleaseRules
{
    QString channel;            // the deployment's release channel
    QDateTime now;              // UTC
    qint64 installedReleaseDate = 0;
    bool hasInstalled = false;  // false: the module is not installed, any date will do
};

// The checks that need no package: the element's "Release" is signed by one of the
// keys, names the element's id, version, release date and checksum, is for the
// configured channel, has not expired, and is later than the installed module. Empty
// when it may be taken (document then holds what was signed), else the reason, in a
// few words for the log line; reason, when given, receives it as a value.
QString checkSignedRelease(const ModuleVersion& element, const ReleaseKeys& keys, const ReleaseRules& rules,
                           ReleaseDocument& document, UpgradeFailureReason* reason = nullptr);

// The checks of the downloaded package against what was signed; empty when it matches.
QString checkSignedPackage(const ReleaseDocument& document, qint64 packageBytes, const QString& packageSha256,
                           UpgradeFailureReason* reason = nullptr);

// The deployment's release channel: [Upgrade] Channel in Conf/Settings.ini below
// appDir, "stable" when unset or empty.
QString configuredReleaseChannel(const QString& appDir);

}  // namespace kovara::upgrade
