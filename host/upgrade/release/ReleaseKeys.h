#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

struct evp_pkey_st;

namespace kovara::upgrade {

// The Ed25519 public keys that release documents must be signed with, so that a server
// or mirror that is not ours cannot choose what gets installed.
//
// The keys are a deployment setting: KOVARA_UPGRADE_PUBLIC_KEY, else the file
// Conf/System/UpgradePublicKey below the application directory. Either holds one or
// more keys, each as a PEM block ("-----BEGIN PUBLIC KEY-----", as `openssl pkey
// -pubout` writes it) or as a line with the Base64 of the raw 32 key bytes; blank lines
// and lines starting with "#" are passed over. Several keys let a new signing key be
// rolled out before the old one is retired. Without a key nothing is checked.
class ReleaseKeys
{
public:
    enum class KeyState {
        NotConfigured,  // no variable, no key file
        Loaded,
        Unusable,       // a variable or key file with anything that is not an Ed25519 public key
    };

    enum class Verdict {
        Valid,
        Missing,     // no signature
        Malformed,   // not Base64 of 64 bytes
        Mismatch,    // no configured key signed these bytes
    };

    static constexpr const char* keyVariable = "KOVARA_UPGRADE_PUBLIC_KEY";

    ReleaseKeys();
    ~ReleaseKeys();
    ReleaseKeys(const ReleaseKeys&) = delete;
    ReleaseKeys& operator=(const ReleaseKeys&) = delete;

    // The key file of an application directory.
    static QString keyFile(const QString& appDir);

    // Loads the deployment's keys. A set variable wins, also when it is malformed, and
    // a key file that exists but holds anything that is not a key is Unusable: a typo
    // must never turn the check off, drop one of the keys or fall back to another source.
    KeyState loadConfiguredKeys(const QString& keyFilePath);

    // Where the last loadConfiguredKeys looked (the variable's name or the file's path),
    // for log lines; keys themselves are never logged.
    QString keySource() const;

    // One or more keys in the forms above; false, and no key at all, when any part of
    // the text is not one.
    bool setPublicKeys(const QByteArray& text);
    bool hasKey() const;
    int keyCount() const;

    // Valid when one of the keys signed message.
    Verdict verify(const QByteArray& message, const QString& signatureBase64) const;

    // A few words for the log line of a refused module.
    static const char* describe(Verdict verdict);

private:
    struct KeyFree
    {
        void operator()(evp_pkey_st* key) const;
    };
    using Key = std::unique_ptr<evp_pkey_st, KeyFree>;

    std::vector<Key> m_keys;
    QString m_source;
};

}  // namespace kovara::upgrade
