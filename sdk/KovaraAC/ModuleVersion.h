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
    // Base64 Ed25519 signature over the package's bytes when the server gave one;
    // checked before unpacking when the deployment names a public key.
    QString strSignature;
};

Q_DECLARE_METATYPE(ModuleVersion)
