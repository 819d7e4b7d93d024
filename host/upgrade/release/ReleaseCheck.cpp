#include "host/upgrade/release/ReleaseCheck.h"

#include "host/upgrade/release/ReleaseKeys.h"

#include <QSettings>

namespace kovara::upgrade {

QString checkSignedRelease(const ModuleVersion& element, const ReleaseKeys& keys, const ReleaseRules& rules,
                           ReleaseDocument& document)
{
    if (element.strRelease.isEmpty() || element.strSignature.isEmpty())
        return QStringLiteral("no signed release document");
    const QByteArray text = element.strRelease.toUtf8();
    const ReleaseKeys::Verdict verdict = keys.verify(text, element.strSignature);
    if (verdict != ReleaseKeys::Verdict::Valid)
        return QString::fromLatin1(ReleaseKeys::describe(verdict));
    ReleaseDocument signedRelease;
    if (!parseReleaseDocument(text, signedRelease))
        return QStringLiteral("release document is malformed");
    if (signedRelease.id != element.strID)
        return QStringLiteral("release document is for another module");
    if (signedRelease.version != element.strVersion)
        return QStringLiteral("release document names another version");
    if (signedRelease.releaseDate != element.releaseDate)
        return QStringLiteral("release document names another release date");
    if (signedRelease.sha256 != element.strSha256)
        return QStringLiteral("release document names another Sha256");
    if (signedRelease.channel != rules.channel)
        return QStringLiteral("release is for channel \"%1\", not \"%2\"").arg(signedRelease.channel, rules.channel);
    if (rules.now >= signedRelease.expires)
        return QStringLiteral("release expired at %1").arg(releaseTimeText(signedRelease.expires));
    if (rules.hasInstalled && signedRelease.releaseDate <= rules.installedReleaseDate)
        return QStringLiteral("release date %1 is not later than the installed %2")
            .arg(signedRelease.releaseDate)
            .arg(rules.installedReleaseDate);
    document = signedRelease;
    return QString();
}

QString checkSignedPackage(const ReleaseDocument& document, qint64 packageBytes, const QString& packageSha256)
{
    if (packageBytes != document.size)
        return QStringLiteral("package has %1 bytes, the release %2").arg(packageBytes).arg(document.size);
    if (packageSha256 != document.sha256)
        return QStringLiteral("package does not match the signed Sha256");
    return QString();
}

QString configuredReleaseChannel(const QString& appDir)
{
    const QSettings settings(appDir + QStringLiteral("/Conf/Settings.ini"), QSettings::IniFormat);
    const QString channel = settings.value(QStringLiteral("Upgrade/Channel")).toString().trimmed();
    return channel.isEmpty() ? QStringLiteral("stable") : channel;
}

}  // namespace kovara::upgrade
