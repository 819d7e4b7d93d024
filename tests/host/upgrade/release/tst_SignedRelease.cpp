// Signed releases: the forms and sources of the release keys, and the engine checking
// the release documents the local upgrade server signed, before any package is
// transferred, and the package against them before anything is unpacked (real 7z).
#include "tests/support/LogCapture.h"
#include "tests/support/UpgradeTestSupport.h"
#include "host/upgrade/release/ReleaseKeys.h"
#include "tools/upgrade_server/UpgradeServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <openssl/evp.h>
#include <openssl/pem.h>

using kovara::test::EngineUnderTest;
using kovara::test::LogCapture;
using kovara::tools::UpgradeServer;
using kovara::upgrade::ReleaseKeys;

namespace {

// The same text is the server's access key and is written, with the server's address, into the
// cluster file under app(), so the engine and the server agree on it.
const char kAccessKey[] = "signature-access-key";
// Five minutes (300000 ms) for each engine run. When it runs out, query() returns an empty list
// and download() returns -1.
constexpr int kRunTimeoutMs = 300000;

// Three encodings of one generated key. publicBase64 stays empty when OpenSSL gives no raw public
// key for the key.
struct KeyPair
{
    QByteArray privatePem;
    QByteArray publicPem;
    QByteArray publicBase64;  // of the raw 32 bytes
};

// Writes the key to a memory BIO, either as an unencrypted PEM private key (no cipher, no
// passphrase callback) or as a PEM public key, and returns an empty array when the write fails.
QByteArray pemOf(EVP_PKEY* key, bool isPrivate)
{
    BIO* bio = BIO_new(BIO_s_mem());
    const int written = isPrivate ? PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr)
                                  : PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The data pointer points into the BIO's own buffer, so the bytes are copied into the
    // QByteArray before BIO_free releases them.
    const QByteArray pem = written == 1 ? QByteArray(data, int(size)) : QByteArray();
    BIO_free(bio);
    return pem;
}

// "EC" is special-cased because an EC key needs a curve, here P-256. Any other name goes to
// OpenSSL unchanged. When key generation fails, the pair stays all empty, and initTestCase's
// checks then fail.
KeyPair makeKeyPair(const char* algorithm = "ED25519")
{
    KeyPair pair;
    EVP_PKEY* key = qstrcmp(algorithm, "EC") == 0 ? EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")
                                                  : EVP_PKEY_Q_keygen(nullptr, nullptr, algorithm);
    if (!key)
        return pair;
    pair.privatePem = pemOf(key, true);
    pair.publicPem = pemOf(key, false);
    // An Ed25519 raw public key is 32 bytes. length goes in as the buffer size and comes back as
    // the count written. Base64 of 32 bytes is 44 characters (11 groups of 4), which initTestCase
    // checks.
    QByteArray raw(32, '\0');
    size_t length = size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &length) == 1)
        pair.publicBase64 = raw.left(int(length)).toBase64();
    // The PEM and Base64 texts are already copied out, so the key can be freed here.
    EVP_PKEY_free(key);
    return pair;
}

// What the tests do to the entry of module A between the query and the download.
enum Tamper {
    Untouched,
    FlipByte,            // one package byte changed, with a checksum that matches it
    // refusedBeforeUnpacking replaces only the first character with '*'.
    // withoutKeyNothingIsChecked replaces the whole signature.
    MalformedBase64,
    ShortSignature,      // Base64 of 63 bytes
    // Module B's release document and signature are both copied into A's entry, so the pair still
    // verifies but names B.
    OtherPackagesSignature,
    OtherVersion,        // the element relabelled, the signed document as it was
    PackageSwapped,      // the server's package changed after the query, labels untouched
};

// keyText gives NoKey and EmptyText the same empty bytes. Callers test for NoKey first to leave
// the variable unset or write no file, while EmptyText really sets an empty variable or writes an
// empty file.
enum KeyChoice { NoKey, RightKey, OtherKey, Garbage, EmptyText, NotEd25519 };

// publicKeyForms turns each form into key text. Literal takes its text from the data row instead.
enum KeyForm { PemPublic, Base64Raw, Base64RawLine, PemPrivate, PemP256, PemCut, Literal };

// Truncates any existing file. Returns true only when every byte is written, so empty bytes give
// true and an empty file.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A substring filter that keeps the order of the log. The tests compare its result whole, so one
// extra refusal line fails them.
QStringList linesContaining(const QStringList& lines, const QString& text)
{
    QStringList found;
    for (const QString& line : lines) {
        if (line.contains(text))
            found << line;
    }
    return found;
}

// The lines of 7z runs, successful or not.
QStringList unpackingLines(const QStringList& lines)
{
    // Keeps the lines with these three prefixes, as the engine logs them. The tests expect zero
    // lines after a refusal and exactly one after an unsigned or unchecked download.
    QStringList found;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("excute 7z")) || line.startsWith(QLatin1String("7z "))
            || line.startsWith(QLatin1String("do7z")))
            found << line;
    }
    return found;
}

}  // namespace

// Registers the enums so that QTest data columns and QFETCH can carry them.
Q_DECLARE_METATYPE(Tamper)
Q_DECLARE_METATYPE(KeyChoice)
Q_DECLARE_METATYPE(KeyForm)

class TestSignedRelease : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The key: its forms, and where it comes from.
    void publicKeyForms_data();
    void publicKeyForms();
    void keySources_data();
    void keySources();

    // The engine against the local upgrade server.
    void rightKeyPassesThroughQueryAndDownload();
    void refusedAtTheQuery_data();
    void refusedAtTheQuery();
    void refusedBeforeUnpacking_data();
    void refusedBeforeUnpacking();
    void withoutKeyNothingIsChecked_data();
    void withoutKeyNothingIsChecked();
    void keyFromEnvironmentOverridesFile_data();
    void keyFromEnvironmentOverridesFile();
    void unusableKeyRefusesBeforeAnyTransfer_data();
    void unusableKeyRefusesBeforeAnyTransfer();
    void deploymentScriptKeyPairWorksEndToEnd();

private:
    QByteArray keyText(KeyChoice choice) const;
    void startServer(bool signs, const QByteArray& privatePem = QByteArray());
    bool makePackage(const QString& name, const kovara::test::FileTree& tree);
    // Operation 1 for the local module A; gives what is to be downloaded, and the offer.
    QVector<ModuleVersion> query(EngineUnderTest& engine, QVector<ModuleVersion>* offered = nullptr,
                                 UpgradeOpError* code = nullptr);
    UpgradeOpError download(EngineUnderTest& engine, const QVector<ModuleVersion>& modules);
    // The application directory of the current case. The key file, the cluster file and the 7z
    // link all go under it.
    QString app() const { return m_dir->filePath(QStringLiteral("app")); }
    QString keyFile() const { return ReleaseKeys::keyFile(app()); }
    // The file the server serves for module A. Tamper cases rewrite it in place after the query.
    QString packageA() const { return m_packages + QStringLiteral("/A.7z"); }

    // One directory for the whole run. Each case gets a fresh subdirectory of it in init().
    QTemporaryDir m_root;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Reset in cleanup() before m_dir, so the server stops before its package directory is
    // deleted.
    std::unique_ptr<UpgradeServer> m_server;
    QString m_packages;
    // The server signs with this pair's private key unless startServer gets another.
    KeyPair m_right;
    KeyPair m_other;
    // A P-256 key, to show that a well-formed key of another algorithm is refused.
    KeyPair m_ec;
};

void TestSignedRelease::initTestCase()
{
    QVERIFY(m_root.isValid());
    // Every case packs and unpacks real 7z archives, so the run stops here without a system 7z.
    QVERIFY2(!kovara::test::systemSevenZip().isEmpty(), "7z is needed (p7zip-full)");
    kovara::test::useRandomAttributeKey();
    m_right = makeKeyPair();
    m_other = makeKeyPair();
    m_ec = makeKeyPair("EC");
    // 44 Base64 characters means OpenSSL returned the full 32-byte raw key.
    QVERIFY(!m_right.privatePem.isEmpty() && m_right.publicBase64.size() == 44);
    QVERIFY(!m_other.publicPem.isEmpty() && !m_ec.publicPem.isEmpty());
}

void TestSignedRelease::init()
{
    // A qputenv from an earlier row would otherwise leak into this one and override the key file.
    qunsetenv(ReleaseKeys::keyVariable);
    m_dir = std::make_unique<QTemporaryDir>(m_root.filePath(QStringLiteral("case-XXXXXX")));
    QVERIFY(m_dir->isValid());
    m_packages = m_dir->filePath(QStringLiteral("packages"));
    QVERIFY(QDir().mkpath(m_packages));
    QVERIFY(QDir().mkpath(app() + QStringLiteral("/Conf/System")));
    // Links the system 7z into this case's app directory.
    QVERIFY(QFile::link(kovara::test::systemSevenZip(), app() + QStringLiteral("/7z")));
    // Two packages make the server offer two modules. Tests use the second offered entry as the
    // other module's signed document.
    QVERIFY(makePackage(QStringLiteral("A.7z"), {{"a.txt", "package A"}}));
    QVERIFY(makePackage(QStringLiteral("B.7z"), {{"b.txt", "package B"}}));
}

void TestSignedRelease::cleanup()
{
    qunsetenv(ReleaseKeys::keyVariable);
    m_server.reset();
    m_dir.reset();
}

// NoKey falls through to the same empty text as EmptyText. The secret loop in
// unusableKeyRefusesBeforeAnyTransfer relies on that, since it skips empty bodies.
QByteArray TestSignedRelease::keyText(KeyChoice choice) const
{
    switch (choice) {
    case RightKey:
        return m_right.publicPem;
    case OtherKey:
        return m_other.publicPem;
    case Garbage:
        return "not a key at all";
    case EmptyText:
        return QByteArray();
    case NotEd25519:
        return m_ec.publicPem;
    case NoKey:
        break;
    }
    return QByteArray();
}

void TestSignedRelease::startServer(bool signs, const QByteArray& privatePem)
{
    kovara::tools::UpgradeServerOptions options;
    options.key = kAccessKey;
    options.packageDir = m_packages;
    // Newer than the local release date 10 that query() sets, so module A is offered as an
    // upgrade.
    options.releaseDate = "20";
    if (signs)
        options.signingKeyPem = (privatePem.isEmpty() ? m_right.privatePem : privatePem).toStdString();
    m_server = std::make_unique<UpgradeServer>(options);
    // A failing QCOMPARE or QVERIFY here returns only from this helper, but the test is still
    // recorded as failed.
    QCOMPARE(m_server->signs(), signs);
    QVERIFY(m_server->start());

    QVERIFY(kovara::test::writeLocalClusterFile(app(), m_server->address(), QString::fromLatin1(kAccessKey)));
}

bool TestSignedRelease::makePackage(const QString& name, const kovara::test::FileTree& tree)
{
    const QString staging = m_dir->filePath(QStringLiteral("staging-") + name);
    // && short-circuits, so 7z never runs when the tree could not be written. The staging
    // directory is removed either way.
    const bool made = kovara::test::writeFileTree(staging, tree)
                      && kovara::test::make7z(staging, m_packages + QLatin1Char('/') + name);
    QDir(staging).removeRecursively();
    return made;
}

// Reports module A as installed locally with release date 10 and runs the query operation once.
// Signal argument 0 is the result code, 1 the modules to download, and 2 everything offered.
QVector<ModuleVersion> TestSignedRelease::query(EngineUnderTest& engine, QVector<ModuleVersion>* offered,
                                              UpgradeOpError* code)
{
    ModuleVersion local;
    local.strID = QStringLiteral("A");
    local.releaseDate = 10;
    local.state = 1;
    engine.setLocalModuleVersions({local});
    QSignalSpy finish(&engine, &CUpgrade::signalGetUpdateModuleVersionFinish);
    engine.setOperation(CUpgrade::GetUpdateModuleVersion);
    engine.start();
    if (!engine.wait(kRunTimeoutMs) || finish.count() != 1)
        return {};
    // The code is written before the success check, so callers see the failure code when the list
    // comes back empty.
    if (code)
        *code = finish.at(0).at(0).value<UpgradeOpError>();
    if (finish.at(0).at(0).value<UpgradeOpError>() != UpgradeOpSuccess)
        return {};
    // offered is filled only on success. On failure it keeps what the caller passed in.
    if (offered)
        *offered = finish.at(0).at(2).value<QVector<ModuleVersion>>();
    return finish.at(0).at(1).value<QVector<ModuleVersion>>();
}

// The download counts only if the run ends in time and the last status signal carries true in its
// second argument. Otherwise it returns -1. The result is that signal's first argument.
UpgradeOpError TestSignedRelease::download(EngineUnderTest& engine, const QVector<ModuleVersion>& modules)
{
    engine.setUpgradeModules(modules);
    QSignalSpy packet(&engine, &CUpgrade::signalGetUpgradePacketStatus);
    engine.setOperation(CUpgrade::GetUpgradePacket);
    engine.start();
    if (!engine.wait(kRunTimeoutMs) || packet.isEmpty() || !packet.last().at(1).toBool())
        return UpgradeOpError(-1);
    return packet.last().at(0).value<UpgradeOpError>();
}

// --- The key -----------------------------------------------------------------------

void TestSignedRelease::publicKeyForms_data()
{
    QTest::addColumn<KeyForm>("form");
    QTest::addColumn<QByteArray>("literal");  // the text of the Literal rows
    QTest::addColumn<bool>("accepted");
    QTest::newRow("PEM public key") << PemPublic << QByteArray() << true;
    QTest::newRow("Base64 of the raw key") << Base64Raw << QByteArray() << true;
    QTest::newRow("Base64 with a line end") << Base64RawLine << QByteArray() << true;
    QTest::newRow("PEM private key") << PemPrivate << QByteArray() << false;
    QTest::newRow("P-256 public key") << PemP256 << QByteArray() << false;
    QTest::newRow("PEM cut short") << PemCut << QByteArray() << false;
    // 31 bytes is one short of an Ed25519 key.
    QTest::newRow("Base64 of 31 bytes") << Literal << QByteArray(31, 'k').toBase64() << false;
    // 64 hex characters are all valid Base64 characters too, but they decode to 48 bytes, not 32.
    QTest::newRow("hex of 32 bytes") << Literal << QByteArray(32, 'k').toHex() << false;
    // Still 44 characters, but '*' at index 5 lies outside the Base64 alphabet.
    QTest::newRow("Base64 with a stray character") << Literal << QByteArray(32, 'k').toBase64().replace(5, 1, "*")
                                                   << false;
    QTest::newRow("empty") << Literal << QByteArray() << false;
}

void TestSignedRelease::publicKeyForms()
{
    QFETCH(KeyForm, form);
    QFETCH(QByteArray, literal);
    QFETCH(bool, accepted);
    const QMap<KeyForm, QByteArray> texts{
        {PemPublic, m_right.publicPem},
        {Base64Raw, m_right.publicBase64},
        {Base64RawLine, m_right.publicBase64 + "\n"},
        {PemPrivate, m_right.privatePem},
        {PemP256, m_ec.publicPem},
        {PemCut, m_right.publicPem.left(m_right.publicPem.size() - 30)},
        {Literal, literal},
    };

    ReleaseKeys signature;
    // setPublicKeys returning false must also leave no key behind. hasKey checks that.
    QCOMPARE(signature.setPublicKeys(texts.value(form)), accepted);
    QCOMPARE(signature.hasKey(), accepted);
    if (!accepted)
        return;
    // The key read is the one that signed: the server's release document of A verifies,
    // and only as it was signed.
    startServer(true);
    QVector<ModuleVersion> offered;
    EngineUnderTest engine(app());
    QVERIFY(!query(engine, &offered).isEmpty());
    const QByteArray release = offered[0].strRelease.toUtf8();
    QCOMPARE(signature.verify(release, offered[0].strSignature), ReleaseKeys::Verdict::Valid);
    // The second offered document with the first one's signature gives Mismatch, so the signature
    // is bound to the exact text.
    QCOMPARE(signature.verify(offered[1].strRelease.toUtf8(), offered[0].strSignature),
             ReleaseKeys::Verdict::Mismatch);
}

void TestSignedRelease::keySources_data()
{
    QTest::addColumn<KeyChoice>("variable");  // NoKey: unset
    QTest::addColumn<KeyChoice>("file");      // NoKey: no file
    // An int, because KeyState is compared through int casts.
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("fromVariable");
    using S = ReleaseKeys::KeyState;
    QTest::newRow("neither") << NoKey << NoKey << int(S::NotConfigured) << false;
    QTest::newRow("file") << NoKey << RightKey << int(S::Loaded) << false;
    QTest::newRow("file that is not a key") << NoKey << Garbage << int(S::Unusable) << false;
    QTest::newRow("empty file") << NoKey << EmptyText << int(S::Unusable) << false;
    QTest::newRow("file of another algorithm") << NoKey << NotEd25519 << int(S::Unusable) << false;
    QTest::newRow("variable alone") << RightKey << NoKey << int(S::Loaded) << true;
    QTest::newRow("variable over a file") << RightKey << OtherKey << int(S::Loaded) << true;
    // A set variable wins even when it is unusable. The good file is not used as a fallback, and
    // keySource names the variable.
    QTest::newRow("malformed variable over a good file") << Garbage << RightKey << int(S::Unusable) << true;
    // An empty value still counts as set: qputenv with empty bytes makes the variable exist.
    QTest::newRow("empty variable over a good file") << EmptyText << RightKey << int(S::Unusable) << true;
}

void TestSignedRelease::keySources()
{
    QFETCH(KeyChoice, variable);
    QFETCH(KeyChoice, file);
    QFETCH(int, state);
    QFETCH(bool, fromVariable);
    if (variable != NoKey)
        qputenv(ReleaseKeys::keyVariable, keyText(variable));
    if (file != NoKey)
        QVERIFY(writeFile(keyFile(), keyText(file)));

    ReleaseKeys signature;
    QCOMPARE(int(signature.loadConfiguredKeys(keyFile())), state);
    // With no variable, the source is the file path even when no file exists (the "neither" row).
    QCOMPARE(signature.keySource(), fromVariable ? QString::fromLatin1(ReleaseKeys::keyVariable) : keyFile());
    QCOMPARE(signature.hasKey(), state == int(ReleaseKeys::KeyState::Loaded));
}

// --- The engine ----------------------------------------------------------------------

void TestSignedRelease::rightKeyPassesThroughQueryAndDownload()
{
    QVERIFY(writeFile(keyFile(), m_right.publicPem));
    startServer(true);
    EngineUnderTest engine(app());
    const QVector<ModuleVersion> needUpgrade = query(engine);
    QCOMPARE(needUpgrade.size(), 1);
    // The release document begins with its header line and then the id of the module it covers.
    QVERIFY(needUpgrade[0].strRelease.startsWith(QStringLiteral("kovara-release 1\nid=A\n")));
    // Started after the query, so only the download's log is checked.
    LogCapture log;
    QCOMPARE(download(engine, needUpgrade), UpgradeOpSuccess);
    QCOMPARE(kovara::test::readFileTree(engine.packets()).value("a.txt"), QByteArray("package A"));
    QVERIFY(linesContaining(log.messages(), QStringLiteral("is refused")).isEmpty());
}

// What the server offers is refused by the query itself: nothing is offered, no
// package is asked for.
void TestSignedRelease::refusedAtTheQuery_data()
{
    QTest::addColumn<bool>("serverSigns");
    QTest::addColumn<KeyChoice>("key");
    QTest::addColumn<QString>("reason");
    QTest::newRow("signed with a key that is not configured")
        << true << OtherKey << QStringLiteral("release signature matches none of the configured keys");
    QTest::newRow("no release document") << false << RightKey << QStringLiteral("no signed release document");
}

void TestSignedRelease::refusedAtTheQuery()
{
    QFETCH(bool, serverSigns);
    QFETCH(KeyChoice, key);
    QFETCH(QString, reason);
    // OtherKey writes m_other's public key, which never signed anything the server sends.
    QVERIFY(writeFile(keyFile(), keyText(key)));
    startServer(serverSigns);
    EngineUnderTest engine(app());
    UpgradeOpError code = UpgradeOpSuccess;
    LogCapture log;
    QVERIFY(query(engine, nullptr, &code).isEmpty());
    // A refusal at the query is reported as UpgradeOpNetworkFailed, and the download list is
    // empty.
    QCOMPARE(code, UpgradeOpNetworkFailed);
    QCOMPARE(linesContaining(log.messages(), QStringLiteral("is refused")),
             QStringList{QStringLiteral("module \"A\" is refused: %1").arg(reason)});
    // The server saw no package request, so the refusal came before any transfer.
    QVERIFY(m_server->packageRequests().empty());
}

void TestSignedRelease::refusedBeforeUnpacking_data()
{
    QTest::addColumn<Tamper>("tamper");
    QTest::addColumn<QString>("reason");  // empty: the Sha256 line instead
    QTest::addColumn<bool>("transferred");
    const QString malformed = QStringLiteral("release signature is not Base64 of 64 bytes");
    QTest::newRow("flipped byte in the package, checksum to match")
        << FlipByte << QStringLiteral("release document names another Sha256") << false;
    QTest::newRow("malformed Base64") << MalformedBase64 << malformed << false;
    // Base64 of 63 bytes is 84 characters. The signature must decode to 64 bytes (88 characters).
    QTest::newRow("Base64 of 63 bytes") << ShortSignature << malformed << false;
    QTest::newRow("another module's signed document")
        << OtherPackagesSignature << QStringLiteral("release document is for another module") << false;
    QTest::newRow("relabelled version") << OtherVersion << QStringLiteral("release document names another version")
                                        << false;
    // The offered checksum no longer matches the served file. Refusal comes only after the
    // transfer, from the Sha256 check on the downloaded file.
    QTest::newRow("package swapped on the server") << PackageSwapped << QString() << true;
}

void TestSignedRelease::refusedBeforeUnpacking()
{
    QFETCH(Tamper, tamper);
    QFETCH(QString, reason);
    QFETCH(bool, transferred);
    QVERIFY(writeFile(keyFile(), keyText(RightKey)));
    startServer(true);
    EngineUnderTest engine(app());
    QVector<ModuleVersion> offered;
    QVector<ModuleVersion> needUpgrade = query(engine, &offered);
    QCOMPARE(needUpgrade.size(), 1);
    QCOMPARE(offered.size(), 2);
    // A reference into needUpgrade, so every change below reaches what download() sends to the
    // engine.
    ModuleVersion& a = needUpgrade[0];
    switch (tamper) {
    case FlipByte:
    case PackageSwapped: {
        QFile package(packageA());
        QVERIFY(package.open(QIODevice::ReadWrite));
        QByteArray bytes = package.readAll();
        // Flips the low bit of the middle byte. Writing the same length from offset 0 keeps the
        // file size unchanged.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
        QVERIFY(package.seek(0) && package.write(bytes) == bytes.size());
        // The checksum is the attacker's too: only the signed document can tell.
        if (tamper == FlipByte)
            a.strSha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        break;
    }
    case MalformedBase64:
        a.strSignature = QStringLiteral("*") + a.strSignature.mid(1);
        break;
    case ShortSignature:
        // Decodes, keeps 63 of the 64 bytes and encodes again, so the text stays valid Base64 of
        // the wrong length.
        a.strSignature = QString::fromLatin1(QByteArray::fromBase64(a.strSignature.toLatin1()).left(63).toBase64());
        break;
    case OtherPackagesSignature:
        a.strRelease = offered[1].strRelease;
        a.strSignature = offered[1].strSignature;
        break;
    case OtherVersion:
        // Only the label changes. The signed document still names the version the server released.
        a.strVersion = QStringLiteral("9.9.9");
        break;
    case Untouched:
        break;
    }

    LogCapture log;
    // Every refusal, at the check or at the checksum, ends as UpgradeOpNetworkFailed.
    QCOMPARE(download(engine, needUpgrade), UpgradeOpNetworkFailed);
    const QStringList refused = linesContaining(log.messages(), QStringLiteral("is refused"));
    if (reason.isEmpty())
        QVERIFY(log.messages().contains(QStringLiteral("package \"%1\" does not match the Sha256 checksum of module \"A\"")
                                            .arg(engine.tmp() + QDir::separator() + QStringLiteral("A.7z"))));
    else
        QCOMPARE(refused, QStringList{QStringLiteral("module \"A\" is refused: %1").arg(reason)});
    // Only the swapped package reaches the server. Every other case is refused before A.7z is
    // asked for.
    QCOMPARE(!m_server->packageRequests().empty(), transferred);
    QVERIFY2(unpackingLines(log.messages()).isEmpty(), qPrintable(log.messages().join('\n')));
    // After a refusal, neither the packets directory nor the tmp directory remains.
    QVERIFY(!QFileInfo::exists(engine.packets()));
    QVERIFY(!QFileInfo::exists(engine.tmp()));
}

void TestSignedRelease::withoutKeyNothingIsChecked_data()
{
    QTest::addColumn<bool>("serverSigns");
    QTest::addColumn<Tamper>("tamper");
    QTest::newRow("unsigned") << false << Untouched;
    QTest::newRow("malformed signature ignored") << true << MalformedBase64;
    QTest::newRow("another module's document ignored") << true << OtherPackagesSignature;
}

void TestSignedRelease::withoutKeyNothingIsChecked()
{
    QFETCH(bool, serverSigns);
    QFETCH(Tamper, tamper);
    // init() unset the variable and no key file is written, so no key is configured.
    startServer(serverSigns);
    EngineUnderTest engine(app());
    QVector<ModuleVersion> offered;
    QVector<ModuleVersion> needUpgrade = query(engine, &offered);
    QCOMPARE(needUpgrade.size(), 1);
    if (tamper == MalformedBase64)
        needUpgrade[0].strSignature = QStringLiteral("*not Base64*");
    else if (tamper == OtherPackagesSignature) {
        needUpgrade[0].strRelease = offered[1].strRelease;
        needUpgrade[0].strSignature = offered[1].strSignature;
    }
    LogCapture log;
    QCOMPARE(download(engine, needUpgrade), UpgradeOpSuccess);
    QCOMPARE(kovara::test::readFileTree(engine.packets()).value("a.txt"), QByteArray("package A"));
    QVERIFY(linesContaining(log.messages(), QStringLiteral("is refused")).isEmpty());
    // Exactly one 7z line: the package was unpacked once despite the bad signature or document.
    QCOMPARE(unpackingLines(log.messages()).size(), 1);
}

void TestSignedRelease::keyFromEnvironmentOverridesFile_data()
{
    QTest::addColumn<KeyChoice>("file");
    QTest::addColumn<QByteArray>("variable");  // "right" or "other": that key's Base64
    QTest::addColumn<int>("code");
    QTest::newRow("right key in the variable, wrong one in the file") << OtherKey << QByteArray("right")
                                                                      << int(UpgradeOpSuccess);
    QTest::newRow("wrong key in the variable, right one in the file") << RightKey << QByteArray("other")
                                                                      << int(UpgradeOpNetworkFailed);
    QTest::newRow("right key in the variable, no file") << NoKey << QByteArray("right") << int(UpgradeOpSuccess);
}

void TestSignedRelease::keyFromEnvironmentOverridesFile()
{
    QFETCH(KeyChoice, file);
    QFETCH(QByteArray, variable);
    QFETCH(int, code);
    if (file != NoKey)
        QVERIFY(writeFile(keyFile(), keyText(file)));
    // The variable is set in every row, always as Base64 of the raw key, so it decides even when
    // the file holds the other key.
    qputenv(ReleaseKeys::keyVariable, variable == "right" ? m_right.publicBase64 : m_other.publicBase64);
    startServer(true);
    EngineUnderTest engine(app());
    UpgradeOpError queried = UpgradeOpSuccess;
    const QVector<ModuleVersion> needUpgrade = query(engine, nullptr, &queried);
    // A failed query already carries the result, so the download runs only after a successful one.
    const UpgradeOpError result = queried != UpgradeOpSuccess ? queried : download(engine, needUpgrade);
    QCOMPARE(int(result), code);
    // a.txt exists in the packets directory only when the whole run succeeded.
    QCOMPARE(QFileInfo::exists(engine.packets() + QStringLiteral("/a.txt")), code == int(UpgradeOpSuccess));
}

void TestSignedRelease::unusableKeyRefusesBeforeAnyTransfer_data()
{
    QTest::addColumn<KeyChoice>("variable");
    QTest::addColumn<KeyChoice>("file");
    QTest::newRow("file that is not a key") << NoKey << Garbage;
    QTest::newRow("empty file") << NoKey << EmptyText;
    QTest::newRow("P-256 key file") << NoKey << NotEd25519;
    QTest::newRow("malformed variable over a good file") << Garbage << RightKey;
}

void TestSignedRelease::unusableKeyRefusesBeforeAnyTransfer()
{
    QFETCH(KeyChoice, variable);
    QFETCH(KeyChoice, file);
    if (variable != NoKey)
        qputenv(ReleaseKeys::keyVariable, keyText(variable));
    // Every row names a file, so this always writes one, even when the variable decides.
    QVERIFY(writeFile(keyFile(), keyText(file)));
    startServer(true);
    EngineUnderTest engine(app());
    UpgradeOpError code = UpgradeOpSuccess;
    LogCapture log;
    QVERIFY(query(engine, nullptr, &code).isEmpty());
    QCOMPARE(code, UpgradeOpNetworkFailed);
    // The refusal names the variable when it is set, otherwise the key file path.
    const QString source = variable != NoKey ? QString::fromLatin1(ReleaseKeys::keyVariable) : keyFile();
    QCOMPARE(linesContaining(log.messages(), QStringLiteral("is refused")),
             QStringList{QStringLiteral("module \"A\" is refused: upgrade public key from \"%1\" "
                                        "is not an Ed25519 public key (PEM or Base64 of 32 bytes)")
                             .arg(source)});
    QVERIFY(m_server->packageRequests().empty());
    QVERIFY(!QFileInfo::exists(engine.tmp()));
    // Neither the text that was offered as a key nor the configured key reaches the log.
    const QString all = log.messages().join('\n');
    for (const QByteArray& secret : {keyText(variable), keyText(file), m_right.publicBase64}) {
        // For PEM text, takes the first body line after the header. For other text, takes the
        // first line. Empty texts are skipped, since an empty body would match any log.
        const QByteArray body = secret.trimmed().split('\n').value(secret.startsWith("-----") ? 1 : 0);
        if (!body.isEmpty())
            QVERIFY2(!all.contains(QString::fromLatin1(body)), qPrintable(all));
    }
}

// The demo's key pair from scripts/first-deployment.sh: the server signs with its
// private key, the client checks with the public key, and a second run keeps both.
void TestSignedRelease::deploymentScriptKeyPairWorksEndToEnd()
{
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KOVARA_CLUSTER_FILE_TOOL"), m_dir->filePath(QStringLiteral("no-tool")));
    script.setProcessEnvironment(environment);
    // The script path comes from a macro the test build defines. Each run passes the app
    // directory.
    const QStringList arguments{QStringLiteral(FIRST_DEPLOYMENT_SCRIPT), QStringLiteral("--signing-key"), app()};
    script.start(QStringLiteral("bash"), arguments);
    // Two minutes for each run of the script.
    QVERIFY(script.waitForFinished(120000));
    QCOMPARE(script.exitCode(), 0);

    // The private key is written under upgrade-server in the case directory, beside app, while the
    // public key goes to the client's key file.
    const QString privateFile = m_dir->filePath(QStringLiteral("upgrade-server/UpgradePrivateKey"));
    const QFile::Permissions permissions = QFileInfo(privateFile).permissions();
    QVERIFY(permissions.testFlag(QFileDevice::ReadOwner));
    // No group or other permission bit of any kind may be set on the private key.
    QVERIFY(!(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                             | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther)));
    QFile privateKey(privateFile);
    QFile publicKey(keyFile());
    QVERIFY(privateKey.open(QIODevice::ReadOnly) && publicKey.open(QIODevice::ReadOnly));
    const QByteArray privatePem = privateKey.readAll();
    const QByteArray publicPem = publicKey.readAll();

    script.start(QStringLiteral("bash"), arguments);
    QVERIFY(script.waitForFinished(120000));
    QCOMPARE(script.exitCode(), 0);
    // The files stay open across the second run. Seeking back rereads what is on disk now, which
    // must match the first run byte for byte.
    QVERIFY(privateKey.seek(0) && publicKey.seek(0));
    QCOMPARE(privateKey.readAll(), privatePem);
    QCOMPARE(publicKey.readAll(), publicPem);

    // The server signs with the script's private key, and the engine checks with the public key
    // the script put in the key file.
    startServer(true, privatePem);
    EngineUnderTest engine(app());
    const QVector<ModuleVersion> needUpgrade = query(engine);
    QCOMPARE(needUpgrade.size(), 1);
    QCOMPARE(download(engine, needUpgrade), UpgradeOpSuccess);
    QVERIFY(QFileInfo::exists(engine.packets() + QStringLiteral("/a.txt")));
}

QTEST_GUILESS_MAIN(TestSignedRelease)
#include "tst_SignedRelease.moc"
