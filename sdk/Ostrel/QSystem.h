#pragma once

#include "OstrelGlobal.h"

#include <QList>
#include <QString>
#include <QStringList>

// The client's system settings, read from the settings INI file
// "<application directory>/Conf/Settings.ini" on first use:
//   [System]   Mode (int, default 1; 4 = sub-windows are recovered after a restart)
//              Language ("en" or "zh_cn", default "en")
//   [Mail]     Enabled (bool, default false), Entries (list of mail entries); the
//              main form keeps its other mail settings in the same group
//   [Operator] Name (the demo operator signed in; the environment variable
//              KOVARA_OPERATOR overrides it)
//   [Operators] <name>\DeniedRights (list of menu right codes that operator lacks)
//   [Store]    Backend ("sqlite", the default, or "postgresql"), Connection (a
//              libpq connection string for postgresql; never a password)
//   [Site]     TimeZone (IANA id such as "Europe/Berlin" of the site whose schemes
//              are kept; empty: the client's own zone)
// Without an operator name, [Operator] DeniedRights holds the rights the single
// demo operator lacks. A named operator that the file does not list holds no
// right at all. A missing file or key gives the default. Not thread-safe: GUI
// thread only.
class OSTREL_EXPORT QSystem
{
public:
    // The process-wide object; never null.
    static QSystem* GetInstance();

    int GetMode() const;
    QString GetLanguage() const;
    bool IsMailEnabled() const;
    QStringList GetMailList() const;
    QList<long> GetDeniedRights() const;
    // The demo operator signed in; empty for the single unnamed one.
    QString GetOperator() const;
    // Whether the operator signed in holds the menu right iRight.
    bool HoldsMenuRight(long iRight) const;
    // Where the alarm schemes are kept: [Store] Backend as written (lower case,
    // "sqlite" when missing) and Connection.
    QString GetStoreBackend() const;
    QString GetStoreConnection() const;
    // [Site] TimeZone as written (trimmed); empty when the site uses the client's zone.
    QString GetSiteTimeZone() const;

    // Changes stay in memory until Save writes them to the file they came from.
    void SetMode(int iMode);
    void SetLanguage(const QString& strLanguage);
    void SetMailEnabled(bool bEnabled);
    void SetMailList(const QStringList& listMail);
    void SetDeniedRights(const QList<long>& listRights);

    // Re-reads from path (empty: the default file). Returns false, with every value
    // at its default, when the file exists but cannot be read or parsed.
    bool Load(const QString& path = QString());
    // Writes the values to the file last loaded, changing only their lines (its
    // comments and order stay); false when that failed.
    bool Save() const;
    QString SettingsFilePath() const;

private:
    QSystem();
    void ResetToDefaults();

    QString m_strPath;
    int m_iMode = 1;
    QString m_strLanguage;
    bool m_bMailEnabled = false;
    QStringList m_listMail;
    QList<long> m_listDeniedRights;
    QString m_strOperator;
    bool m_bOperatorKnown = true;
    QString m_strStoreBackend;
    QString m_strStoreConnection;
    QString m_strSiteTimeZone;
};
