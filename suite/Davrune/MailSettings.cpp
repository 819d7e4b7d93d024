/*
 * Reads and writes the mail settings kept under the Mail group of an INI file, with the password
 * in a SecretStore rooted at that file's folder. Load accepts missing or malformed values and
 * falls back to a port derived from the security mode. Save rewrites only the mail keys, then
 * writes or removes the stored password. The static checks cover addresses, server names and
 * recipient lists.
 */
#include "suite/Davrune/MailSettings.h"

#include "suite/Ostrel/IniFile.h"
#include "suite/Ostrel/SecretStore.h"

#include <KovaraAC/AppFolder.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace {

const char kEnabledKey[] = "Mail/Enabled";
const char kEntriesKey[] = "Mail/Entries";
const char kServerKey[] = "Mail/Server";
const char kPortKey[] = "Mail/Port";
const char kSecurityKey[] = "Mail/Security";
const char kOldTlsKey[] = "Mail/Tls";  // before Security: true meant STARTTLS
const char kSenderKey[] = "Mail/Sender";
const char kAccountKey[] = "Mail/Account";
const char kRememberKey[] = "Mail/RememberPassword";

struct SecurityName
{
    MailSettings::Security security;
    const char* name;
};
// Maps each security mode to the name stored under Mail/Security; Load and Save both use it, one
// in each direction.
const SecurityName kSecurityNames[] = {
    {MailSettings::Security::StartTls, "starttls"},
    {MailSettings::Security::Tls, "tls"},
    {MailSettings::Security::None, "none"},
};

// QSettings hands back a single entry as a plain string: accept both forms.
QStringList ReadList(const QSettings& settings, const char* key)
{
    const QVariant value = settings.value(QLatin1String(key));
    if (value.type() == QVariant::StringList)
        return value.toStringList();
    // For example, "a@x; b@y" stored as one string gives two entries.
    return MailSettings::SplitRecipients(value.toString());
}

MailSettings::Security ReadSecurity(const QSettings& settings)
{
    // The name is matched after trimming and lower-casing, so "TLS" reads as tls.
    const QString name = settings.value(QLatin1String(kSecurityKey)).toString().trimmed().toLower();
    for (const SecurityName& known : kSecurityNames) {
        if (name == QLatin1String(known.name))
            return known.security;
    }
    // With no known name, the old key decides: only an explicit false there means no encryption,
    // and a missing key gives StartTls.
    if (settings.contains(QLatin1String(kOldTlsKey)) && !settings.value(QLatin1String(kOldTlsKey)).toBool())
        return MailSettings::Security::None;
    return MailSettings::Security::StartTls;
}


QString ConfDirOf(const QString& path)
{
    // The folder of the settings file, which is where the password store lives.
    return QFileInfo(path).absolutePath();
}

}  // namespace

int MailSettings::DefaultPort(Security security)
{
    switch (security) {
    case Security::Tls: return 465;
    case Security::None: return 25;
    case Security::StartTls: break;
    }
    // StartTls, and any value outside the three cases, gets 587.
    return 587;
}

bool MailSettings::PasswordInKeyring(const QString& path)
{
    return SecretStore(ConfDirOf(path)).Where() == SecretStore::Place::Keyring;
}

QString MailSettings::PasswordFilePath(const QString& path)
{
    return SecretStore(ConfDirOf(path)).FilePath(kovara::appfolder::mailPasswordName());
}

QStringList MailSettings::SplitRecipients(const QString& strText)
{
    // Runs of commas, semicolons and whitespace separate the entries and empty parts are dropped;
    // for example, "a@x,, b@y" gives two entries.
    return strText.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
}

bool MailSettings::IsMailAddress(const QString& strAddress)
{
    // Exactly one @ with a non-empty part on each side, and no whitespace (so no CR or LF), angle
    // brackets, brackets, parentheses, commas, semicolons, colons, quotes or backslashes.
    static const QRegularExpression address(
        QStringLiteral("^[^\\s<>()\\[\\],;:\"@\\\\]+@[^\\s<>()\\[\\],;:\"@\\\\]+$"));
    return address.match(strAddress).hasMatch();
}

bool MailSettings::IsServerName(const QString& strServer)
{
    // A name, or an address; a ":" only in an IPv6 address (a port goes in its own field).
    static const QRegularExpression name(QStringLiteral("^[^\\s/\\\\@?#:\\[\\]]+$"));
    // At least one colon, with only hex digits, dots and colons, optionally inside brackets.
    static const QRegularExpression ipv6(QStringLiteral("^\\[?[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*\\]?$"));
    return name.match(strServer).hasMatch() || ipv6.match(strServer).hasMatch();
}

MailSettings MailSettings::Load(const QString& path)
{
    MailSettings mail;
    // With no file, the default-constructed settings are returned unchanged.
    if (!QFileInfo::exists(path))
        return mail;
    const QSettings settings(path, QSettings::IniFormat);
    mail.bEnabled = settings.value(QLatin1String(kEnabledKey), false).toBool();
    mail.listRecipients = ReadList(settings, kEntriesKey);
    mail.strServer = settings.value(QLatin1String(kServerKey)).toString();
    mail.security = ReadSecurity(settings);
    // The mode's default port applies unless Mail/Port holds a number from 1 to 65535.
    mail.iPort = DefaultPort(mail.security);
    bool bPortOk = false;
    const int iPort = settings.value(QLatin1String(kPortKey)).toInt(&bPortOk);
    if (bPortOk && iPort > 0 && iPort <= 65535)
        mail.iPort = iPort;
    mail.strSender = settings.value(QLatin1String(kSenderKey)).toString();
    mail.strAccount = settings.value(QLatin1String(kAccountKey)).toString();
    mail.bRememberPassword = settings.value(QLatin1String(kRememberKey), false).toBool();
    // The stored password is read only when remembering is switched on.
    if (mail.bRememberPassword)
        mail.strPassword = SecretStore(ConfDirOf(path)).Read(kovara::appfolder::mailPasswordName());
    return mail;
}

bool MailSettings::Save(const QString& path, QString* error) const
{
    // Only the mail keys change: the operator's comments and order stay.
    IniFile file;
    // A file that cannot be loaded ends the call before anything is written, and error is left
    // unset.
    if (!file.Load(path))
        return false;
    file.SetValue(QLatin1String(kEnabledKey), bEnabled);
    file.SetValue(QLatin1String(kEntriesKey), listRecipients);
    file.SetValue(QLatin1String(kServerKey), strServer);
    file.SetValue(QLatin1String(kPortKey), iPort);
    for (const SecurityName& known : kSecurityNames) {
        if (known.security == security)
            file.SetValue(QLatin1String(kSecurityKey), QString::fromLatin1(known.name));
    }
    // The key from before Security is removed, so only one security setting stays in the file.
    file.Remove(QLatin1String(kOldTlsKey));
    file.SetValue(QLatin1String(kSenderKey), strSender);
    file.SetValue(QLatin1String(kAccountKey), strAccount);
    // Remembering with an empty password is saved as not remembering, and the stored password is
    // then removed.
    const bool bKeep = bRememberPassword && !strPassword.isEmpty();
    file.SetValue(QLatin1String(kRememberKey), bKeep);
    bool bOk = file.Save(path);

    // The keyring where one runs, else the owner-only file: never through a link
    // planted there, which would make the client write the password over its target.
    SecretStore secrets(ConfDirOf(path));
    QString problem;
    if (bKeep)
        bOk = secrets.Write(kovara::appfolder::mailPasswordName(), strPassword, &problem) && bOk;
    else
        bOk = secrets.Remove(kovara::appfolder::mailPasswordName(), &problem) && bOk;
    if (error)
        *error = problem;
    return bOk;
}
