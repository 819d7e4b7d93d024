/*
 * Decides whether a module from the version reply may be taken under its signed release document,
 * and whether a downloaded package matches that document. checkSignedRelease runs before any
 * download and returns the verified ReleaseDocument, which checkSignedPackage later compares with
 * the package's byte count and checksum. Both return empty text to accept and a short log text
 * otherwise, and set the optional reason through refused. configuredReleaseChannel supplies the
 * channel that ReleaseRules are held to.
 */
#include "host/upgrade/release/ReleaseCheck.h"

#include "host/upgrade/release/ReleaseKeys.h"
#include <KovaraAC/AppFolder.h>

#include <QSettings>

namespace kovara::upgrade {

namespace {

// The words for the log and the value for the operator, set together.
QString refused(UpgradeFailureReason* out, UpgradeFailureReason reason, const QString& words)
{
    if (out)
        *out = reason;
    return words;
}

}  // namespace

QString checkSignedRelease(const ModuleVersion& element, const ReleaseKeys& keys, const ReleaseRules& rules,
                           ReleaseDocument& document, UpgradeFailureReason* reason)
{
    using R = UpgradeFailureReason;
    // Reset first, so a caller's reason ends as None whenever the text comes back empty.
    if (reason)
        *reason = R::None;
    if (element.strRelease.isEmpty() || element.strSignature.isEmpty())
        return refused(reason, R::ReleaseNotSigned, QStringLiteral("no signed release document"));
    // The signature is verified over the UTF-8 bytes of the text as sent, and only a verified text
    // is parsed.
    const QByteArray text = element.strRelease.toUtf8();
    const ReleaseKeys::Verdict verdict = keys.verify(text, element.strSignature);
    // A missing signature or key counts as unsigned; every other verdict that is not Valid counts
    // as an invalid signature.
    if (verdict != ReleaseKeys::Verdict::Valid)
        return refused(reason, verdict == ReleaseKeys::Verdict::Missing ? R::ReleaseNotSigned : R::SignatureInvalid,
                       QString::fromLatin1(ReleaseKeys::describe(verdict)));
    ReleaseDocument signedRelease;
    if (!parseReleaseDocument(text, signedRelease))
        return refused(reason, R::ReleaseMismatch, QStringLiteral("release document is malformed"));
    if (signedRelease.id != element.strID)
        return refused(reason, R::ReleaseMismatch, QStringLiteral("release document is for another module"));
    if (signedRelease.version != element.strVersion)
        return refused(reason, R::ReleaseMismatch, QStringLiteral("release document names another version"));
    if (signedRelease.releaseDate != element.releaseDate)
        return refused(reason, R::ReleaseMismatch, QStringLiteral("release document names another release date"));
    // Both sides are lower-case hex by now, so an exact comparison is enough.
    if (signedRelease.sha256 != element.strSha256)
        return refused(reason, R::ReleaseMismatch, QStringLiteral("release document names another Sha256"));
    if (signedRelease.channel != rules.channel)
        return refused(reason, R::ReleaseWrongChannel,
                       QStringLiteral("release is for channel \"%1\", not \"%2\"").arg(signedRelease.channel, rules.channel));
    // Expiry includes the instant itself: now equal to expires is already refused.
    if (rules.now >= signedRelease.expires)
        return refused(reason, R::ReleaseExpired,
                       QStringLiteral("release expired at %1").arg(releaseTimeText(signedRelease.expires)));
    // The release must be strictly later, so a release date equal to the installed one is refused;
    // the check is skipped when nothing is installed.
    if (rules.hasInstalled && signedRelease.releaseDate <= rules.installedReleaseDate)
        return refused(reason, R::ReleaseNotNewer, QStringLiteral("release date %1 is not later than the installed %2")
                                                      .arg(signedRelease.releaseDate)
                                                      .arg(rules.installedReleaseDate));
    // document is written only here, so every refusal leaves the caller's document as it was.
    document = signedRelease;
    return QString();
}

QString checkSignedPackage(const ReleaseDocument& document, qint64 packageBytes, const QString& packageSha256,
                           UpgradeFailureReason* reason)
{
    if (reason)
        *reason = UpgradeFailureReason::None;
    // The size must match to the byte.
    if (packageBytes != document.size)
        return refused(reason, UpgradeFailureReason::PackageSizeMismatch,
                       QStringLiteral("package has %1 bytes, the release %2").arg(packageBytes).arg(document.size));
    // An exact comparison, so packageSha256 must be in lower-case hex like the signed value.
    if (packageSha256 != document.sha256)
        return refused(reason, UpgradeFailureReason::ChecksumMismatch,
                       QStringLiteral("package does not match the signed Sha256"));
    return QString();
}

QString configuredReleaseChannel(const QString& appDir)
{
    const QSettings settings(kovara::appfolder::settingsFile(appDir), QSettings::IniFormat);
    // Trimmed before the empty test, so a value of spaces only also gives "stable".
    const QString channel = settings.value(QStringLiteral("Upgrade/Channel")).toString().trimmed();
    return channel.isEmpty() ? QStringLiteral("stable") : channel;
}

}  // namespace kovara::upgrade
