#pragma once

#include <QString>
#include <QStringList>

// The mail (SMTP) settings the main form edits, kept in the [Mail] group of the
// operator preferences file, where QSystem reads Enabled and Entries (the
// recipients). Saving changes only these keys: the file's comments and order stay.
//
// The defaults work with common mail services: port 587 with STARTTLS (the
// submission port). SSL/TLS from the first byte is port 465; no encryption is
// port 25, for a relay inside the site, and then no account is sent.
//
// A password is kept only when the operator asks for it, and then not in the
// preferences file but in the desktop keyring where one runs, else in
// "MailPassword" beside it, readable by its owner only (in clear there: the
// file's mode is its only protection; a link planted there is refused, never
// followed). It is never written to a log or shown.
struct MailSettings
{
    enum class Security { StartTls, Tls, None };

    bool bEnabled = false;
    QString strServer;
    Security security = Security::StartTls;
    int iPort = DefaultPort(Security::StartTls);
    QString strSender;
    QString strAccount;
    QStringList listRecipients;
    bool bRememberPassword = false;
    QString strPassword;

    static int DefaultPort(Security security);

    // The settings of the preferences file at path; defaults for what is missing.
    static MailSettings Load(const QString& path);
    // Writes them to path (and the password to the keyring or the file beside it,
    // or forgets it when it is not to be remembered). False when a write failed;
    // error then says why the password could not be kept, where that failed.
    bool Save(const QString& path, QString* error = nullptr) const;

    // Whether a password saved now goes to the desktop keyring (asks it, waiting a
    // few seconds at most); else to PasswordFilePath.
    static bool PasswordInKeyring(const QString& path);
    // The file the password is kept in where no keyring runs.
    static QString PasswordFilePath(const QString& path);
    // Recipients typed as one text, separated by commas, semicolons or spaces.
    static QStringList SplitRecipients(const QString& strText);
    // A plain address (local@domain): no display name, no spaces or line breaks,
    // nothing that could start another header or command.
    static bool IsMailAddress(const QString& strAddress);
    // A host name or address to connect to: no spaces, slashes or line breaks.
    static bool IsServerName(const QString& strServer);
};
