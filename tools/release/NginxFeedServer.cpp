/*
 * Runs nginx as a foreground child on a loopback port, from a configuration template filled with
 * the run folder, port, certificate, key, feed folder and query path. start picks a free port,
 * writes nginx.conf into the temporary run folder and launches nginx. It then polls until the port
 * accepts connections, the process exits, or 20 seconds pass. The run folder also holds error.log
 * and the access.log that accessLog reads back. stop, which the destructor also calls, sends
 * SIGTERM and kills nginx only if it does not exit.
 */
#include "tools/release/NginxFeedServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kovara::tools {

namespace {

// The struct is zeroed first; with port 0, bind lets the kernel choose a free ephemeral port.
sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

// Binds a socket to port 0, asks the kernel which port it got and closes the socket again; -1 when
// the socket, bind or getsockname fails.
int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof(address);
    int port = -1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// A connect succeeds only when a listener is there, so a refused connection means nothing is
// serving yet; the socket is closed straight away either way.
bool acceptsConnections(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        ::close(fd);
    return connected;
}

NginxFeedServer::NginxFeedServer() = default;

NginxFeedServer::~NginxFeedServer()
{
    stop();
}

QString NginxFeedServer::program()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("nginx"));
    if (!found.isEmpty())
        return found;
    // Falls back to /usr/sbin and /sbin, where nginx is commonly installed but which are often not
    // on an ordinary user's PATH.
    return QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

QString NginxFeedServer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString NginxFeedServer::accessLog() const
{
    QFile log(m_run.filePath(QStringLiteral("access.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

bool NginxFeedServer::start(const QString& feedDir, const QString& queryPath, const QString& certFile,
                        const QString& keyFile, QString& error)
{
    // The template path is fixed at build time; a missing nginx or template fails before any port
    // is taken.
    QFile templateFile(QStringLiteral(KOVARA_NGINX_FEED_CONF));
    if (program().isEmpty() || !templateFile.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("nginx or its configuration is missing");
        return false;
    }
    m_port = freeLoopbackPort();
    QString config = QString::fromUtf8(templateFile.readAll());
    // Each placeholder is replaced everywhere in the text; @CERT@ does not match inside @CERT_KEY@
    // because the characters after CERT differ.
    config.replace(QStringLiteral("@RUN_DIR@"), m_run.path())
        .replace(QStringLiteral("@PORT@"), QString::number(m_port))
        .replace(QStringLiteral("@CERT@"), certFile)
        .replace(QStringLiteral("@CERT_KEY@"), keyFile)
        .replace(QStringLiteral("@FEED@"), feedDir)
        .replace(QStringLiteral("@QUERY_PATH@"), queryPath);
    // As root (tests run so), the workers read the caller's private folders as root too.
    if (::geteuid() == 0)
        config.prepend(QStringLiteral("user root;\n"));
    const QString configFile = m_run.filePath(QStringLiteral("nginx.conf"));
    QFile out(configFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(config.toUtf8()) < 0) {
        error = QStringLiteral("cannot write %1").arg(configFile);
        return false;
    }
    out.close();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // -p roots relative paths in the run folder, -e sends start-up errors to error.log, and -g
    // "daemon off;" keeps nginx in the foreground so QProcess tracks the real server and stop can
    // end it.
    m_process.start(program(), {QStringLiteral("-p"), m_run.path(), QStringLiteral("-e"),
                                m_run.filePath(QStringLiteral("error.log")), QStringLiteral("-c"), configFile,
                                QStringLiteral("-g"), QStringLiteral("daemon off;")});
    QElapsedTimer clock;
    clock.start();
    // Ends early when nginx exits, for example on a configuration error, instead of waiting the
    // full 20 seconds.
    while (clock.elapsed() < 20000) {
        if (m_process.state() == QProcess::NotRunning)
            break;
        if (acceptsConnections(m_port))
            return true;
        QThread::msleep(50);
    }
    // A short wait lets an exited process's merged output be read below.
    m_process.waitForFinished(100);
    QFile errors(m_run.filePath(QStringLiteral("error.log")));
    errors.open(QIODevice::ReadOnly);
    error = QStringLiteral("nginx did not start: %1 %2")
                .arg(QString::fromUtf8(m_process.readAll()), QString::fromUtf8(errors.readAll()));
    // Stops an nginx that is running but never listened, so it does not outlive the failed start.
    stop();
    return false;
}

void NginxFeedServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();  // SIGTERM: nginx's fast shutdown
    // Allows 10 seconds for a graceful exit, then sends SIGKILL and waits up to 5 more.
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

}  // namespace kovara::tools
