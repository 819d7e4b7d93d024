/*
 * Turns the store settings, or a "kind:rest" text, into a SchemeStoreLocation and makes the alarm
 * scheme store for it. FromSettings and Parse both hand postgresql connection strings to the
 * anonymous Postgres helper. That helper leaves the location Invalid, with a problem in words,
 * when the string is empty, unreadable or holds a password. The two location functions read the
 * QSystem singleton, and the second reloads it from another folder first. MakeSchemeStore then
 * builds the SQLite or PostgreSQL store, or an unavailable store that carries the problem.
 */
#include "suite/Ostrel/SchemeStoreFactory.h"

#include "schemes/store/PgConnection.h"
#include "suite/Ostrel/PostgresAlarmSchemeStore.h"
#include "suite/Ostrel/SecretStore.h"
#include "suite/Ostrel/SqliteAlarmSchemeStore.h"

#include <KovaraAC/AppFolder.h>
#include <Ostrel/OstrelPaths.h>
#include <Ostrel/QSystem.h>
#include <lxl/DPrintLog.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("SchemeStoreFactory", text);
}

// Each early return leaves backend Invalid, so the location is unusable and problem says why.
SchemeStoreLocation Postgres(const QString& strConnection)
{
    SchemeStoreLocation location;
    location.connection = strConnection.trimmed();
    if (location.connection.isEmpty()) {
        location.problem = Tr("[Store] Backend=postgresql needs Connection, a libpq connection string such as "
                              "\"host=... dbname=... user=...\".");
        return location;
    }
    const QString parseProblem = PgConnectionProblem(location.connection);
    if (!parseProblem.isEmpty()) {
        location.problem = Tr("The scheme store's connection string cannot be read: %1").arg(parseProblem);
        return location;
    }
    // A password in the settings (or on a command line) is readable by anyone who
    // can read those: it belongs in the keyring or libpq's password file.
    if (PgConnectionHasPassword(location.connection)) {
        // Cleared so the password is not carried on in the returned location.
        location.connection.clear();
        location.problem = Tr("The scheme store's connection string holds a password. Remove it: keep the "
                              "password in the desktop keyring (kovara-schemes password) or in libpq's "
                              "password file.");
        return location;
    }
    location.backend = SchemeStoreLocation::Backend::Postgres;
    return location;
}

}  // namespace

SchemeStoreLocation SchemeStoreLocation::FromSettings(const QString& strBackend, const QString& strConnection,
                                                      const QString& strSqlitePath)
{
    const QString backend = strBackend.trimmed().toLower();
    // An empty backend counts as sqlite, so settings without [Store] keep the embedded store; "
    // SQLite " trims and lowers to "sqlite" and matches too.
    if (backend.isEmpty() || backend == QLatin1String("sqlite")) {
        SchemeStoreLocation location;
        location.backend = Backend::Sqlite;
        location.sqlitePath = strSqlitePath;
        return location;
    }
    // Only the lowered word postgresql matches here, while Parse also takes postgres.
    if (backend == QLatin1String("postgresql"))
        return Postgres(strConnection);
    SchemeStoreLocation location;
    // Any other word, such as "mysql", stays Invalid rather than falling back to SQLite.
    location.problem = Tr("[Store] Backend=%1 is not known: write sqlite or postgresql.").arg(strBackend.trimmed());
    return location;
}

SchemeStoreLocation SchemeStoreLocation::Parse(const QString& strText)
{
    // Splits at the first colon only, so a Windows path keeps its drive colon: "sqlite:C:/db/a.db"
    // gives kind "sqlite" and rest "C:/db/a.db".
    const int colon = strText.indexOf(QLatin1Char(':'));
    const QString kind = colon < 0 ? QString() : strText.left(colon).toLower();
    const QString rest = colon < 0 ? QString() : strText.mid(colon + 1);
    // An empty path falls through to the problem; a relative path is made absolute against the
    // current directory.
    if (kind == QLatin1String("sqlite") && !rest.isEmpty()) {
        SchemeStoreLocation location;
        location.backend = Backend::Sqlite;
        location.sqlitePath = QFileInfo(rest).absoluteFilePath();
        return location;
    }
    if (kind == QLatin1String("postgresql") || kind == QLatin1String("postgres"))
        return Postgres(rest);
    // Text without any colon also ends here, since kind is then empty.
    SchemeStoreLocation location;
    location.problem = Tr("\"%1\" names no store: write sqlite:PATH or postgresql:CONNINFO.").arg(strText);
    return location;
}

QString SchemeStoreLocation::Describe() const
{
    switch (backend) {
    case Backend::Sqlite:
        return QStringLiteral("sqlite:") + QDir::toNativeSeparators(sqlitePath);
    case Backend::Postgres:
        return QStringLiteral("postgresql:") + connection;
    case Backend::Invalid:
        break;
    }
    // Invalid describes as an empty text.
    return QString();
}

SchemeStoreLocation SchemeStoreLocationOfThisClient()
{
    const QSystem* system = QSystem::GetInstance();
    return SchemeStoreLocation::FromSettings(
        system->GetStoreBackend(), system->GetStoreConnection(),
        QGetAbsolutePath(kovara::appfolder::schemeStoreFileName(), QGetDatabaseDirPath()));
}

SchemeStoreLocation SchemeStoreLocationOfAppDir(const QString& applicationDir)
{
    QSystem* system = QSystem::GetInstance();
    // Load resets and rereads the process-wide QSystem, so every later reader of it sees that
    // folder's settings, not the ones loaded before.
    system->Load(kovara::appfolder::settingsFile(applicationDir));
    return SchemeStoreLocation::FromSettings(
        system->GetStoreBackend(), system->GetStoreConnection(),
        QGetAbsolutePath(kovara::appfolder::schemeStoreFileName(), QGetDatabaseDirPath(applicationDir)));
}

std::unique_ptr<IAlarmSchemeStore> MakeSchemeStore(const SchemeStoreLocation& location, const QString& strConfDir,
                                                   bool bListen)
{
    switch (location.backend) {
    case SchemeStoreLocation::Backend::Sqlite:
        return std::make_unique<SqliteAlarmSchemeStore>(location.sqlitePath);
    case SchemeStoreLocation::Backend::Postgres: {
        // The password stays out of the connection string: libpq takes it apart.
        const QString password = SecretStore(strConfDir).Read(QLatin1String(kDatabasePasswordName));
        return std::make_unique<PostgresAlarmSchemeStore>(location.connection, password, bListen);
    }
    case SchemeStoreLocation::Backend::Invalid:
        break;
    }
    // Reached only for Invalid: the problem is logged and then kept by the returned store, so
    // callers never get null.
    lxl::DPrintLog::instance()->Log("Ostrel\\SchemeStoreFactory", __LINE__, "MakeSchemeStore", "", 6, "%s",
                                    location.problem.toUtf8().constData());
    return std::make_unique<UnavailableSchemeStore>(location.problem);
}

SchemeAuthor SchemeAuthorOfThisClient()
{
    return SchemeAuthor{QSystem::GetInstance()->GetOperator(), QSysInfo::machineHostName()};
}
