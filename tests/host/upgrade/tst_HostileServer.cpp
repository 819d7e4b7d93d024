// The engine against a hostile upgrade server on 127.0.0.1: replayed, relabelled,
// expired and foreign releases, keys that did not sign, packages that do not stop,
// replies that inflate to a gigabyte, package addresses that name the engine's own
// files, and a download cut at half that the next try continues.
#include "host/upgrade/release/ReleaseDocument.h"
#include "host/upgrade/release/ReleaseKeys.h"
#include "host/upgrade/net/VersionQuery.h"
#include "install/TreeInstaller.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UpgradeTestSupport.h"
#include "tools/upgrade_server/UpgradeServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

using kovara::test::EngineUnderTest;
using kovara::test::LogCapture;
using kovara::test::ReleaseKeyPair;
using kovara::tools::UpgradeServer;
using kovara::upgrade::ReleaseDocument;

namespace {

// Given to the server as its key and written into the client's cluster file, so the two agree.
const char kAccessKey[] = "hostile-access-key";
constexpr int kRunTimeoutMs = 300000;
// Installed release date of module A in query(); documentFor stamps packages 20270301, later than
// this.
constexpr qint64 kInstalledDate = 20260101;
// Reply Size fields are in units of this many bytes, so a Size of 0.01 stands for 10485.76 bytes.
constexpr qint64 MiB = 1024 * 1024;

QString sha256Of(const QByteArray& bytes)
{
    // Lowercase hex, the form written into Sha256 fields and release documents.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Keeps only the log lines containing "is refused", so tests can count refusals and read their
// reasons.
QStringList refusals(const QStringList& lines)
{
    QStringList found;
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("is refused")))
            found << line;
    }
    return found;
}

// gzip of `bytes` zero bytes, made in pieces: a megabyte or so on the wire.
QByteArray gzipOfZeros(qint64 bytes)
{
    z_stream stream{};
    // Window bits 15 + 16 make zlib write a gzip header and trailer instead of a raw zlib stream;
    // level 9 and memory level 9 keep the output small. An empty result means failure, which
    // repliesAreBounded rejects.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // One MiB of zeros is fed again and again, so memory stays at a few MiB however large bytes
    // is.
    const QByteArray zeros(int(MiB), '\0');
    QByteArray out;
    QByteArray buffer(int(MiB), '\0');
    // The loop makes one more pass than there are chunks. For 2 MiB it feeds 1 MiB at done 0 and
    // again at done 1 MiB. Then at done 2 MiB it feeds nothing and passes Z_FINISH to close the
    // stream.
    for (qint64 done = 0; done <= bytes;) {
        const bool last = done == bytes;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        stream.avail_in = last ? 0 : uInt(std::min<qint64>(MiB, bytes - done));
        done += stream.avail_in;
        // Deflate is called again while it fills the whole output buffer, since a full buffer may
        // mean more output is waiting; each pass appends only the bytes actually produced.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer.constData(), buffer.size() - int(stream.avail_out));
        } while (stream.avail_out == 0);
        if (last)
            break;
    }
    deflateEnd(&stream);
    return out;
}

// Which public keys writeKeys puts in the client's key file.
enum KeySet { Signer, Other, OtherThenSigner };
// How the reply for module A departs from a genuine signed release.
enum Variant {
    Genuine,
    ReplayedUnderNewLabels,  // an older signed release offered as 9.9.9 of 20991231
    OtherModulesDocument,
    Expired,
    OtherChannel,
    ConfiguredChannel,       // [Upgrade] Channel=beta and a release of beta
};

}  // namespace

// Needed so the enums can serve as QTest data columns.
Q_DECLARE_METATYPE(KeySet)
Q_DECLARE_METATYPE(Variant)

class TestHostileServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signedReleases_data();
    void signedReleases();
    void olderSignedReleaseIsNeverInstalled();
    void packageFollowedBy64MiB();
    void unsignedPackageStopsNearItsStatedSize();
    void repliesAreBounded_data();
    void repliesAreBounded();
    void downloadNeverTakesTheEnginesNames_data();
    void downloadNeverTakesTheEnginesNames();
    void downloadCutAtHalfContinues();

private:
    // Both sit inside the per-case directory, so each case starts with fresh files.
    QString app() const { return m_dir->filePath(QStringLiteral("app")); }
    QString packages() const { return m_dir->filePath(QStringLiteral("packages")); }
    void startServer();
    void writeKeys(KeySet keys);
    // The reply element of package name for module id, with its release signed as document says.
    QJsonObject element(const QString& id, const QString& name, const ReleaseDocument& document,
                        const QByteArray& signerPem) const;
    ReleaseDocument documentFor(const QString& id, const QString& name) const;
    UpgradeOpError query(EngineUnderTest& engine, QVector<ModuleVersion>& needUpgrade);
    UpgradeOpError download(EngineUnderTest& engine, const QVector<ModuleVersion>& modules);
    void reply(const QJsonArray& elements);

    // m_root lasts the whole run; m_dir is remade in init and removed in cleanup.
    QTemporaryDir m_root;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<UpgradeServer> m_server;
    // m_signer signs releases in most cases. m_other signs when a row wants a key the client has
    // not configured. It is also the first key in the two-key file.
    ReleaseKeyPair m_signer;
    ReleaseKeyPair m_other;
    // Read in init and used for checksums and expected sizes in the name tests.
    QByteArray m_package;  // the 7z of module A
};

void TestHostileServer::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY2(!kovara::test::systemSevenZip().isEmpty(), "7z is needed (p7zip-full)");
    kovara::test::useRandomAttributeKey();
    m_signer = kovara::test::makeReleaseKeyPair();
    m_other = kovara::test::makeReleaseKeyPair();
    QVERIFY(!m_signer.privatePem.isEmpty() && !m_other.privatePem.isEmpty());
}

void TestHostileServer::init()
{
    // Cleared so each case starts without a key taken from the environment.
    qunsetenv(kovara::upgrade::ReleaseKeys::keyVariable);
    // A fresh case-XXXXXX directory under m_root for every test function and data row.
    m_dir = std::make_unique<QTemporaryDir>(m_root.filePath(QStringLiteral("case-XXXXXX")));
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(packages()));
    QVERIFY(QDir().mkpath(app() + QStringLiteral("/Conf/System")));
    QVERIFY(QFile::link(kovara::test::systemSevenZip(), app() + QStringLiteral("/7z")));
    const QString staging = m_dir->filePath(QStringLiteral("staging"));
    QVERIFY(kovara::test::writeFileTree(staging, {{"a.txt", "package A"}}));
    // Each case starts from a freshly built A.7z holding a.txt, whose bytes m_package keeps.
    QVERIFY(kovara::test::make7z(staging, packages() + QStringLiteral("/A.7z")));
    QFile package(packages() + QStringLiteral("/A.7z"));
    QVERIFY(package.open(QIODevice::ReadOnly));
    m_package = package.readAll();
    // A new server per case starts with a fresh reply, request lists and byte counters.
    startServer();
}

void TestHostileServer::cleanup()
{
    // The server goes first so it stops serving packages before the directory holding them is
    // removed.
    m_server.reset();
    m_dir.reset();
}

void TestHostileServer::startServer()
{
    kovara::tools::UpgradeServerOptions options;
    options.key = kAccessKey;
    options.packageDir = packages();
    m_server = std::make_unique<UpgradeServer>(options);
    QVERIFY(m_server->start());
    QVERIFY(kovara::test::writeLocalClusterFile(app(), m_server->address(), QString::fromLatin1(kAccessKey)));
}

void TestHostileServer::writeKeys(KeySet keys)
{
    // For OtherThenSigner the file holds three things in order: the other key as PEM, a comment
    // line, then the signer key as base64. The signer is therefore found only as the second entry
    // and in a second format.
    const QByteArray text = keys == Signer ? m_signer.publicPem
                            : keys == Other ? m_other.publicPem
                                            : m_other.publicPem + "\n# the new key\n" + m_signer.publicBase64 + "\n";
    QFile file(kovara::upgrade::ReleaseKeys::keyFile(app()));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
}

// Describes the package file as it stands when called: hash and size come from reading it, so a
// test that changes the file afterwards keeps a document of the original. Version 2.0 of 20270301
// is newer than the installed 20260101, on channel stable, valid for seven days.
ReleaseDocument TestHostileServer::documentFor(const QString& id, const QString& name) const
{
    QFile file(packages() + QLatin1Char('/') + name);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    ReleaseDocument document;
    document.id = id;
    document.version = QStringLiteral("2.0");
    document.releaseDate = 20270301;
    document.sha256 = sha256Of(bytes);
    document.size = bytes.size();
    document.channel = QStringLiteral("stable");
    document.expires = QDateTime::currentDateTimeUtc().addDays(7);
    return document;
}

QJsonObject TestHostileServer::element(const QString& id, const QString& name, const ReleaseDocument& document,
                                       const QByteArray& signerPem) const
{
    // Signs the formatted document with signerPem through withSignedRelease and keeps only the
    // resulting release text and signature.
    const ModuleVersion signedElement = kovara::test::withSignedRelease(
        ModuleVersion(), kovara::upgrade::formatReleaseDocument(document), signerPem);
    // Version, ReleaseDate and Sha256 are copied from the document, so a genuine element agrees
    // with what is signed; tests that lie change them afterwards. Size is in MiB with 17
    // significant digits, so a 1048576-byte package reads 1. ${SERVER} is left for the server to
    // fill in.
    return QJsonObject{
        {QStringLiteral("ID"), id},
        {QStringLiteral("OutUrl"), QStringLiteral("${SERVER}/packages/") + name},
        {QStringLiteral("IconUrl"), QStringLiteral("i")},
        {QStringLiteral("ReleaseDate"), double(document.releaseDate)},
        {QStringLiteral("Size"), QString::number(double(document.size) / double(MiB), 'g', 17)},
        {QStringLiteral("Version"), document.version},
        {QStringLiteral("Sha256"), document.sha256},
        {QStringLiteral("Release"), signedElement.strRelease},
        {QStringLiteral("Signature"), signedElement.strSignature},
    };
}

void TestHostileServer::reply(const QJsonArray& elements)
{
    // The elements go under value.upgrade, written as compact JSON.
    const QJsonObject root{{QStringLiteral("value"), QJsonObject{{QStringLiteral("upgrade"), elements}}}};
    m_server->setVersionReply(QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString());
}

// Declares module A installed at kInstalledDate and runs one GetUpdateModuleVersion. It returns
// the result and hands back the modules offered. A timeout, or a finish count other than one,
// gives -1, which matches no expected value, so the caller's comparison fails.
UpgradeOpError TestHostileServer::query(EngineUnderTest& engine, QVector<ModuleVersion>& needUpgrade)
{
    ModuleVersion local;
    local.strID = QStringLiteral("A");
    local.releaseDate = kInstalledDate;
    local.state = 1;
    engine.setLocalModuleVersions({local});
    QSignalSpy finish(&engine, &CUpgrade::signalGetUpdateModuleVersionFinish);
    engine.setOperation(CUpgrade::GetUpdateModuleVersion);
    engine.start();
    if (!engine.wait(kRunTimeoutMs) || finish.count() != 1)
        return UpgradeOpError(-1);
    needUpgrade = finish.at(0).at(1).value<QVector<ModuleVersion>>();
    return finish.at(0).at(0).value<UpgradeOpError>();
}

// Runs GetUpgradePacket for modules and returns the error carried by the last status signal. It
// returns -1 if the run times out, no status came, or the last status's second argument is false.
UpgradeOpError TestHostileServer::download(EngineUnderTest& engine, const QVector<ModuleVersion>& modules)
{
    engine.setUpgradeModules(modules);
    QSignalSpy packet(&engine, &CUpgrade::signalGetUpgradePacketStatus);
    engine.setOperation(CUpgrade::GetUpgradePacket);
    engine.start();
    if (!engine.wait(kRunTimeoutMs) || packet.isEmpty() || !packet.last().at(1).toBool())
        return UpgradeOpError(-1);
    return packet.last().at(0).value<UpgradeOpError>();
}

// --- Signed releases ----------------------------------------------------------------

void TestHostileServer::signedReleases_data()
{
    // reason holds the text expected right after "module "A" is refused: " in the log.
    QTest::addColumn<KeySet>("keys");
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<bool>("otherSigns");
    QTest::addColumn<QString>("reason");  // empty: taken
    QTest::newRow("genuine") << Signer << Genuine << false << QString();
    QTest::newRow("two keys, the signer second") << OtherThenSigner << Genuine << false << QString();
    QTest::newRow("old signed release under new labels")
        << Signer << ReplayedUnderNewLabels << false << QStringLiteral("release document names another version");
    QTest::newRow("another module's document")
        << Signer << OtherModulesDocument << false << QStringLiteral("release document is for another module");
    QTest::newRow("expired") << Signer << Expired << false << QStringLiteral("release expired at ");
    QTest::newRow("another channel") << Signer << OtherChannel << false
                                     << QStringLiteral("release is for channel \"beta\", not \"stable\"");
    QTest::newRow("the configured channel") << Signer << ConfiguredChannel << false << QString();
    QTest::newRow("a key that is not configured")
        << Signer << Genuine << true << QStringLiteral("release signature matches none of the configured keys");
}

void TestHostileServer::signedReleases()
{
    QFETCH(KeySet, keys);
    QFETCH(Variant, variant);
    QFETCH(bool, otherSigns);
    QFETCH(QString, reason);
    writeKeys(keys);
    // B.7z is a byte-for-byte copy of A.7z, so B's document has A's hash and size and differs only
    // in module id.
    QVERIFY(QFile::copy(packages() + QStringLiteral("/A.7z"), packages() + QStringLiteral("/B.7z")));
    ReleaseDocument document = documentFor(QStringLiteral("A"), QStringLiteral("A.7z"));
    QJsonObject a;
    switch (variant) {
    // The document is genuinely signed for 1.0 of 20250101, but the element claims 9.9.9 of
    // 20991231, so the refusal must come from the mismatch and not from the signature.
    case ReplayedUnderNewLabels: {
        document.version = QStringLiteral("1.0");
        document.releaseDate = 20250101;
        a = element(QStringLiteral("A"), QStringLiteral("A.7z"), document, m_signer.privatePem);
        a.insert(QStringLiteral("Version"), QStringLiteral("9.9.9"));
        a.insert(QStringLiteral("ReleaseDate"), 20991231.0);
        break;
    }
    // A's element carries B's signed release and signature; since the packages are identical, only
    // the module id can give it away.
    case OtherModulesDocument: {
        const QJsonObject b = element(QStringLiteral("B"), QStringLiteral("B.7z"),
                                      documentFor(QStringLiteral("B"), QStringLiteral("B.7z")), m_signer.privatePem);
        a = element(QStringLiteral("A"), QStringLiteral("A.7z"), document, m_signer.privatePem);
        a.insert(QStringLiteral("Release"), b.value(QStringLiteral("Release")));
        a.insert(QStringLiteral("Signature"), b.value(QStringLiteral("Signature")));
        break;
    }
    case Expired:
        // A minute in the past, so the document has expired by the time the query runs.
        document.expires = QDateTime::currentDateTimeUtc().addSecs(-60);
        break;
    case OtherChannel:
        // Without a configured channel the client wants stable, as the expected refusal text
        // shows.
        document.channel = QStringLiteral("beta");
        break;
    case ConfiguredChannel: {
        document.channel = QStringLiteral("beta");
        // Channel=beta in Settings.ini makes the beta release acceptable.
        QFile settings(app() + QStringLiteral("/Conf/Settings.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[Upgrade]\nCheckAtStart=false\nChannel=beta\n");
        break;
    }
    case Genuine:
        break;
    }
    // Variants that did not build their own element get one here, signed by m_other when the row
    // wants a key outside the configured set.
    if (a.isEmpty())
        a = element(QStringLiteral("A"), QStringLiteral("A.7z"), document,
                    otherSigns ? m_other.privatePem : m_signer.privatePem);
    reply({a});

    EngineUnderTest engine(app());
    QVector<ModuleVersion> needUpgrade;
    LogCapture log;
    const UpgradeOpError queried = query(engine, needUpgrade);
    // In refused cases the query reports a network failure and the log holds exactly one refusal.
    // That refusal starts with the expected reason; startsWith is used because the expired message
    // continues with a time. No package was requested.
    if (!reason.isEmpty()) {
        QCOMPARE(queried, UpgradeOpNetworkFailed);
        const QStringList refused = refusals(log.messages());
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().startsWith(QStringLiteral("module \"A\" is refused: ") + reason),
                 qPrintable(refused.first()));
        QVERIFY(m_server->packageRequests().empty());
        return;
    }
    // Accepted cases download and unpack package A and log no refusal.
    QCOMPARE(queried, UpgradeOpSuccess);
    QCOMPARE(needUpgrade.size(), 1);
    QCOMPARE(download(engine, needUpgrade), UpgradeOpSuccess);
    QCOMPARE(kovara::test::readFileTree(engine.packets()).value("a.txt"), QByteArray("package A"));
    QVERIFY(refusals(log.messages()).isEmpty());
}

// An older genuine release, offered as it was signed: not an upgrade, and a download
// forced with it is refused before any byte moves.
void TestHostileServer::olderSignedReleaseIsNeverInstalled()
{
    writeKeys(Signer);
    // Signed exactly as offered, so every label agrees; only its date, 20250101, is before the
    // installed 20260101.
    ReleaseDocument document = documentFor(QStringLiteral("A"), QStringLiteral("A.7z"));
    document.releaseDate = 20250101;
    reply({element(QStringLiteral("A"), QStringLiteral("A.7z"), document, m_signer.privatePem)});
    EngineUnderTest engine(app());
    QVector<ModuleVersion> needUpgrade;
    QCOMPARE(query(engine, needUpgrade), UpgradeOpSuccess);
    // The query succeeds but offers nothing, since the release is not newer.
    QVERIFY(needUpgrade.isEmpty());

    QVector<ModuleVersion> offered;
    // Builds the offered list directly from the same element, outside the query's own filtering.
    // ${SERVER} is replaced by hand because this reply never passes through the server.
    QVERIFY(kovara::upgrade::parseVersionReply(
        QJsonDocument(QJsonObject{{QStringLiteral("value"),
                                   QJsonObject{{QStringLiteral("upgrade"),
                                                QJsonArray{element(QStringLiteral("A"), QStringLiteral("A.7z"),
                                                                   document, m_signer.privatePem)}}}}})
            .toJson()
            .replace("${SERVER}", QByteArray::fromStdString(m_server->baseUrl())),
        offered));
    LogCapture log;
    // The download must refuse it, naming both dates, before requesting any package.
    QCOMPARE(download(engine, offered), UpgradeOpNetworkFailed);
    QCOMPARE(refusals(log.messages()),
             QStringList{QStringLiteral("module \"A\" is refused: release date 20250101 is not later than the "
                                        "installed 20260101")});
    QVERIFY(m_server->packageRequests().empty());
}

// --- Transfers that do not stop ---------------------------------------------------------

void TestHostileServer::packageFollowedBy64MiB()
{
    writeKeys(Signer);
    // Made before the file grows, so its signed size and hash are those of the genuine archive.
    const ReleaseDocument document = documentFor(QStringLiteral("A"), QStringLiteral("A.7z"));
    QFile served(packages() + QStringLiteral("/A.7z"));
    QVERIFY(served.open(QIODevice::Append));
    // 64 MiB are added after the genuine bytes of the served file.
    QVERIFY(served.resize(served.size() + 64 * MiB));
    served.close();
    reply({element(QStringLiteral("A"), QStringLiteral("A.7z"), document, m_signer.privatePem)});

    EngineUnderTest engine(app());
    QVector<ModuleVersion> needUpgrade;
    QCOMPARE(query(engine, needUpgrade), UpgradeOpSuccess);
    QCOMPARE(download(engine, needUpgrade), UpgradeOpSuccess);
    // The saved file stops at exactly the signed size and still unpacks.
    QCOMPARE(QFileInfo(engine.tmp() + QStringLiteral("/A.7z")).size(), document.size);
    QCOMPARE(kovara::test::readFileTree(engine.packets()).value("a.txt"), QByteArray("package A"));
    // The client stopped reading near the signed size; the rest stayed on the server.
    QVERIFY2(m_server->packageBytesSent() < document.size + 16 * MiB,
             qPrintable(QString::number(m_server->packageBytesSent())));
}

void TestHostileServer::unsignedPackageStopsNearItsStatedSize()
{
    // 400 MiB stated as 0.01 MB, with no release key: the stated size and a margin decide.
    QFile served(packages() + QStringLiteral("/A.7z"));
    QVERIFY(served.open(QIODevice::Append));
    // Grows A.7z to 400 MiB; writeKeys is not called here, so the client has no key file.
    QVERIFY(served.resize(400 * MiB));
    served.close();
    // No Release, Signature or Sha256: only the stated Size of 0.01 MiB bounds the download.
    const QByteArray body = R"({"value":{"upgrade":[{"ID":"A","OutUrl":"${SERVER}/packages/A.7z","IconUrl":"i",)"
                            R"("ReleaseDate":20270301,"Size":"0.01","Version":"2.0"}]}})";
    m_server->setVersionReply(body.toStdString());
    EngineUnderTest engine(app());
    QVector<ModuleVersion> needUpgrade;
    QCOMPARE(query(engine, needUpgrade), UpgradeOpSuccess);
    LogCapture log;
    QCOMPARE(download(engine, needUpgrade), UpgradeOpNetworkFailed);
    // 0.01 MiB is 10485.76 bytes, which 10486 rounds up. Adding 1310 and one MiB gives 1060372
    // bytes, the figure the refusal must name.
    const qint64 limit = 10486 + 1310 + MiB;
    QCOMPARE(refusals(log.messages()),
             QStringList{QStringLiteral("module \"A\" is refused: its package is larger than %1 bytes; the download "
                                        "was stopped")
                             .arg(limit)});
    // Far less than the 400 MiB left the server, and the temporary directory was removed.
    QVERIFY2(m_server->packageBytesSent() < 32 * MiB, qPrintable(QString::number(m_server->packageBytesSent())));
    QVERIFY(!QFileInfo::exists(engine.tmp()));
}

void TestHostileServer::repliesAreBounded_data()
{
    // Two replies over the limit: one small on the wire but huge once decoded, one plain and
    // large.
    QTest::addColumn<bool>("gzipBomb");
    QTest::newRow("gzip of 1 GiB of zeros") << true;
    QTest::newRow("a plain reply of 64 MiB") << false;
}

void TestHostileServer::repliesAreBounded()
{
    QFETCH(bool, gzipBomb);
    if (gzipBomb) {
        // 1 GiB of zeros compresses to under 4 MiB, so the 8388608-byte (8 MiB) limit can only be
        // crossed by counting decoded bytes.
        const QByteArray bomb = gzipOfZeros(1024 * MiB);
        QVERIFY(!bomb.isEmpty() && bomb.size() < 4 * MiB);
        m_server->setVersionReply(bomb.toStdString());
        m_server->setReplyEncoding("gzip");
    } else {
        m_server->setVersionReply(std::string(size_t(64 * MiB), ' '));
    }
    EngineUnderTest engine(app());
    QVector<ModuleVersion> needUpgrade;
    LogCapture log;
    QCOMPARE(query(engine, needUpgrade), UpgradeOpNetworkFailed);
    const QStringList lines = log.messages();
    // Exactly one refusal line naming the 8 MiB limit, for either reply.
    QVERIFY2(lines.filter(QStringLiteral("reply refused: larger than 8388608 bytes")).size() == 1,
             qPrintable(lines.join('\n')));
    // A refused reply is not asked for again.
    QCOMPARE(m_server->queries().size(), size_t(1));
}

// --- Names in the temporary directory -----------------------------------------------------

void TestHostileServer::downloadNeverTakesTheEnginesNames_data()
{
    // Each name is used twice: once with a checksum of 64 zeros that the package does not match,
    // and once with its real checksum.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("checksumMatches");
    for (const char* name : {"Install.journal", "Install.lock", "Packet", "Backup", "Install.journal.new"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, refused package").arg(QLatin1String(name))))
            << QString::fromLatin1(name) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, good package").arg(QLatin1String(name))))
            << QString::fromLatin1(name) << true;
    }
}

void TestHostileServer::downloadNeverTakesTheEnginesNames()
{
    QFETCH(QString, name);
    QFETCH(bool, checksumMatches);
    // The package is served under that name, and the reply points at it.
    QVERIFY(QFile::rename(packages() + QStringLiteral("/A.7z"), packages() + QLatin1Char('/') + name));
    const QString sha = checksumMatches ? sha256Of(m_package) : QString(64, QLatin1Char('0'));
    m_server->setVersionReply(QStringLiteral(R"({"value":{"upgrade":[{"ID":"A","OutUrl":"${SERVER}/packages/%1",)"
                                             R"("IconUrl":"i","ReleaseDate":20270301,"Size":"0.1","Sha256":"%2"}]}})")
                                  .arg(name, sha)
                                  .toStdString());
    EngineUnderTest engine(app());
    QVector<ModuleVersion> needUpgrade;
    QCOMPARE(query(engine, needUpgrade), UpgradeOpSuccess);
    QCOMPARE(download(engine, needUpgrade), checksumMatches ? UpgradeOpSuccess : UpgradeOpNetworkFailed);
    // The server really was asked for the file under that name.
    QCOMPARE(m_server->packageRequests().back(), name.toStdString());
    // Whatever the outcome, the download left nothing that TreeInstaller takes for an unfinished
    // install.
    QVERIFY(!kovara::install::TreeInstaller::hasUnfinished(engine.tmp()));
    if (!checksumMatches) {
        // A refused package leaves no temporary directory at all.
        QVERIFY(!QFileInfo::exists(engine.tmp()));
        return;
    }
    const QStringList inTmp = QDir(engine.tmp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // A good download is saved as A.7z, after the module id, whatever name it was served under,
    // with Packet and Backup beside it.
    QCOMPARE(inTmp, (QStringList{"A.7z", "Backup", "Packet"}));
    QCOMPARE(QFileInfo(engine.tmp() + QStringLiteral("/A.7z")).size(), qint64(m_package.size()));
    QVERIFY(QFileInfo(engine.packets() + QStringLiteral("/a.txt")).isFile());
}

// --- Resuming --------------------------------------------------------------------------

void TestHostileServer::downloadCutAtHalfContinues()
{
    // A package large enough to be cut in the middle, served with ranges.
    const QString staging = m_dir->filePath(QStringLiteral("big"));
    // Three MiB of varying bytes rather than zeros, so the archive stays large enough to cut in
    // the middle.
    QByteArray noise(int(3 * MiB), '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 24);
    QVERIFY(kovara::test::writeFileTree(staging, {{"big.bin", noise}, {"a.txt", "resumed"}}));
    const QString archive = m_dir->filePath(QStringLiteral("A.7z"));
    QVERIFY(kovara::test::make7z(staging, archive));
    QFile archiveFile(archive);
    QVERIFY(archiveFile.open(QIODevice::ReadOnly));
    const QByteArray package = archiveFile.readAll();
    // Integer half of the archive size: an archive of 3000001 bytes is cut after 1500000.
    const qint64 half = package.size() / 2;

    kovara::test::HttpTestServer server;
    kovara::test::ResourceOptions cut;
    // The test server drops the connection after half the bytes of A.7z, which it serves at
    // /files/A.7z.
    cut.dropAt = half;
    server.addResource("A.7z", package.toStdString(), cut);
    QVERIFY(server.start());
    ModuleVersion module;
    module.strID = QStringLiteral("A");
    module.strUrl = QString::fromStdString(server.url("/files/A.7z"));
    // No signed release and no key file, so the stated size in MiB and the SHA-256 describe the
    // package.
    module.size = double(package.size()) / double(MiB);
    module.strSha256 = sha256Of(package);

    EngineUnderTest engine(app());
    QCOMPARE(download(engine, {module}), UpgradeOpNetworkFailed);
    // The partial file is named from module id and expected checksum, A.<sha256>.part. It holds
    // exactly the bytes received and is the only entry left in the temporary directory.
    const QString partial = engine.tmp() + QStringLiteral("/A.") + module.strSha256 + QStringLiteral(".part");
    QCOMPARE(QFileInfo(partial).size(), half);
    QCOMPARE(QDir(engine.tmp()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(partial).fileName()});

    // The link is back: the next try asks for the rest only and installs.
    server.addResource("A.7z", package.toStdString());
    // The resource is now served whole, and the earlier requests are cleared so only the second
    // try is searched for a Range header.
    server.clearRequests();
    LogCapture log;
    QCOMPARE(download(engine, {module}), UpgradeOpSuccess);
    QVERIFY(log.messages().contains(QStringLiteral("continuing the package of module \"A\" at byte %1").arg(half)));
    // Some request must ask for half up to the last byte, for example bytes=1500000-3000000 for a
    // 3000001-byte archive.
    bool rangeAsked = false;
    for (const auto& request : server.requestsTo("/files/A.7z"))
        rangeAsked = rangeAsked || request.header("Range") == QStringLiteral("bytes=%1-%2").arg(half).arg(package.size() - 1).toStdString();
    QVERIFY(rangeAsked);
    // The resumed package then installs, and big.bin matches the noise byte for byte.
    QSignalSpy installed(&engine, &CUpgrade::signalUpgradeFinish);
    engine.setOperation(CUpgrade::InstallUpgrade);
    engine.start();
    QVERIFY(engine.wait(kRunTimeoutMs));
    QCOMPARE(installed.count(), 1);
    QCOMPARE(installed.at(0).at(0).value<UpgradeOpError>(), UpgradeOpSuccess);
    QCOMPARE(kovara::test::readFileTree(app()).value("big.bin"), noise);
}

QTEST_GUILESS_MAIN(TestHostileServer)
#include "tst_HostileServer.moc"
