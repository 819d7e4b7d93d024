#pragma once

#include <QString>
#include <QStringList>

// The mail (SMTP) settings the main form edits, kept in the [Mail] group of the
// operator preferences file, where QSystem reads Enabled and Entries (the
// recipients). A password is kept only when the operator asks for it, and then
// not in the preferences file but in "MailPassword" beside it, readable by its
// owner only; it is never written to a log.
struct MailSettings
{
    static constexpr int DefaultPort = 25;

    bool bEnabled = false;
    QString strServer;
    int iPort = DefaultPort;
    bool bTls = true;
    QString strSender;
    QString strAccount;
    QStringList listRecipients;
    bool bRememberPassword = false;
    QString strPassword;

    // The settings of the preferences file at path; defaults for what is missing.
    static MailSettings Load(const QString& path);
    // Writes them to path (and the password file beside it, or removes that file
    // when the password is not to be remembered). False when a write failed.
    bool Save(const QString& path) const;

    static QString PasswordFilePath(const QString& path);
    // Recipients typed as one text, separated by commas, semicolons or spaces.
    static QStringList SplitRecipients(const QString& strText);
};
