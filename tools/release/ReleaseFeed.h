#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

// Writing a static upgrade feed: the version reply the clients fetch and the packages
// it names, each module's release document signed with the release key. Any web
// server can serve the result as it stands.
namespace kovara::tools {

// One module of a release, as the release description gives it.
struct ReleaseModule
{
    QString module;       // the module id
    QString version;
    qint64 releaseDate = 0;
    QString notes;        // the reply's "Desc"
    QString packageFile;  // path of the 7z package
};

struct ReleaseDescription
{
    QString channel = QStringLiteral("stable");
    int validDays = 90;  // how long the signed documents stay valid
    QVector<ReleaseModule> modules;
};

// The release description, a small JSON file:
//   {"channel": "stable", "validDays": 90,
//    "modules": [{"module": "KovaraAC", "version": "2.1", "releaseDate": 20270301,
//                 "notes": "What changed", "package": "KovaraAC.7z"}]}
// "package" is relative to packageDir (default "<module>.7z"). False with error set
// when something is missing or malformed.
bool readReleaseDescription(const QString& path, const QString& packageDir, ReleaseDescription& description,
                            QString& error);

// An Ed25519 private key read from a PEM file that only its owner may read (mode 600);
// empty with error set otherwise.
QByteArray readSigningKeyFile(const QString& path, QString& error);

// The Base64 Ed25519 signature of message with the PEM private key; empty on failure.
QString signBase64(const QByteArray& privateKeyPem, const QByteArray& message);

// Writes outDir/version.json and outDir/packages/<module>-<releaseDate>.7z. Package
// addresses are relative ("packages/...", resolved by the client against the address
// it asked) unless baseUrl is given. The reply is written last, so a server never
// offers a package that is not there yet.
bool writeReleaseFeed(const ReleaseDescription& description, const QByteArray& privateKeyPem, const QString& outDir,
                      const QString& baseUrl, const QDateTime& now, QString& error);

// The reply file and the package folder of a feed.
QString feedReplyFile(const QString& feedDir);
QString feedPackageDir(const QString& feedDir);

}  // namespace kovara::tools
