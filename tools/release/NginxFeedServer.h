#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kovara::tools {

// A real nginx on 127.0.0.1 serving a feed written by kovara-release over HTTPS with
// the repository's configuration (tools/release/nginx/kovara-feed.conf), in the
// foreground as a child of the caller (a test, a benchmark); stopped when the object goes.
class NginxFeedServer
{
public:
    NginxFeedServer();
    ~NginxFeedServer();
    NginxFeedServer(const NginxFeedServer&) = delete;
    NginxFeedServer& operator=(const NginxFeedServer&) = delete;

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

}  // namespace kovara::tools
