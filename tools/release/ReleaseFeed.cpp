/*
 * Builds a signed update feed from a JSON release description. readReleaseDescription checks the
 * description and that each package file exists, and readSigningKeyFile loads an Ed25519 PEM key
 * that only its owner may access. writeReleaseFeed then copies each package into the feed's
 * packages folder, signs a release document for it and writes version.json. Each module's entry
 * carries that release text, its Base64 Ed25519 signature, the package's SHA-256 and its size in
 * MiB. Every failure returns false or an empty value, with a message in error where the function
 * has one.
 */
#include "tools/release/ReleaseFeed.h"

#include "host/upgrade/release/ReleaseDocument.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace kovara::tools {

namespace {

// Deleter that lets KeyPtr free the key with EVP_PKEY_free when it goes out of scope.
struct KeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

// Parses the PEM from memory; the password callback returns 0, so an encrypted key fails to load
// instead of prompting on the terminal.
KeyPtr readPrivateKey(const QByteArray& pem)
{
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    if (!bio)
        return nullptr;
    pem_password_cb* noPassword = [](char*, int, int, void*) { return 0; };
    KeyPtr key(PEM_read_bio_PrivateKey(bio, nullptr, noPassword, nullptr));
    BIO_free(bio);
    // Any key type other than Ed25519 is dropped, so callers only ever get an Ed25519 key or null.
    if (key && EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        key.reset();
    // Clears the errors a failed parse leaves on OpenSSL's queue so they do not surface in a
    // later, unrelated call.
    ERR_clear_error();
    return key;
}

// Streams the file into the hash; an empty string on any read failure, which writeReleaseFeed
// treats as a failed signing.
QString sha256Hex(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace

QString feedReplyFile(const QString& feedDir)
{
    return feedDir + QStringLiteral("/version.json");
}

QString feedPackageDir(const QString& feedDir)
{
    return feedDir + QStringLiteral("/packages");
}

// Reads at most 1 MiB, so a larger file is cut short and fails to parse. channel defaults to
// "stable" and validDays to 90; "validDays": 0 is refused.
bool readReleaseDescription(const QString& path, const QString& packageDir, ReleaseDescription& description,
                            QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(file.read(1024 * 1024), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error = QStringLiteral("%1 is not a JSON object").arg(path);
        return false;
    }
    const QJsonObject root = document.object();
    ReleaseDescription read;
    read.channel = root.value(QStringLiteral("channel")).toString(QStringLiteral("stable"));
    read.validDays = root.value(QStringLiteral("validDays")).toInt(90);
    if (read.channel.isEmpty() || read.channel.contains(QLatin1Char('\n')) || read.validDays < 1) {
        error = QStringLiteral("%1: \"channel\" must be a word and \"validDays\" at least 1").arg(path);
        return false;
    }
    // A missing or non-array "modules" iterates nothing and ends in the "names no module" error
    // below.
    for (const QJsonValue& value : root.value(QStringLiteral("modules")).toArray()) {
        const QJsonObject object = value.toObject();
        ReleaseModule module;
        module.module = object.value(QStringLiteral("module")).toString();
        module.version = object.value(QStringLiteral("version")).toString();
        // The date is read as a number; a missing or non-numeric value gives -1 and is refused,
        // while 20270110 passes as is.
        module.releaseDate = qint64(object.value(QStringLiteral("releaseDate")).toDouble(-1));
        module.notes = object.value(QStringLiteral("notes")).toString();
        // "package" defaults to the module name plus .7z, e.g. Tamsic.7z, and is resolved against
        // packageDir unless it is already absolute.
        const QString package = object.value(QStringLiteral("package")).toString(module.module + QStringLiteral(".7z"));
        module.packageFile = QDir(packageDir).filePath(package);
        if (module.module.isEmpty() || module.version.contains(QLatin1Char('\n')) || module.module.contains(QLatin1Char('\n'))
            || module.releaseDate < 0) {
            error = QStringLiteral("%1: every module needs \"module\", \"version\" and \"releaseDate\"").arg(path);
            return false;
        }
        if (!QFileInfo(module.packageFile).isFile()) {
            error = QStringLiteral("%1: the package %2 of %3 does not exist").arg(path, module.packageFile, module.module);
            return false;
        }
        read.modules.append(module);
    }
    if (read.modules.isEmpty()) {
        error = QStringLiteral("%1 names no module").arg(path);
        return false;
    }
    // description is assigned only when every check passed; on failure the caller's value is left
    // untouched.
    description = read;
    return true;
}

QByteArray readSigningKeyFile(const QString& path, QString& error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        error = QStringLiteral("the key file %1 does not exist").arg(path);
        return QByteArray();
    }
    // Any group or other permission bit fails the check: mode 640 is refused, 600 is accepted.
    const QFile::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                      | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (info.permissions() & others) {
        error = QStringLiteral("the key file %1 may be read by others; make it mode 600 (chmod 600)").arg(path);
        return QByteArray();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the key file %1").arg(path);
        return QByteArray();
    }
    // At most 64 KiB is read; the key is parsed here as well, so a bad file is reported when it is
    // loaded and not later during signing.
    const QByteArray pem = file.read(64 * 1024);
    if (!readPrivateKey(pem)) {
        error = QStringLiteral("the key file %1 holds no Ed25519 private key (PEM)").arg(path);
        return QByteArray();
    }
    return pem;
}

// Returns the Base64 Ed25519 signature of message, or empty when the key does not load or signing
// fails.
QString signBase64(const QByteArray& privateKeyPem, const QByteArray& message)
{
    const KeyPtr key = readPrivateKey(privateKeyPem);
    if (!key)
        return QString();
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    static const uchar nothing = 0;
    // Passes a non-null pointer even for an empty message, with length 0.
    const uchar* data = message.isEmpty() ? &nothing : reinterpret_cast<const uchar*>(message.constData());
    // Ed25519 is only available as one-shot signing, so the digest argument is null and the whole
    // message goes through a single EVP_DigestSign call.
    const bool signedOk = context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key.get()) == 1
                          && EVP_DigestSign(context, reinterpret_cast<uchar*>(signature.data()), &length, data,
                                            size_t(message.size()))
                                 == 1;
    EVP_MD_CTX_free(context);
    ERR_clear_error();
    // length is the real signature size, 64 bytes for Ed25519, which encodes to 88 Base64
    // characters.
    return signedOk ? QString::fromLatin1(signature.left(int(length)).toBase64()) : QString();
}

// Builds one upgrade entry per module and writes version.json last, so the reply only names
// packages that were already copied and signed.
bool writeReleaseFeed(const ReleaseDescription& description, const QByteArray& privateKeyPem, const QString& outDir,
                      const QString& baseUrl, const QDateTime& now, QString& error)
{
    const QString packages = feedPackageDir(outDir);
    if (!QDir().mkpath(packages)) {
        error = QStringLiteral("cannot create %1").arg(packages);
        return false;
    }
    QJsonArray upgrade;
    for (const ReleaseModule& module : description.modules) {
        // The copy is named after the module and its date, e.g. Tamsic-20270110.7z; any existing
        // file is removed first because QFile::copy does not overwrite.
        const QString fileName = QStringLiteral("%1-%2.7z").arg(module.module).arg(module.releaseDate);
        const QString target = packages + QLatin1Char('/') + fileName;
        QFile::remove(target);
        if (!QFile::copy(module.packageFile, target)) {
            error = QStringLiteral("cannot copy %1 to %2").arg(module.packageFile, target);
            return false;
        }
        kovara::upgrade::ReleaseDocument document;
        document.id = module.module;
        document.version = module.version;
        document.releaseDate = module.releaseDate;
        // The hash and size are taken from the copied file, which is the one the feed serves.
        document.sha256 = sha256Hex(target);
        document.size = QFileInfo(target).size();
        document.channel = description.channel;
        // The release expires validDays after now, in UTC; with the default 90, a feed written on
        // 1 January expires on 1 April.
        document.expires = now.toUTC().addDays(description.validDays);
        // The signature covers exactly this formatted text, and the same bytes go into the Release
        // field as UTF-8.
        const QByteArray text = kovara::upgrade::formatReleaseDocument(document);
        const QString signature = signBase64(privateKeyPem, text);
        if (document.sha256.isEmpty() || signature.isEmpty()) {
            error = QStringLiteral("cannot sign the release of %1").arg(module.module);
            return false;
        }
        const QString relative = QStringLiteral("packages/") + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
        const QString address = baseUrl.isEmpty() ? relative : QUrl(baseUrl).resolved(QUrl(relative)).toString();
        // Size is in MiB, as a string with up to 17 significant digits: 6291456 bytes gives "6"
        // and 1048576 gives "1". IconUrl stays relative even when a base URL is given.
        upgrade.append(QJsonObject{
            {QStringLiteral("ID"), module.module},
            {QStringLiteral("OutUrl"), address},
            {QStringLiteral("IconUrl"), QStringLiteral("packages/") + module.module + QStringLiteral(".png")},
            {QStringLiteral("Desc"), module.notes},
            {QStringLiteral("ReleaseDate"), double(module.releaseDate)},
            {QStringLiteral("Size"), QString::number(double(document.size) / 1048576.0, 'g', 17)},
            {QStringLiteral("Version"), module.version},
            {QStringLiteral("Sha256"), document.sha256},
            {QStringLiteral("Release"), QString::fromUtf8(text)},
            {QStringLiteral("Signature"), signature},
        });
    }
    const QJsonObject root{{QStringLiteral("retcode"), 0},
                           {QStringLiteral("value"), QJsonObject{{QStringLiteral("upgrade"), upgrade}}}};
    // QSaveFile writes to a temporary file and renames it only on commit, so a failed write leaves
    // any earlier version.json intact.
    QSaveFile reply(feedReplyFile(outDir));
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    if (!reply.open(QIODevice::WriteOnly) || reply.write(bytes) != bytes.size() || !reply.commit()) {
        error = QStringLiteral("cannot write %1").arg(feedReplyFile(outDir));
        return false;
    }
    return true;
}

}  // namespace kovara::tools
