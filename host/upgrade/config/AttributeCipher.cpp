/*
 * Encrypts and decrypts attribute values with AES-256-CBC through OpenSSL's EVP interface, keyed
 * by loadAttributeKey. Encryption pads with pkcs7Pad and then has runCbc process whole blocks with
 * the library's own padding off. Decryption accepts only storable ciphertext, runs runCbc and then
 * strips the padding leniently. Both public calls append to their output argument, so a caller
 * that wants only the result passes an empty array.
 */
#include "host/upgrade/config/AttributeCipher.h"

#include "host/upgrade/config/AttributeKey.h"

#include <openssl/evp.h>

#include <memory>

namespace kovara::upgrade {

namespace {

// Lets the unique_ptr free the cipher context on every return path of runCbc, including the early
// failures.
struct ContextFree
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// One CBC run over whole blocks, without the library's own padding.
bool runCbc(const QByteArray& input, QByteArray& output, bool encrypt)
{
    AttributeKeyWords words{};
    if (!loadAttributeKey(words))
        return false;
    const QByteArray key = attributeKeyBytes(words);
    const unsigned char iv[16] = {};
    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    if (!context
        || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr,
                             reinterpret_cast<const unsigned char*>(key.constData()), iv, encrypt ? 1 : 0)
               != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
        return false;

    // One spare block of room for update plus final. With padding off, the final step fails unless
    // the input is whole blocks, so a partial block makes runCbc return false.
    QByteArray result(input.size() + 16, '\0');
    int written = 0;
    int last = 0;
    auto* out = reinterpret_cast<unsigned char*>(result.data());
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char*>(input.constData()), input.size())
            != 1
        || EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
        return false;
    result.resize(written + last);
    output.append(result);
    return true;
}

}  // namespace

QByteArray pkcs7Pad(const QByteArray& plain)
{
    const int n = 16 - plain.size() % 16;
    return plain + QByteArray(n, char(n));
}

QByteArray lenientUnpad(const QByteArray& padded)
{
    if (padded.isEmpty())
        return padded;
    const int n = static_cast<unsigned char>(padded.back());
    if (n < 1 || n > padded.size())
        return padded;
    for (int i = padded.size() - n; i < padded.size(); ++i) {
        if (static_cast<unsigned char>(padded.at(i)) != n)
            return padded;
    }
    return padded.left(padded.size() - n);
}

bool isStorableCiphertext(const QByteArray& cipher)
{
    return !cipher.isEmpty() && cipher.size() % 16 == 0 && cipher.size() <= kMaxAttributeBytes;
}

int AES_Encrypt(const QByteArray& plain, QByteArray& cipher)
{
    if (plain.isEmpty())
        return 1;
    // A plain value of 1599 bytes gets n = 16 - 15 = 1 byte of padding, giving 1600 bytes of
    // ciphertext, the most isStorableCiphertext accepts. A value of 1600 bytes would pad to 1616,
    // which is why the check uses >=.
    if (plain.size() >= kMaxAttributeBytes)
        return 2;
    AttributeKeyWords words{};
    if (!loadAttributeKey(words))
        return 3;
    return runCbc(pkcs7Pad(plain), cipher, true) ? 0 : 4;
}

void AES_Decrypt(const QByteArray& cipher, QByteArray& plain)
{
    if (!isStorableCiphertext(cipher))
        return;
    QByteArray padded;
    if (runCbc(cipher, padded, false))
        plain.append(lenientUnpad(padded));
}

}  // namespace kovara::upgrade
