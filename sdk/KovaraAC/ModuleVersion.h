#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

// One module: from the local catalogue (strUrl is then the module's name) or from
// the upgrade server (strUrl is then its package address).
struct ModuleVersion
{
    QString strID;
    QString strVersion;
    QString strUrl;
    QString strDesc;
    qint64 releaseDate = 0;
    double size = 0;  // megabytes
    int state = 0;    // 0 to 3; 0 keeps the module out of upgrades
    QString strIconUrl;
    // Lower-case hex SHA-256 of the package when the server gave one; the download
    // is checked against it before it is unpacked.
    QString strSha256;
    // The signed release document ("Release") and the Base64 Ed25519 signature of its
    // UTF-8 bytes ("Signature"), when the server gave them; where the deployment names
    // release keys, a module is taken only when both check out.
    QString strRelease;
    QString strSignature;
};

Q_DECLARE_METATYPE(ModuleVersion)

namespace kovara::upgrade {

// The unit of ModuleVersion::size: a megabyte of this many bytes.
constexpr qint64 kBytesPerMegabyte = 1024 * 1024;

}  // namespace kovara::upgrade
