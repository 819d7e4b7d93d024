#include "host/upgrade/net/PackageSignature.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace kovara::upgrade {

namespace {

constexpr int kPublicKeyBytes = 32;
constexpr int kSignatureBytes = 64;
// A key in either form is well below this; a bigger file is not a key file.
constexpr qint64 kMaxKeyText = 16 * 1024;

struct ContextFree
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

struct BioFree
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// Base64 without anything else in it; an empty result for text that is not.
QByteArray strictBase64(const QByteArray& text)
{
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded : QByteArray();
}

EVP_PKEY* readPemPublicKey(const QByteArray& pem)
{
    const std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    // A public key has no pass phrase; the callback keeps OpenSSL from asking a terminal.
    pem_password_cb* noPassword = [](char*, int, int, void*) { return 0; };
    return PEM_read_bio_PUBKEY(bio.get(), nullptr, noPassword, nullptr);
}

EVP_PKEY* readPublicKey(const QByteArray& text)
{
    const QByteArray trimmed = text.trimmed();
    if (trimmed.startsWith("-----BEGIN"))
        return readPemPublicKey(trimmed);
    const QByteArray raw = strictBase64(trimmed);
    if (raw.size() != kPublicKeyBytes)
        return nullptr;
    return EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const uchar*>(raw.constData()),
                                       size_t(raw.size()));
}

}  // namespace

void PackageSignature::KeyFree::operator()(evp_pkey_st* key) const
{
    EVP_PKEY_free(key);
}

PackageSignature::PackageSignature() = default;
PackageSignature::~PackageSignature() = default;

QString PackageSignature::keyFile(const QString& appDir)
{
    return appDir + QStringLiteral("/Conf/System/UpgradePublicKey");
}

PackageSignature::KeyState PackageSignature::loadConfiguredKey(const QString& keyFilePath)
{
    m_key.reset();
    if (qEnvironmentVariableIsSet(keyVariable)) {
        m_source = QString::fromLatin1(keyVariable);
        return setPublicKey(qgetenv(keyVariable)) ? KeyState::Loaded : KeyState::Unusable;
    }
    m_source = keyFilePath;
    QFile file(keyFilePath);
    if (!file.exists())
        return KeyState::NotConfigured;
    if (!file.open(QIODevice::ReadOnly))
        return KeyState::Unusable;
    const QByteArray text = file.read(kMaxKeyText + 1);
    if (text.size() > kMaxKeyText)
        return KeyState::Unusable;
    return setPublicKey(text) ? KeyState::Loaded : KeyState::Unusable;
}

QString PackageSignature::keySource() const
{
    return m_source;
}

bool PackageSignature::setPublicKey(const QByteArray& text)
{
    m_key.reset(readPublicKey(text));
    // A PEM key of another algorithm parses fine but cannot check these signatures.
    if (m_key && EVP_PKEY_get_id(m_key.get()) != EVP_PKEY_ED25519)
        m_key.reset();
    ERR_clear_error();
    return hasKey();
}

bool PackageSignature::hasKey() const
{
    return bool(m_key);
}

PackageSignature::Verdict PackageSignature::verifyFile(const QString& path, const QString& signatureBase64) const
{
    if (signatureBase64.isEmpty())
        return Verdict::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Verdict::Unreadable;
    const qint64 size = file.size();
    // An empty file cannot be mapped; its bytes are none.
    if (size == 0)
        return verify(nullptr, 0, signatureBase64);
    uchar* bytes = file.map(0, size);
    if (!bytes)
        return Verdict::Unreadable;
    const Verdict verdict = verify(bytes, size, signatureBase64);
    file.unmap(bytes);
    return verdict;
}

PackageSignature::Verdict PackageSignature::verify(const uchar* data, qint64 size,
                                                   const QString& signatureBase64) const
{
    if (signatureBase64.isEmpty())
        return Verdict::Missing;
    const QByteArray signature = strictBase64(signatureBase64.toLatin1());
    if (signature.size() != kSignatureBytes)
        return Verdict::Malformed;
    if (!m_key || size < 0)
        return Verdict::Mismatch;

    static const uchar nothing = 0;
    const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    // Ed25519 hashes the message itself: no digest is named, and it takes the bytes in one call.
    const bool valid = context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, m_key.get()) == 1
                       && EVP_DigestVerify(context.get(), reinterpret_cast<const uchar*>(signature.constData()),
                                           size_t(signature.size()), data ? data : &nothing, size_t(size))
                              == 1;
    // A failed check leaves errors on this thread's queue, where the HTTP layer's TLS would find them.
    ERR_clear_error();
    return valid ? Verdict::Valid : Verdict::Mismatch;
}

const char* PackageSignature::describe(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Valid:
        return "signature valid";
    case Verdict::Missing:
        return "no signature";
    case Verdict::Malformed:
        return "signature is not Base64 of 64 bytes";
    case Verdict::Unreadable:
        return "package cannot be read";
    case Verdict::Mismatch:
        return "signature does not match";
    }
    return "signature not checked";
}

}  // namespace kovara::upgrade
