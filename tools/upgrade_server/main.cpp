// kovara-upgrade-server: a local upgrade server on 127.0.0.1 for trying the engine.
//
//   kovara-upgrade-server (--feed DIR | --packages DIR) --access-key-file FILE [--prefix /api]
//       [--path /upgrade/version] [--port N] [--reply FILE] [--release-date N]
//       [--module-version TEXT]
//       [--cert FILE --cert-key FILE] [--private-key-file FILE]
//
// With --feed it serves what kovara-release wrote: DIR/version.json as the reply and
// DIR/packages/. Otherwise, without --reply, every file <ID>.<ext> of DIR is offered as module ID with the given
// release date and version text; a reply file is sent as it stands, "${SERVER}" replaced by the
// server's own scheme and address. The access key is read from a file so that it
// never shows in the process list. With --private-key-file (an Ed25519 private key in
// PEM) every generated entry carries a signed release document ("Release" and
// "Signature"); a reply file or a feed is sent as it stands.
#include "tools/upgrade_server/UpgradeServer.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QFile>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

std::atomic<bool> g_stop{false};

void requestStop(int)
{
    g_stop = true;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local upgrade server on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption packages(QStringLiteral("packages"), QStringLiteral("Folder of packages."),
                                      QStringLiteral("dir"));
    const QCommandLineOption feed(QStringLiteral("feed"), QStringLiteral("Feed written by kovara-release."),
                                  QStringLiteral("dir"));
    const QCommandLineOption keyFile(QStringLiteral("access-key-file"),
                                     QStringLiteral("File holding the access key of the token."),
                                     QStringLiteral("file"));
    const QCommandLineOption prefix(QStringLiteral("prefix"), QStringLiteral("First path piece."),
                                    QStringLiteral("text"), QStringLiteral("/api"));
    const QCommandLineOption path(QStringLiteral("path"), QStringLiteral("Second path piece."),
                                  QStringLiteral("text"), QStringLiteral("/upgrade/version"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: any free one)."),
                                  QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption reply(QStringLiteral("reply"), QStringLiteral("Version reply to send."),
                                   QStringLiteral("file"));
    const QCommandLineOption releaseDate(QStringLiteral("release-date"),
                                         QStringLiteral("Release date of generated modules."),
                                         QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption moduleVersion(QStringLiteral("module-version"),
                                           QStringLiteral("Version text of generated modules."),
                                           QStringLiteral("text"), QStringLiteral("1.0"));
    const QCommandLineOption cert(QStringLiteral("cert"), QStringLiteral("TLS certificate (PEM)."),
                                  QStringLiteral("file"));
    const QCommandLineOption certKey(QStringLiteral("cert-key"), QStringLiteral("TLS private key (PEM)."),
                                     QStringLiteral("file"));
    const QCommandLineOption privateKey(QStringLiteral("private-key-file"),
                                        QStringLiteral("Ed25519 private key (PEM) that signs the packages."),
                                        QStringLiteral("file"));
    parser.addOptions({feed, packages, keyFile, prefix, path, port, reply, releaseDate, moduleVersion, cert, certKey,
                       privateKey});
    parser.process(app);

    if ((!parser.isSet(packages) && !parser.isSet(feed)) || !parser.isSet(keyFile)) {
        std::fprintf(stderr, "kovara-upgrade-server: --feed or --packages, and --access-key-file are needed\n");
        return 2;
    }
    QFile key(parser.value(keyFile));
    if (!key.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kovara-upgrade-server: cannot read the access key file\n");
        return 2;
    }

    kovara::tools::UpgradeServerOptions options;
    options.packageDir = parser.value(packages);
    options.feedDir = parser.value(feed);
    options.key = key.readAll().trimmed().toStdString();
    options.prefix = parser.value(prefix).toStdString();
    options.path = parser.value(path).toStdString();
    options.releaseDate = parser.value(releaseDate).toStdString();
    options.moduleVersion = parser.value(moduleVersion).toStdString();
    options.certFile = parser.value(cert);
    options.keyFile = parser.value(certKey);
    if (parser.isSet(privateKey)) {
        QFile signingKey(parser.value(privateKey));
        if (!signingKey.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "kovara-upgrade-server: cannot read the private key file\n");
            return 2;
        }
        options.signingKeyPem = signingKey.readAll().toStdString();
    }

    kovara::tools::UpgradeServer server(options);
    if (parser.isSet(privateKey) && !server.signs()) {
        std::fprintf(stderr, "kovara-upgrade-server: the private key file holds no Ed25519 private key (PEM)\n");
        return 2;
    }
    if (parser.isSet(reply)) {
        QFile body(parser.value(reply));
        if (!body.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "kovara-upgrade-server: cannot read the reply file\n");
            return 2;
        }
        server.setVersionReply(body.readAll().toStdString());
    }
    if (!server.start(parser.value(port).toInt())) {
        std::fprintf(stderr, "kovara-upgrade-server: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("kovara-upgrade-server: listening at %s%s%s/<nonce>%s\n", server.baseUrl().c_str(),
                options.prefix.c_str(), options.path.c_str(), server.signs() ? ", signing releases" : "");
    std::fflush(stdout);

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server.stop();
    return 0;
}
