#include "bench/common/PostgresServer.h"

#include "schemes/store/PgConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kovara::bench {

namespace {

const char* const kServerUser = "postgres";

// The newest installed version's programs ("/usr/lib/postgresql/15/bin"), else PATH.
QString BinDir()
{
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList entries = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorts by numeric value, highest first, so "9", "16", "15" become 16, 15, 9; names that are
    // not numbers convert to 0 and go last.
    std::sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : entries) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        // A version folder without an executable initdb is skipped, and the next lower version is
        // tried.
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable())
            return bin;
    }
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    // An empty result means PATH has no initdb either; MissingReason reports that as not
    // installed.
    return initdb.isEmpty() ? QString() : QFileInfo(initdb).absolutePath();
}

bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

int FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    // Binding to port zero of the zeroed address lets the kernel choose a free port, and
    // getsockname reads it back; the result is 0 if any step fails.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool GiveToServerUser(const QString& path)
{
    // Without root the server runs as the current user, who already owns the folder.
    if (!RunningAsRoot())
        return true;
    const passwd* user = ::getpwnam(kServerUser);
    // False when the postgres user does not exist or chown fails.
    return user && ::chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) == 0;
}

}  // namespace

PostgresServer::PostgresServer() : PostgresServer(Options()) {}

PostgresServer::PostgresServer(const Options& options) : m_options(options) {}

PostgresServer::~PostgresServer()
{
    // The destructor body runs before m_root is destroyed, so the server is stopped before its
    // temporary folder is removed.
    if (m_bRunning)
        Stop(true);
}

// The checks run in order, and the first one that fails gives the reason.
QString PostgresServer::MissingReason()
{
    if (BinDir().isEmpty())
        return QStringLiteral("PostgreSQL's initdb and pg_ctl are not installed (scripts/deps.sh installs postgresql-15)");
    if (RunningAsRoot() && !::getpwnam(kServerUser))
        return QStringLiteral("running as root, but there is no \"postgres\" user to run the server as");
    if (RunningAsRoot() && QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty())
        return QStringLiteral("running as root, but runuser is missing to start the server as \"postgres\"");
    return QString();
}

QString PostgresServer::Program(const QString& name) const
{
    // Start checks MissingReason first, so BinDir is not empty here.
    return BinDir() + QLatin1Char('/') + name;
}

bool PostgresServer::RunAsServer(const QStringList& command, QString* output) const
{
    QProcess process;
    // Merging stderr into stdout lets the output string carry initdb's and pg_ctl's error
    // messages.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Out of the test's own folder, which the server's user may not enter.
    process.setWorkingDirectory(m_root->path());
    if (RunningAsRoot())
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QLatin1String(kServerUser),
                                                             QStringLiteral("--")} + command);
    else
        process.start(command.first(), command.mid(1));
    const bool bFinished = process.waitForFinished(60000);
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    // Success needs all three: the process finished within 60 s, exited normally and returned exit
    // code 0.
    return bFinished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool PostgresServer::Start(QString* error)
{
    const QString missing = MissingReason();
    if (!missing.isEmpty()) {
        if (error)
            *error = missing;
        return false;
    }
    QString output;
    // If a first Start fails, m_bMade stays false, and the next call replaces m_root with a new
    // temporary folder.
    if (!m_bMade) {
        m_root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kovara-pg-XXXXXX"));
        // The server's user must reach its folder below the test's.
        QFile::setPermissions(m_root->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                  QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                  QFileDevice::ReadOther);
        m_strData = m_root->filePath(QStringLiteral("data"));
        if (!QDir().mkpath(m_strData) || !GiveToServerUser(m_strData)) {
            if (error)
                *error = QStringLiteral("cannot make the data folder %1").arg(m_strData);
            return false;
        }
        // Trust authentication with the superuser postgres; --no-sync skips flushing the new
        // cluster's files to disk.
        if (!RunAsServer({Program(QStringLiteral("initdb")), QStringLiteral("-D"), m_strData, QStringLiteral("-A"),
                          QStringLiteral("trust"), QStringLiteral("-U"), QStringLiteral("postgres"),
                          QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                          QStringLiteral("--no-sync")},
                         &output)) {
            if (error)
                *error = QStringLiteral("initdb failed: ") + output;
            return false;
        }
        m_bMade = true;
        // The port is chosen once and kept for every restart.
        m_iPort = FreeLoopbackPort();
    }
    // For port 54321 this gives "-p 54321 -k <data folder> ...": -k puts the Unix socket in the
    // data folder.
    QString settings = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c max_connections=60")
                           .arg(m_iPort)
                           .arg(m_strData);
    if (!m_options.bDurable)
        settings += QStringLiteral(" -c fsync=off -c synchronous_commit=off -c full_page_writes=off");
    // -w with -t 60 makes pg_ctl return only when the server accepts connections, or fail after 60
    // s.
    if (!RunAsServer({Program(QStringLiteral("pg_ctl")), QStringLiteral("-D"), m_strData, QStringLiteral("-o"),
                      settings, QStringLiteral("-l"), m_strData + QStringLiteral("/server.log"),
                      QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")},
                     &output)) {
        // The server log is appended to the error because it holds the server's own reason; if the
        // log cannot be opened, readAll adds nothing.
        QFile log(m_strData + QStringLiteral("/server.log"));
        log.open(QIODevice::ReadOnly);
        if (error)
            *error = QStringLiteral("pg_ctl start failed: ") + output + QString::fromLocal8Bit(log.readAll());
        return false;
    }
    m_bRunning = true;
    return true;
}

bool PostgresServer::Stop(bool bImmediate)
{
    // Before a cluster exists there is nothing to stop, so this counts as success.
    if (!m_bMade)
        return true;
    const bool bStopped =
        RunAsServer({Program(QStringLiteral("pg_ctl")), QStringLiteral("-D"), m_strData, QStringLiteral("-m"),
                     bImmediate ? QStringLiteral("immediate") : QStringLiteral("fast"), QStringLiteral("-w"),
                     QStringLiteral("stop")},
                    nullptr);
    // If stopping fails, m_bRunning stays true, so the destructor tries again with an immediate
    // stop.
    m_bRunning = !bStopped;
    return bStopped;
}

QString PostgresServer::ConnectionString(const QString& strDatabase, const QString& strRole) const
{
    return QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3").arg(m_iPort).arg(strDatabase, strRole);
}

QStringList PostgresServer::Query(const QString& strDatabase, const QString& sql, bool* ok) const
{
    // Connects as the superuser, whom pg_hba trusts both before and after RequirePasswords.
    PgConnection connection(ConnectionString(strDatabase, QStringLiteral("postgres")), QString());
    QStringList rows;
    if (!connection.Connect()) {
        if (ok)
            *ok = false;
        return {connection.Error()};
    }
    const PgResult result = connection.Exec(sql.toUtf8().constData());
    if (ok)
        *ok = result.Ok();
    if (!result.Ok())
        return {result.Error()};
    for (int row = 0; row < result.Rows(); ++row) {
        QStringList columns;
        for (int column = 0; column < result.Columns(); ++column)
            columns << (result.IsNull(row, column) ? QStringLiteral("<null>") : result.Text(row, column));
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

bool PostgresServer::Exec(const QString& strDatabase, const QStringList& statements, QString* error) const
{
    PgConnection connection(ConnectionString(strDatabase, QStringLiteral("postgres")), QString());
    if (!connection.Connect()) {
        if (error)
            *error = connection.Error();
        return false;
    }
    // Statements are sent one at a time, and this code does not undo earlier ones when a later one
    // fails.
    for (const QString& sql : statements) {
        const PgResult result = connection.Exec(sql.toUtf8().constData());
        if (!result.Ok()) {
            if (error)
                *error = sql + QStringLiteral(": ") + result.Error();
            return false;
        }
    }
    return true;
}

QString PostgresServer::CreateDatabase(const QString& strDatabase, const QString& strRole,
                                       const QString& strPassword)
{
    // "secret" becomes " password 'secret'"; an empty password adds no clause, so the role logs in
    // without one.
    const QString password =
        strPassword.isEmpty() ? QString() : QStringLiteral(" password '%1'").arg(strPassword);
    // The DO block creates the role only if it is missing; the result of the query is ignored.
    Query(QStringLiteral("postgres"),
          QStringLiteral("do $$ begin if not exists (select from pg_roles where rolname = '%1') then "
                         "create role %1 login%2; end if; end $$")
              .arg(strRole, password));
    // An empty result means the database is missing. If the lookup fails, its error row makes the
    // list non-empty, so no database is created.
    if (Query(QStringLiteral("postgres"),
              QStringLiteral("select 1 from pg_database where datname = '%1'").arg(strDatabase))
            .isEmpty())
        Query(QStringLiteral("postgres"),
              QStringLiteral("create database %1 owner %2").arg(strDatabase, strRole));
    // The connection string is returned even when the role or the database could not be made.
    return ConnectionString(strDatabase, strRole);
}

bool PostgresServer::RequirePasswords()
{
    QFile hba(m_strData + QStringLiteral("/pg_hba.conf"));
    // PostgreSQL uses the first matching line, so the two postgres lines must stay above the
    // scram-sha-256 line to keep the superuser trusted.
    const QByteArray rules = "host all postgres 127.0.0.1/32 trust\n"
                             "local all postgres trust\n"
                             "host all all 127.0.0.1/32 scram-sha-256\n";
    // A write shorter than the rules also counts as failure.
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) || hba.write(rules) != rules.size())
        return false;
    hba.close();
    bool ok = false;
    // ok reports whether the reload query succeeded.
    Query(QStringLiteral("postgres"), QStringLiteral("select pg_reload_conf()"), &ok);
    return ok;
}

}  // namespace kovara::bench
