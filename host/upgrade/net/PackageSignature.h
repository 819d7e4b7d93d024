#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

struct evp_pkey_st;

namespace kovara::upgrade {

// Checks a downloaded package against the Ed25519 signature its reply entry carries
// ("Signature", Base64 of the 64 signature bytes over the package's bytes), so that a
// server or mirror that is not ours cannot hand out code.
//
// The public key is a deployment setting: KOVARA_UPGRADE_PUBLIC_KEY, else the file
// Conf/System/UpgradePublicKey below the application directory. Either holds the key
// as PEM ("-----BEGIN PUBLIC KEY-----", as `openssl pkey -pubout` writes it) or as the
// Base64 of the raw 32 key bytes. Without a key nothing is checked.
class PackageSignature
{
public:
    enum class KeyState {
        NotConfigured,  // no variable, no key file
        Loaded,
        Unusable,       // a variable or key file that does not hold an Ed25519 public key
    };

    enum class Verdict {
        Valid,
        Missing,     // the entry has no signature
        Malformed,   // not Base64 of 64 bytes
        Unreadable,  // the package could not be mapped
        Mismatch,    // the signature is not the key's over these bytes
    };

    static constexpr const char* keyVariable = "KOVARA_UPGRADE_PUBLIC_KEY";

    PackageSignature();
    ~PackageSignature();
    PackageSignature(const PackageSignature&) = delete;
    PackageSignature& operator=(const PackageSignature&) = delete;

    // The key file of an application directory.
    static QString keyFile(const QString& appDir);

    // Loads the deployment's key. A set variable wins, also when it is malformed, and
    // a key file that exists but holds no key is Unusable: a typo must never turn the
    // check off or fall back to another key.
    KeyState loadConfiguredKey(const QString& keyFilePath);

    // Where the last loadConfiguredKey looked (the variable's name or the file's path),
    // for log lines; the key itself is never logged.
    QString keySource() const;

    // PEM or Base64 of the raw key, surrounding white space allowed; false, and no
    // key, for anything else.
    bool setPublicKey(const QByteArray& text);
    bool hasKey() const;

    // The file is mapped rather than read: packages can be large.
    Verdict verifyFile(const QString& path, const QString& signatureBase64) const;
    Verdict verify(const uchar* data, qint64 size, const QString& signatureBase64) const;

    // A few words for the log line of a refused package.
    static const char* describe(Verdict verdict);

private:
    struct KeyFree
    {
        void operator()(evp_pkey_st* key) const;
    };

    std::unique_ptr<evp_pkey_st, KeyFree> m_key;
    QString m_source;
};

}  // namespace kovara::upgrade
