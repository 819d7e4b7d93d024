#pragma once

#include "tests/support/FileTree.h"
#include <KovaraAC/Upgrade.h>

#include <QByteArray>
#include <QMap>
#include <QString>

#include <string>

namespace kovara::test {

// A fresh random attribute key for this process, set through KOVARA_ATTRIBUTE_KEY;
// gives its 64 hex digits.
QByteArray useRandomAttributeKey();

// The attribute ciphertext of text, as the cluster file stores it.
QString encryptedAttribute(const QString& text);

// Runs the openssl command line (an implementation of its own) on input; the bytes
// it writes, or empty with ok false.
QByteArray opensslEnc(const QByteArray& keyHex, const QByteArray& input, bool pad, bool* ok);


// An Ed25519 key pair made at test time, in the forms a deployment writes.
struct ReleaseKeyPair
{
    QByteArray privatePem;
    QByteArray publicPem;
    QByteArray publicBase64;  // of the raw 32 bytes
};
ReleaseKeyPair makeReleaseKeyPair();

// The element with "Release" set to the document's text and "Signature" to its
// signature with privatePem.
ModuleVersion withSignedRelease(ModuleVersion element, const QByteArray& releaseText, const QByteArray& privatePem);

// Writes <appDir>/Conf/System/UpgradeServerCluster.xml naming one server, "test" (asked
// over plain HTTP) at address, with the request pieces "/api" and "/upgrade/version"
// that the local upgrade server answers by default.
bool writeLocalClusterFile(const QString& appDir, const std::string& address, const QString& accessKey);

// A 7z archive of everything below sourceDir, made with the system's 7z.
bool make7z(const QString& sourceDir, const QString& archive);
QString systemSevenZip();

// The engine with its inner operations and paths reachable, in an application
// directory of the test's choice, and a free-space figure the test can set.
class EngineUnderTest : public CUpgrade
{
public:
    explicit EngineUnderTest(const QString& applicationDir) { setAppDir(applicationDir); }

    using CUpgrade::dirSize;
    using CUpgrade::do7z;
    using CUpgrade::getUpdateModuleVersion;
    using CUpgrade::run;
    using CUpgrade::testCanUpgrade;
    using CUpgrade::upgradeTmpDirToDstDir;

    QString tmp() const { return tmpDir; }
    QString packets() const { return packetDir; }
    QString backups() const { return backupDir; }
    QString clusterFile() const { return clusterConfigPath; }
    QString sevenZip() const { return sevenZipPath; }

    qint64 fixedFreeSpace = -1;  // -1: the volume's real figure

protected:
    qint64 freeSpace(const QString& path) override
    {
        return fixedFreeSpace >= 0 ? fixedFreeSpace : CUpgrade::freeSpace(path);
    }
};

}  // namespace kovara::test
