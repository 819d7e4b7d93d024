#include "suite/Davrune/MailSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>

namespace {

const char kEnabledKey[] = "Mail/Enabled";
const char kEntriesKey[] = "Mail/Entries";
const char kServerKey[] = "Mail/Server";
const char kPortKey[] = "Mail/Port";
const char kTlsKey[] = "Mail/Tls";
const char kSenderKey[] = "Mail/Sender";
const char kAccountKey[] = "Mail/Account";
const char kRememberKey[] = "Mail/RememberPassword";

// QSettings hands back a single entry as a plain string: accept both forms.
QStringList ReadList(const QSettings& settings, const char* key)
{
    const QVariant value = settings.value(QLatin1String(key));
    if (value.type() == QVariant::StringList)
        return value.toStringList();
    return MailSettings::SplitRecipients(value.toString());
}

bool WritePasswordFile(const QString& path, const QString& strPassword)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner only, before a byte of the password is written.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    file.write(strPassword.toUtf8());
    return file.commit();
}

}  // namespace

QString MailSettings::PasswordFilePath(const QString& path)
{
    return QFileInfo(path).dir().filePath(QStringLiteral("MailPassword"));
}

QStringList MailSettings::SplitRecipients(const QString& strText)
{
    return strText.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
}

MailSettings MailSettings::Load(const QString& path)
{
    MailSettings mail;
    if (!QFileInfo::exists(path))
        return mail;
    const QSettings settings(path, QSettings::IniFormat);
    mail.bEnabled = settings.value(QLatin1String(kEnabledKey), false).toBool();
    mail.listRecipients = ReadList(settings, kEntriesKey);
    mail.strServer = settings.value(QLatin1String(kServerKey)).toString();
    bool bPortOk = false;
    const int iPort = settings.value(QLatin1String(kPortKey)).toInt(&bPortOk);
    if (bPortOk && iPort > 0 && iPort <= 65535)
        mail.iPort = iPort;
    mail.bTls = settings.value(QLatin1String(kTlsKey), true).toBool();
    mail.strSender = settings.value(QLatin1String(kSenderKey)).toString();
    mail.strAccount = settings.value(QLatin1String(kAccountKey)).toString();
    mail.bRememberPassword = settings.value(QLatin1String(kRememberKey), false).toBool();
    if (mail.bRememberPassword) {
        QFile file(PasswordFilePath(path));
        if (file.open(QIODevice::ReadOnly))
            mail.strPassword = QString::fromUtf8(file.readAll());
    }
    return mail;
}

bool MailSettings::Save(const QString& path) const
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QLatin1String(kEnabledKey), bEnabled);
    settings.setValue(QLatin1String(kEntriesKey), listRecipients);
    settings.setValue(QLatin1String(kServerKey), strServer);
    settings.setValue(QLatin1String(kPortKey), iPort);
    settings.setValue(QLatin1String(kTlsKey), bTls);
    settings.setValue(QLatin1String(kSenderKey), strSender);
    settings.setValue(QLatin1String(kAccountKey), strAccount);
    const bool bKeep = bRememberPassword && !strPassword.isEmpty();
    settings.setValue(QLatin1String(kRememberKey), bKeep);
    settings.sync();
    bool bOk = settings.status() == QSettings::NoError;

    const QString passwordPath = PasswordFilePath(path);
    if (bKeep)
        bOk = WritePasswordFile(passwordPath, strPassword) && bOk;
    else if (QFile::exists(passwordPath))
        bOk = QFile::remove(passwordPath) && bOk;
    return bOk;
}
