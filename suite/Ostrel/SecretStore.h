#pragma once

#include <Ostrel/OstrelGlobal.h>

#include <QString>

// The client's secrets (the mail password, the shared scheme store's database
// password): in the desktop keyring where one runs (the Secret Service on
// Linux, the credential store on Windows, through QtKeychain), otherwise in a
// file of the configuration folder that only its owner may read. Never in the
// preferences file, never in a log.
//
// - A secret is named ("MailPassword", "DatabasePassword"); its file, where one
//   is kept, is the configuration folder's file of that name. Keyring entries
//   are told apart by the configuration folder, so two installations on one
//   computer keep their own.
// - Writing to the keyring removes a file left from before; reading finds the
//   keyring's entry first, then the file.
// - A symbolic link (or anything but a plain file) where the file goes is
//   refused, never followed, and the error says so.
// - Keyring calls wait at most a few seconds; a keyring that does not answer
//   counts as none. GUI thread (or the thread of a QCoreApplication) only.
class OSTREL_EXPORT SecretStore
{
public:
    enum class Place { Keyring, File };

    explicit SecretStore(const QString& strConfDir);

    // Where a secret written now goes. Asks the keyring once per object.
    Place Where();
    // The file a secret of this name is kept in where no keyring runs.
    QString FilePath(const QString& strName) const;

    // False, with error in words for the operator, when it could not be kept.
    bool Write(const QString& strName, const QString& strSecret, QString* error = nullptr);
    // The secret; empty, with found false, when none is kept. error tells why a
    // kept one could not be read (a link where the file goes).
    QString Read(const QString& strName, bool* found = nullptr, QString* error = nullptr);
    // Removes it from the keyring and the file; false when a kept one stays.
    bool Remove(const QString& strName, QString* error = nullptr);

    // --- Test seam ----------------------------------------------------------
    // How long a keyring call may take before the keyring counts as absent.
    static void SetKeyringTimeoutForTest(int iMilliseconds);

private:
    QString KeyOf(const QString& strName) const;

    QString m_strConfDir;
    int m_iKeyring = -1;  // -1 not asked yet, 0 none, 1 runs
};
