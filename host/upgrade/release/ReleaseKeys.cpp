#include "host/upgrade/release/ReleaseKeys.h"

#include <KovaraAC/AppFolder.h>

#include <QFile>
#include <QList>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace kovara::upgrade {

namespace {

constexpr int kPublicKeyBytes = 32;
constexpr int kSignatureBytes = 64;
// A handful of keys in either form is well below this; a bigger file is not a key file.
constexpr qint64 kMaxKeyText = 64 * 1024;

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

// The DER of an Ed25519 SubjectPublicKeyInfo is this prefix and the 32 key bytes. Read
// directly, it costs nothing; OpenSSL 3's general decoder takes about a millisecond.
const char kEd25519SpkiPrefix[] = "\x30\x2a\x30\x05\x06\x03\x2b\x65\x70\x03\x21\x00";
constexpr int kEd25519SpkiPrefixBytes = 12;

EVP_PKEY* readEd25519Pem(const QByteArray& pem)
{
    const QByteArray begin = "-----BEGIN PUBLIC KEY-----";
    const QByteArray end = "-----END PUBLIC KEY-----";
    const QByteArray trimmed = pem.trimmed();
    if (!trimmed.startsWith(begin) || !trimmed.endsWith(end))
        return nullptr;
    QByteArray body = trimmed.mid(begin.size(), trimmed.size() - begin.size() - end.size());
    body.replace('\n', QByteArray()).replace('\r', QByteArray());
    const QByteArray der = strictBase64(body);
    if (der.size() != kEd25519SpkiPrefixBytes + kPublicKeyBytes
        || !der.startsWith(QByteArray(kEd25519SpkiPrefix, kEd25519SpkiPrefixBytes)))
        return nullptr;
    return EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                       reinterpret_cast<const uchar*>(der.constData()) + kEd25519SpkiPrefixBytes,
                                       size_t(kPublicKeyBytes));
}

EVP_PKEY* readPemPublicKey(const QByteArray& pem)
{
    if (EVP_PKEY* key = readEd25519Pem(pem))
        return key;
    const std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    // A public key has no pass phrase; the callback keeps OpenSSL from asking a terminal.
    pem_password_cb* noPassword = [](char*, int, int, void*) { return 0; };
    return PEM_read_bio_PUBKEY(bio.get(), nullptr, noPassword, nullptr);
}

EVP_PKEY* readRawPublicKey(const QByteArray& base64)
{
    const QByteArray raw = strictBase64(base64);
    if (raw.size() != kPublicKeyBytes)
        return nullptr;
    return EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const uchar*>(raw.constData()),
                                       size_t(raw.size()));
}

// The pieces of a key text: each PEM block whole, each other line that is not blank
// or a comment. False when a PEM block has no end.
bool splitKeyText(const QByteArray& text, QList<QByteArray>& pieces)
{
    QByteArray block;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!block.isEmpty()) {
            block += line + '\n';
            if (line.startsWith("-----END")) {
                pieces << block;
                block.clear();
            }
            continue;
        }
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith("-----BEGIN"))
            block = line + '\n';
        else
            pieces << line;
    }
    return block.isEmpty();
}

}  // namespace

void ReleaseKeys::KeyFree::operator()(evp_pkey_st* key) const
{
    EVP_PKEY_free(key);
}

ReleaseKeys::ReleaseKeys() = default;
ReleaseKeys::~ReleaseKeys() = default;

QString ReleaseKeys::keyFile(const QString& appDir)
{
    return kovara::appfolder::releaseKeysFile(appDir);
}

ReleaseKeys::KeyState ReleaseKeys::loadConfiguredKeys(const QString& keyFilePath)
{
    m_keys.clear();
    if (qEnvironmentVariableIsSet(keyVariable)) {
        m_source = QString::fromLatin1(keyVariable);
        return setPublicKeys(qgetenv(keyVariable)) ? KeyState::Loaded : KeyState::Unusable;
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
    return setPublicKeys(text) ? KeyState::Loaded : KeyState::Unusable;
}

QString ReleaseKeys::keySource() const
{
    return m_source;
}

bool ReleaseKeys::setPublicKeys(const QByteArray& text)
{
    m_keys.clear();
    QList<QByteArray> pieces;
    bool ok = splitKeyText(text, pieces) && !pieces.isEmpty();
    std::vector<Key> keys;
    for (const QByteArray& piece : pieces) {
        if (!ok)
            break;
        Key key(piece.startsWith("-----BEGIN") ? readPemPublicKey(piece) : readRawPublicKey(piece));
        // A PEM key of another algorithm parses fine but cannot check these signatures.
        ok = key && EVP_PKEY_get_id(key.get()) == EVP_PKEY_ED25519;
        keys.push_back(std::move(key));
    }
    ERR_clear_error();
    if (ok)
        m_keys = std::move(keys);
    return ok;
}

bool ReleaseKeys::hasKey() const
{
    return !m_keys.empty();
}

int ReleaseKeys::keyCount() const
{
    return int(m_keys.size());
}

ReleaseKeys::Verdict ReleaseKeys::verify(const QByteArray& message, const QString& signatureBase64) const
{
    if (signatureBase64.isEmpty())
        return Verdict::Missing;
    const QByteArray signature = strictBase64(signatureBase64.toLatin1());
    if (signature.size() != kSignatureBytes)
        return Verdict::Malformed;
    static const uchar nothing = 0;
    const uchar* data = message.isEmpty() ? &nothing : reinterpret_cast<const uchar*>(message.constData());
    bool valid = false;
    for (const Key& key : m_keys) {
        const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
        // Ed25519 hashes the message itself: no digest is named, and it takes the bytes in one call.
        valid = context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1
                && EVP_DigestVerify(context.get(), reinterpret_cast<const uchar*>(signature.constData()),
                                    size_t(signature.size()), data, size_t(message.size()))
                       == 1;
        if (valid)
            break;
    }
    // A failed check leaves errors on this thread's queue, where the HTTP layer's TLS would find them.
    ERR_clear_error();
    return valid ? Verdict::Valid : Verdict::Mismatch;
}

const char* ReleaseKeys::describe(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Valid:
        return "release signature valid";
    case Verdict::Missing:
        return "no release signature";
    case Verdict::Malformed:
        return "release signature is not Base64 of 64 bytes";
    case Verdict::Mismatch:
        return "release signature matches none of the configured keys";
    }
    return "release signature not checked";
}

}  // namespace kovara::upgrade
