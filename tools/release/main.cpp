// kovara-release: writes a static upgrade feed that any web server can host.
//
//   kovara-release --packages DIR --release FILE --signing-key FILE --out DIR [--base-url URL]
//
// --release is the release description (JSON: channel, validDays, and for each module
// its id, version, release date, notes and package file below --packages). --out
// receives version.json, the reply the clients fetch, and packages/ with each module's
// package; each module's release document is signed with the Ed25519 private key of
// --signing-key, which must be readable by its owner only (mode 600). Package
// addresses are relative to the query's address unless --base-url makes them absolute.
#include "tools/release/ReleaseFeed.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a signed static upgrade feed"));
    parser.addHelpOption();
    const QCommandLineOption packages(QStringLiteral("packages"), QStringLiteral("Folder of the packages."),
                                      QStringLiteral("dir"));
    const QCommandLineOption release(QStringLiteral("release"), QStringLiteral("Release description (JSON)."),
                                     QStringLiteral("file"));
    const QCommandLineOption key(QStringLiteral("signing-key"),
                                 QStringLiteral("Ed25519 private key (PEM, mode 600) that signs the releases."),
                                 QStringLiteral("file"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder the feed is written to."),
                                 QStringLiteral("dir"));
    const QCommandLineOption baseUrl(QStringLiteral("base-url"),
                                     QStringLiteral("Absolute address the packages/ folder is served below."),
                                     QStringLiteral("url"));
    parser.addOptions({packages, release, key, out, baseUrl});
    parser.process(app);
    if (!parser.isSet(packages) || !parser.isSet(release) || !parser.isSet(key) || !parser.isSet(out)) {
        std::fprintf(stderr, "kovara-release: --packages, --release, --signing-key and --out are needed\n");
        return 2;
    }
    QString error;
    const QByteArray privateKey = kovara::tools::readSigningKeyFile(parser.value(key), error);
    kovara::tools::ReleaseDescription description;
    if (privateKey.isEmpty()
        || !kovara::tools::readReleaseDescription(parser.value(release), parser.value(packages), description, error)
        || !kovara::tools::writeReleaseFeed(description, privateKey, parser.value(out), parser.value(baseUrl),
                                            QDateTime::currentDateTimeUtc(), error)) {
        std::fprintf(stderr, "kovara-release: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::printf("kovara-release: %d module(s) of channel \"%s\" written to %s\n", int(description.modules.size()),
                qUtf8Printable(description.channel), qUtf8Printable(kovara::tools::feedReplyFile(parser.value(out))));
    return 0;
}
