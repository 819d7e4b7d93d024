/*
 * Creates a self-signed EC certificate authority with OpenSSL, writes it as PEM, and issues server
 * certificates signed by it. The constructor generates a key, builds the certificate, adds CA
 * extensions, signs it and writes caFile; isValid() is true only if every step succeeded.
 * issueServerCertificate then needs a valid authority: it gives each server a fresh key and serial
 * and writes its certificate and unencrypted key. Keys and certificates are owned by unique_ptrs
 * that call the OpenSSL free functions.
 */
#include "tests/support/HttpTestServer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace kovara::test {

namespace {

struct KeyFree { void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); } };
struct CertFree { void operator()(X509* cert) const { X509_free(cert); } };
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

// Setting the issuer in the context lets values like "keyid:always" read the issuer's subject key
// identifier. X509_add_ext stores a copy, which is why the extension is freed here either way.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

CertPtr makeCertificate(EVP_PKEY* key, const std::string& commonName, long serial)
{
    CertPtr cert(X509_new());
    // The value 2 means X.509 version 3, since the count starts at zero.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from one hour back to seven days ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    return cert;
}

template <typename Writer>
bool writePem(const QString& path, Writer write)
{
    std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!file)
        return false;
    // Succeeds only if the writer returns 1 and the file also closes cleanly.
    const bool ok = write(file) == 1;
    return std::fclose(file) == 0 && ok;
}

}  // namespace

struct TestCertificateAuthority::Impl
{
    KeyPtr key;
    CertPtr cert;
    QString caFile;
    bool valid = false;
    // Mutable so the const issueServerCertificate can advance it; serial 1 belongs to the
    // authority, and server certificates start at 2.
    mutable long nextSerial = 2;
};

TestCertificateAuthority::TestCertificateAuthority(const QString& caFile, const QString& commonName)
    : d(std::make_unique<Impl>())
{
    d->caFile = caFile;
    d->key.reset(EVP_EC_gen("P-256"));
    if (!d->key)
        return;
    d->cert = makeCertificate(d->key.get(), commonName.toStdString(), 1);
    // Self-issued: the issuer name is its own subject name.
    X509_set_issuer_name(d->cert.get(), X509_get_subject_name(d->cert.get()));
    // The && chain stops at the first failing step and leaves valid false. The "hash" subject key
    // identifier is what issued certificates' "keyid:always" reads.
    d->valid = addExtension(d->cert.get(), d->cert.get(), NID_basic_constraints, "critical,CA:TRUE")
        && addExtension(d->cert.get(), d->cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign")
        && addExtension(d->cert.get(), d->cert.get(), NID_subject_key_identifier, "hash")
        && X509_sign(d->cert.get(), d->key.get(), EVP_sha256()) > 0
        && writePem(caFile, [&](std::FILE* file) { return PEM_write_X509(file, d->cert.get()); });
}

TestCertificateAuthority::~TestCertificateAuthority() = default;

bool TestCertificateAuthority::isValid() const
{
    return d->valid;
}

QString TestCertificateAuthority::caFile() const
{
    return d->caFile;
}

bool TestCertificateAuthority::issueServerCertificate(const std::string& subjectAltName, const QString& certFile,
                                                      const QString& keyFile) const
{
    if (!d->valid)
        return false;
    // Each server certificate gets its own new P-256 key.
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key)
        return false;
    CertPtr cert = makeCertificate(key.get(), "test server", d->nextSerial++);
    X509_set_issuer_name(cert.get(), X509_get_subject_name(d->cert.get()));
    return addExtension(cert.get(), d->cert.get(), NID_basic_constraints, "critical,CA:FALSE")
        && addExtension(cert.get(), d->cert.get(), NID_key_usage, "critical,digitalSignature")
        && addExtension(cert.get(), d->cert.get(), NID_ext_key_usage, "serverAuth")
        && addExtension(cert.get(), d->cert.get(), NID_subject_alt_name, subjectAltName.c_str())
        && addExtension(cert.get(), d->cert.get(), NID_authority_key_identifier, "keyid:always")
        && X509_sign(cert.get(), d->key.get(), EVP_sha256()) > 0
        && writePem(certFile, [&](std::FILE* file) { return PEM_write_X509(file, cert.get()); })
        && writePem(keyFile, [&](std::FILE* file) {
               // A null cipher writes the private key unencrypted.
               return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
           });
}

}  // namespace kovara::test
