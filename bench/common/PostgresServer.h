#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace kovara::bench {

// A PostgreSQL server of a test's or benchmark's own: initdb and pg_ctl into a temporary
// folder, listening on a free port of 127.0.0.1 only, stopped and removed when
// the object goes. No server of the machine is used. Tests run as root, which
// PostgreSQL refuses: the server then runs as the "postgres" system user.
class PostgresServer
{
public:
    struct Options
    {
        // fsync and synchronous commit on, as a site runs it (benchmarks); tests
        // leave them off for speed.
        bool bDurable = false;
    };

    PostgresServer();
    explicit PostgresServer(const Options& options);
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Why no server can be made here (PostgreSQL's programs, or the postgres
    // user when run as root, are missing); empty when one can.
    static QString MissingReason();

    // Makes the cluster (once) and starts the server; false with error.
    bool Start(QString* error = nullptr);
    // Stops it: "fast" ends sessions cleanly, "immediate" kills the server as a
    // crash would. The data stays; Start brings it back on the same port.
    bool Stop(bool bImmediate = false);
    bool IsRunning() const { return m_bRunning; }
    int Port() const { return m_iPort; }

    // Makes role (a login without password unless one is given) and database
    // (owned by it) when missing; the connection string for them.
    QString CreateDatabase(const QString& strDatabase, const QString& strRole = QStringLiteral("kovara"),
                           const QString& strPassword = QString());
    // Asks for a password from every role but the superuser from now on (the
    // configuration is reloaded).
    bool RequirePasswords();
    QString ConnectionString(const QString& strDatabase, const QString& strRole = QStringLiteral("kovara")) const;

    // Runs sql as the superuser in database; every row, columns joined by '|'.
    // ok false (and the server's message as the only row) when it failed.
    QStringList Query(const QString& strDatabase, const QString& sql, bool* ok = nullptr) const;
    // Runs statements one after the other on one connection of the superuser;
    // false, with the server's message, at the first that fails.
    bool Exec(const QString& strDatabase, const QStringList& statements, QString* error = nullptr) const;

private:
    bool RunAsServer(const QStringList& command, QString* output) const;
    QString Program(const QString& name) const;

    Options m_options;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_strData;
    int m_iPort = 0;
    bool m_bRunning = false;
    bool m_bMade = false;
};

}  // namespace kovara::bench
