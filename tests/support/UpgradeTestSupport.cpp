/*
 * Builds fixtures for upgrade tests. It makes a random attribute key and puts it in the process
 * environment, and it makes attribute ciphertext through AES_Encrypt. It also makes Ed25519
 * release keys and signatures with OpenSSL, a one-server cluster file, and 7z archives. The
 * openssl and 7z command-line programs run as child processes with fixed timeouts. Signing goes
 * through PEM text: makeReleaseKeyPair gives PEM and raw-base64 forms, and withSignedRelease reads
 * the private PEM back to sign. Each failure path gives an empty result or false.
 */
#include "tests/support/UpgradeTestSupport.h"

#include "host/upgrade/config/AttributeCipher.h"
#include "host/upgrade/config/ServerClusterInfo.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace kovara::test {

QByteArray useRandomAttributeKey()
{
    // Fills 32 random bytes from the system generator as eight 32-bit words (8 × 4 = 32), then
    // hex-encodes them to 64 digits. The same hex text goes into the environment and back to the
    // caller, so a test can also pass it to opensslEnc as keyHex.
    QByteArray bytes(32, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 8);
    const QByteArray hex = bytes.toHex();
    qputenv("KOVARA_ATTRIBUTE_KEY", hex);
    return hex;
}

namespace {

// Writes key as PEM into a memory BIO, in private or public form depending on isPrivate. The bytes
// are copied out before the BIO is freed, and a write that does not return 1 gives an empty array.
QByteArray pemOf(EVP_PKEY* key, bool isPrivate)
{
    BIO* bio = BIO_new(BIO_s_mem());
    const int written = isPrivate ? PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr)
                                  : PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    const QByteArray pem = written == 1 ? QByteArray(data, int(size)) : QByteArray();
    BIO_free(bio);
    return pem;
}

QString signBase64(const QByteArray& privatePem, const QByteArray& message)
{
    // An unreadable PEM leaves key null, and signedOk then short-circuits to false, so the
    // function returns an empty string.
    BIO* bio = BIO_new_mem_buf(privatePem.constData(), int(privatePem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 signatures are 64 bytes. length goes in as the buffer size and comes back as the
    // count written, which left() keeps.
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    // An empty message still gets a non-null data pointer, paired with a length of zero.
    static const unsigned char nothing = 0;
    const auto* data = message.isEmpty() ? &nothing : reinterpret_cast<const unsigned char*>(message.constData());
    // No digest is named: Ed25519 signs the whole message in one call to EVP_DigestSign.
    const bool signedOk = key && context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key) == 1
                          && EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                                            data, size_t(message.size()))
                                 == 1;
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return signedOk ? QString::fromLatin1(signature.left(int(length)).toBase64()) : QString();
}

}  // namespace

ReleaseKeyPair makeReleaseKeyPair()
{
    ReleaseKeyPair pair;
    // If key generation fails, the pair comes back with all three fields empty.
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!key)
        return pair;
    pair.privatePem = pemOf(key, true);
    pair.publicPem = pemOf(key, false);
    // The raw Ed25519 public key is 32 bytes. If extracting it fails, publicBase64 stays empty
    // while both PEM forms are kept.
    QByteArray raw(32, '\0');
    size_t length = size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &length) == 1)
        pair.publicBase64 = raw.left(int(length)).toBase64();
    EVP_PKEY_free(key);
    return pair;
}

// element is taken by value, so the caller's object is untouched. A failed signature leaves
// strSignature empty but still sets strRelease.
ModuleVersion withSignedRelease(ModuleVersion element, const QByteArray& releaseText, const QByteArray& privatePem)
{
    element.strRelease = QString::fromUtf8(releaseText);
    element.strSignature = signBase64(privatePem, releaseText);
    return element;
}

QString encryptedAttribute(const QString& text)
{
    QByteArray cipher;
    // A nonzero return counts as failure and gives an empty string. Otherwise the ciphertext bytes
    // are returned as hex.
    if (kovara::upgrade::AES_Encrypt(text.toUtf8(), cipher) != 0)
        return QString();
    return QString::fromLatin1(cipher.toHex());
}

QByteArray opensslEnc(const QByteArray& keyHex, const QByteArray& input, bool pad, bool* ok)
{
    // Uses AES-256-CBC with the key passed as hex through -K and an IV of 32 hex zeros, which is
    // 16 zero bytes. With pad false, -nopad is added, so openssl neither adds nor strips padding.
    QStringList arguments{QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
                          QString::fromLatin1(keyHex), QStringLiteral("-iv"), QString(32, QLatin1Char('0'))};
    if (!pad)
        arguments << QStringLiteral("-nopad");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    *ok = openssl.waitForStarted(60000);
    if (!*ok)
        return QByteArray();
    // The whole input is written and the write channel closed, so openssl sees the end of its
    // input and can finish. ok is true only after a normal exit with code 0 within the second 60 s
    // wait.
    openssl.write(input);
    openssl.closeWriteChannel();
    *ok = openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
    return *ok ? openssl.readAllStandardOutput() : QByteArray();
}

QString systemSevenZip()
{
    // Returns empty when no 7z is found on PATH; make7z then cannot start it and returns false.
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
    // If mkpath cannot create Conf/System, && skips the save and the result is false.
    return QDir().mkpath(appDir + QStringLiteral("/Conf/System"))
           && kovara::upgrade::saveServerClusterInfo(cluster, appDir + QStringLiteral("/Conf/System/UpgradeServerCluster.xml"));
}

bool make7z(const QString& sourceDir, const QString& archive)
{
    QProcess sevenZip;
    // Running in sourceDir with the pattern * stores paths relative to sourceDir. The archive path
    // is made absolute first, because a relative one would resolve against sourceDir. -mx0 stores
    // files without compression.
    sevenZip.setWorkingDirectory(sourceDir);
    sevenZip.start(systemSevenZip(), {QStringLiteral("a"), QStringLiteral("-t7z"), QStringLiteral("-mx0"),
                                      QFileInfo(archive).absoluteFilePath(), QStringLiteral("*")});
    // Returns false on a 120 s timeout, a crash, a nonzero exit, or a program that never started.
    return sevenZip.waitForFinished(120000) && sevenZip.exitStatus() == QProcess::NormalExit
           && sevenZip.exitCode() == 0;
}

}  // namespace kovara::test
