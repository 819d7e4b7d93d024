#pragma once

#include <AlarmScheme/StoredSchemes.h>
#include <Ostrel/IAlarmSchemeStore.h>
#include <Ostrel/OstrelGlobal.h>

#include <QString>

#include <memory>

// Where the alarm schemes are kept, and the store for it: the one place that
// reads [Store] and makes a store of it, for the scheme manager and for the
// administrators' tool.
struct OSTREL_EXPORT SchemeStoreLocation
{
    enum class Backend { Sqlite, Postgres, Invalid };

    Backend backend = Backend::Invalid;
    QString sqlitePath;  // the store file, for Sqlite
    QString connection;  // a libpq connection string, for Postgres
    // Why the location cannot be used (Invalid); in words for the operator.
    QString problem;

    // [Store] Backend and Connection as the settings hold them; sqlitePath is
    // the embedded store's file. An unknown backend, or a connection string with
    // a password in it, is Invalid: a typo must not quietly leave a workstation
    // on a store of its own that nobody else sees.
    static SchemeStoreLocation FromSettings(const QString& strBackend, const QString& strConnection,
                                            const QString& strSqlitePath);
    // "sqlite:PATH" or "postgresql:CONNINFO".
    static SchemeStoreLocation Parse(const QString& strText);
    // "sqlite:/path/AlarmScheme.db", "postgresql:host=... dbname=...": what a
    // message may show (a connection string here never holds a password).
    QString Describe() const;
};

// The location this client's settings name (QSystem, the database directory).
OSTREL_EXPORT SchemeStoreLocation SchemeStoreLocationOfThisClient();
// The location the client installed in applicationDir uses: QSystem is loaded
// from that folder's Conf/Settings.ini.
OSTREL_EXPORT SchemeStoreLocation SchemeStoreLocationOfAppDir(const QString& applicationDir);

// A store for location; never null, and a week template store as well
// (IWeekTemplateStore). An invalid location, or one whose store cannot be made,
// gives a store that answers -1 and says why at a save. The
// database password, if one is kept, comes from the secret store of confDir
// ("DatabasePassword"). bListen: hear other clients' saves (the GUI client).
OSTREL_EXPORT std::unique_ptr<IAlarmSchemeStore> MakeSchemeStore(const SchemeStoreLocation& location,
                                                                 const QString& strConfDir, bool bListen);

// Who this client saves as: the operator signed in and the computer's name.
OSTREL_EXPORT SchemeAuthor SchemeAuthorOfThisClient();

// The secret store name of the database password.
inline const char* const kDatabasePasswordName = "DatabasePassword";
