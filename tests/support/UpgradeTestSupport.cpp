#include "tests/support/UpgradeTestSupport.h"

#include "host/upgrade/config/AttributeCipher.h"
#include "host/upgrade/config/ServerClusterInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace kovara::test {

QByteArray useRandomAttributeKey()
{
    QByteArray bytes(32, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 8);
    const QByteArray hex = bytes.toHex();
    qputenv("KOVARA_ATTRIBUTE_KEY", hex);
    return hex;
}

QString encryptedAttribute(const QString& text)
{
    QByteArray cipher;
    if (kovara::upgrade::AES_Encrypt(text.toUtf8(), cipher) != 0)
        return QString();
    return QString::fromLatin1(cipher.toHex());
}

QByteArray opensslEnc(const QByteArray& keyHex, const QByteArray& input, bool pad, bool* ok)
{
    QStringList arguments{QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
                          QString::fromLatin1(keyHex), QStringLiteral("-iv"), QString(32, QLatin1Char('0'))};
    if (!pad)
        arguments << QStringLiteral("-nopad");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    *ok = openssl.waitForStarted(60000);
    if (!*ok)
        return QByteArray();
    openssl.write(input);
    openssl.closeWriteChannel();
    *ok = openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
    return *ok ? openssl.readAllStandardOutput() : QByteArray();
}

QString systemSevenZip()
{
    return QStandardPaths::findExecutable(QStringLiteral("7z"));
}

bool writeLocalClusterFile(const QString& appDir, const std::string& address, const QString& accessKey)
{
    ServerClusterInfo cluster;
    cluster.prefix = QStringLiteral("/api");
    cluster.path = QStringLiteral("/upgrade/version");
    cluster.key = accessKey;
    cluster.servers = {{QStringLiteral("test"), QString::fromStdString(address)}};
    cluster.currServerIndex = 0;
    return QDir().mkpath(appDir + QStringLiteral("/Conf/System"))
           && kovara::upgrade::saveServerClusterInfo(cluster, appDir + QStringLiteral("/Conf/System/UpgradeServerCluster.xml"));
}

bool make7z(const QString& sourceDir, const QString& archive)
{
    QProcess sevenZip;
    sevenZip.setWorkingDirectory(sourceDir);
    sevenZip.start(systemSevenZip(), {QStringLiteral("a"), QStringLiteral("-t7z"), QStringLiteral("-mx0"),
                                      QFileInfo(archive).absoluteFilePath(), QStringLiteral("*")});
    return sevenZip.waitForFinished(120000) && sevenZip.exitStatus() == QProcess::NormalExit
           && sevenZip.exitCode() == 0;
}

}  // namespace kovara::test
