#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kovara::test {

// A real nginx on 127.0.0.1 serving a feed written by kovara-release over HTTPS with
// the repository's configuration (tools/release/nginx/kovara-feed.conf), in the
// foreground as a child of the test; stopped when the object goes.
class NginxServer
{
public:
    NginxServer();
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // The nginx program, or empty when it is not installed.
    static QString program();

    // Starts serving feedDir with queryPath (prefix + path of the cluster file); false,
    // with error set, when nginx did not come up.
    bool start(const QString& feedDir, const QString& queryPath, const QString& certFile, const QString& keyFile,
               QString& error);
    void stop();
    int port() const { return m_port; }
    QString address() const;  // "127.0.0.1:<port>"
    QString accessLog() const;

private:
    QTemporaryDir m_run;
    QProcess m_process;
    int m_port = -1;
};

// A port on 127.0.0.1 that nothing listens on at the moment of asking.
int freeLoopbackPort();

// True when something accepts connections at 127.0.0.1:port.
bool acceptsConnections(int port);

}  // namespace kovara::test
