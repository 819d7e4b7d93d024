// The rules of signed releases as pure functions: the release document's exact form,
// the key file with several keys, what a signed element must match, and where a
// download may go and how large it may grow.
#include "host/upgrade/PackageFiles.h"
#include "host/upgrade/release/ReleaseCheck.h"
#include "host/upgrade/release/ReleaseDocument.h"
#include "host/upgrade/release/ReleaseKeys.h"
#include "tests/support/UpgradeTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <openssl/evp.h>
#include <openssl/pem.h>

using namespace kovara::upgrade;
using kovara::test::ReleaseKeyPair;

namespace {

// Sixty-four lower-case hex digits, the only form the document rules accept for sha256. The same
// value goes into the document, the element and the package check, so they agree unless a row
// changes one of them.
const QString kSha = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// The one well-formed release document the tests build on: fixed key order, LF line ends, a final
// newline and a UTC expiry ending in Z. Most rows in documentForm_data and signedRelease_data are
// this text with one substring replaced. It is 181 bytes long.
QByteArray goodText()
{
    return "kovara-release 1\nid=A\nversion=2.0\nreleaseDate=20270301\nsha256=" + kSha.toLatin1()
           + "\nsize=1234\nchannel=stable\nexpires=2030-01-02T03:04:05Z\n";
}

// The module element that goodText describes: its id, version, release date and Sha256 all equal
// the document's. A signed release over goodText therefore passes checkSignedRelease unless a row
// changes the text, the signature or the rules.
ModuleVersion element()
{
    ModuleVersion m;
    m.strID = QStringLiteral("A");
    m.strVersion = QStringLiteral("2.0");
    m.releaseDate = 20270301;
    m.strSha256 = kSha;
    m.strUrl = QStringLiteral("http://127.0.0.1/packages/A.7z");
    return m;
}

// Makes a fresh EC P-256 public key in PEM form. It is a well-formed key of a kind the key file
// refuses. The bytes are copied into the QByteArray before BIO_free, because data points into the
// BIO's own memory.
QByteArray p256PublicPem()
{
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    const QByteArray pem(data, int(size));
    BIO_free(bio);
    EVP_PKEY_free(key);
    return pem;
}

}  // namespace

// Each _data slot adds rows, and QtTest runs the matching slot once per row, reading the row's
// columns with QFETCH.
class TestReleaseRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void documentForm_data();
    void documentForm();
    void documentRoundTrip();
    void keyTexts_data();
    void keyTexts();
    void signedRelease_data();
    void signedRelease();
    void signedPackage();
    void opensslCommandLineSignsAsTheEngineChecks();
    void moduleIdsAsFileNames_data();
    void moduleIdsAsFileNames();
    void byteLimits_data();
    void byteLimits();

private:
    // The configured signing pair. m_other is a second pair: it signs the rows that must match no
    // configured key, and it adds extra blocks to the multi-key files.
    ReleaseKeyPair m_signer;
    ReleaseKeyPair m_other;
};

void TestReleaseRules::initTestCase()
{
    // initTestCase runs once before the first slot, so every row in every slot shares these two
    // generated pairs.
    m_signer = kovara::test::makeReleaseKeyPair();
    m_other = kovara::test::makeReleaseKeyPair();
    QVERIFY(!m_signer.privatePem.isEmpty() && !m_other.publicPem.isEmpty());
}

void TestReleaseRules::documentForm_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    const QByteArray good = goodText();
    // QByteArray::replace changes its object in place, so the lambda copies good first. Each row
    // then differs from good in one substring only.
    auto with = [&good](const char* from, const char* to) { return QByteArray(good).replace(from, to); };
    QTest::newRow("the form") << good << true;
    // A sign is accepted in releaseDate but not in size. Size must be plain digits with no sign,
    // no leading zero and no overflow past 64 bits. The release date may be negative, but "-0" is
    // refused.
    QTest::newRow("negative release date") << with("releaseDate=20270301", "releaseDate=-7") << true;
    QTest::newRow("empty version") << with("version=2.0", "version=") << true;
    QTest::newRow("no final line end") << good.chopped(1) << false;
    QTest::newRow("CR LF line ends") << QByteArray(good).replace("\n", "\r\n") << false;
    QTest::newRow("a line after the last") << good + "note=x\n" << false;
    QTest::newRow("an empty line at the end") << good + "\n" << false;
    QTest::newRow("other first line") << with("kovara-release 1", "kovara-release 2") << false;
    QTest::newRow("two lines swapped") << with("id=A\nversion=2.0", "version=2.0\nid=A") << false;
    QTest::newRow("upper-case hex") << with("sha256=0123456789abcdef", "sha256=0123456789ABCDEF") << false;
    QTest::newRow("short checksum") << with("sha256=0123456789abcdef", "sha256=0123456789abcde") << false;
    QTest::newRow("size with a sign") << with("size=1234", "size=+1234") << false;
    QTest::newRow("negative size") << with("size=1234", "size=-1234") << false;
    QTest::newRow("size with a leading zero") << with("size=1234", "size=01234") << false;
    QTest::newRow("size beyond 64 bits") << with("size=1234", "size=99999999999999999999") << false;
    QTest::newRow("minus zero") << with("releaseDate=20270301", "releaseDate=-0") << false;
    // The form accepts a leading space inside a value, but an empty channel or an empty id is
    // refused, while an empty version passes.
    QTest::newRow("space before a value") << with("channel=stable", "channel= stable") << true;
    QTest::newRow("empty channel") << with("channel=stable", "channel=") << false;
    QTest::newRow("empty id") << with("id=A", "id=") << false;
    // The expiry must be UTC written with Z, with no offset. It must be a real calendar date:
    // 2028-02-29 passes and 2030-02-30 does not. Hour 24, a sign in the year and a space in place
    // of a digit are all refused.
    QTest::newRow("time without Z") << with("05Z\n", "05\n") << false;
    QTest::newRow("time with an offset") << with("05Z\n", "05+01:00\n") << false;
    QTest::newRow("month 13") << with("2030-01-02", "2030-13-02") << false;
    QTest::newRow("30 February") << with("2030-01-02", "2030-02-30") << false;
    QTest::newRow("a leap day") << with("2030-01-02", "2028-02-29") << true;
    QTest::newRow("hour 24") << with("T03:04:05Z", "T24:00:00Z") << false;
    QTest::newRow("a sign in the year") << with("2030-01-02", "+030-01-02") << false;
    QTest::newRow("a space for a digit") << with("T03:04:05Z", "T 3:04:05Z") << false;
    // UTC has no daylight-saving gap, whatever the machine's own time zone.
    QTest::newRow("an hour local clocks skip") << with("2030-01-02T03:04:05Z", "2030-03-31T02:30:00Z") << true;
    QTest::newRow("not UTF-8") << with("version=2.0", "version=2.\xff") << false;
    // Swapping the 3-byte "2.0" for 5000 bytes grows the 181-byte document to 5178 bytes, over the
    // 4096-byte limit.
    QTest::newRow("longer than 4 KiB") << with("version=2.0", "version=" + QByteArray(5000, 'v')) << false;
}

void TestReleaseRules::documentForm()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    ReleaseDocument document;
    // A sentinel id shows that a refused parse leaves the output document as it was.
    document.id = QStringLiteral("untouched");
    QCOMPARE(parseReleaseDocument(text, document), valid);
    if (!valid)
        QCOMPARE(document.id, QStringLiteral("untouched"));
}

void TestReleaseRules::documentRoundTrip()
{
    ReleaseDocument document;
    QVERIFY(parseReleaseDocument(goodText(), document));
    QCOMPARE(document.id, QStringLiteral("A"));
    QCOMPARE(document.releaseDate, qint64(20270301));
    QCOMPARE(document.size, qint64(1234));
    QCOMPARE(document.expires, QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // Formatting the parsed document gives back the same bytes, so goodText is exactly the form
    // the formatter writes.
    QCOMPARE(formatReleaseDocument(document), goodText());
}

void TestReleaseRules::keyTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("keys");  // 0: refused as a whole
    const QByteArray pem = m_signer.publicPem;
    const QByteArray line = m_signer.publicBase64;
    const QByteArray other = m_other.publicPem;
    QTest::newRow("one PEM block") << pem << 1;
    QTest::newRow("one Base64 line") << line + "\n" << 1;
    QTest::newRow("two PEM blocks") << other + pem << 2;
    QTest::newRow("PEM block and Base64 line, comments and blank lines")
        << "# old key\n" + other + "\n\n# new key\n" + line + "\n" << 2;
    QTest::newRow("a good key and a line that is none") << pem + "not a key\n" << 0;
    // Cuts the second block just before its "-----END" line, leaving a BEGIN with no END.
    QTest::newRow("a PEM block without its end") << other + pem.left(pem.indexOf("-----END")) << 0;
    // A single bad entry refuses the whole file, even beside good keys. setPublicKeys then returns
    // false and keyCount is 0.
    QTest::newRow("a P-256 key beside a good one") << pem + p256PublicPem() << 0;
    QTest::newRow("a private key") << m_signer.privatePem << 0;
    QTest::newRow("comments only") << QByteArray("# nothing\n") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestReleaseRules::keyTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(int, keys);
    ReleaseKeys ring;
    // setPublicKeys reports success only when it loads at least one key. keyCount is checked
    // separately.
    QCOMPARE(ring.setPublicKeys(text), keys > 0);
    QCOMPARE(ring.keyCount(), keys);
    if (keys == 0)
        return;
    // Whichever key of the file signed, the signature holds.
    const QByteArray message = goodText();
    // Only the signature is taken from the helper: m_signer's private key over message. The file
    // under test must hold m_signer's public key among its keys.
    const QString signature = kovara::test::withSignedRelease(element(), message, m_signer.privatePem).strSignature;
    QCOMPARE(ring.verify(message, signature), ReleaseKeys::Verdict::Valid);
    // Appending one byte to the message turns the verdict from Valid to Mismatch for the same
    // signature.
    QCOMPARE(ring.verify(message + " ", signature), ReleaseKeys::Verdict::Mismatch);
}

void TestReleaseRules::signedRelease_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("signer");  // 0 the configured key, 1 another, 2 no signature, 3 not Base64
    QTest::addColumn<qint64>("installed");  // -1: not installed
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("reason");
    const QByteArray good = goodText();
    auto with = [&good](const char* from, const char* to) { return QByteArray(good).replace(from, to); };
    QTest::newRow("taken") << good << 0 << qint64(20260101) << "stable" << "";
    QTest::newRow("taken, not installed") << good << 0 << qint64(-1) << "stable" << "";
    QTest::newRow("no signature") << good << 2 << qint64(-1) << "stable" << "no signed release document";
    QTest::newRow("signature not Base64") << good << 3 << qint64(-1) << "stable"
                                          << "release signature is not Base64 of 64 bytes";
    QTest::newRow("signed by a key not configured") << good << 1 << qint64(-1) << "stable"
                                                    << "release signature matches none of the configured keys";
    // The signature covers the bytes with the trailing x. The signature holds, and the row fails
    // only on the form.
    QTest::newRow("signed but malformed") << good + "x" << 0 << qint64(-1) << "stable"
                                          << "release document is malformed";
    QTest::newRow("another module's document") << with("id=A", "id=B") << 0 << qint64(-1) << "stable"
                                               << "release document is for another module";
    QTest::newRow("relabelled version") << with("version=2.0", "version=1.0") << 0 << qint64(-1) << "stable"
                                        << "release document names another version";
    QTest::newRow("relabelled release date") << with("releaseDate=20270301", "releaseDate=20250301") << 0
                                             << qint64(-1) << "stable"
                                             << "release document names another release date";
    // Replacing the first two hex digits keeps 64 lower-case digits, so the form is valid, but the
    // Sha256 now differs from the element's.
    QTest::newRow("another package") << with("sha256=01", "sha256=ff") << 0 << qint64(-1) << "stable"
                                     << "release document names another Sha256";
    QTest::newRow("another channel") << good << 0 << qint64(-1) << "beta"
                                     << "release is for channel \"stable\", not \"beta\"";
    // rules.now is fixed at 2027-06-01, so the 2020 expiry has passed and the 2030 expiry of
    // goodText has not.
    QTest::newRow("expired") << with("2030-01-02", "2020-01-02") << 0 << qint64(-1) << "stable"
                             << "release expired at 2020-01-02T03:04:05Z";
    // The release date must be strictly later than the installed one. An equal date is refused, as
    // an earlier installed date in the "taken" row is not.
    QTest::newRow("the installed release again") << good << 0 << qint64(20270301) << "stable"
                                                 << "release date 20270301 is not later than the installed 20270301";
    QTest::newRow("older than installed") << good << 0 << qint64(20991231) << "stable"
                                          << "release date 20270301 is not later than the installed 20991231";
}

void TestReleaseRules::signedRelease()
{
    QFETCH(QByteArray, text);
    QFETCH(int, signer);
    QFETCH(qint64, installed);
    QFETCH(QString, channel);
    QFETCH(QString, reason);
    ModuleVersion signedElement =
        kovara::test::withSignedRelease(element(), text, signer == 1 ? m_other.privatePem : m_signer.privatePem);
    if (signer == 2)
        signedElement.strSignature.clear();
    if (signer == 3)
        signedElement.strSignature = QStringLiteral("*") + signedElement.strSignature.mid(1);
    ReleaseKeys keys;
    QVERIFY(keys.setPublicKeys(m_signer.publicPem));
    ReleaseRules rules;
    rules.channel = channel;
    // A fixed clock keeps the expiry rows independent of when the test runs.
    rules.now = QDateTime(QDate(2027, 6, 1), QTime(0, 0), Qt::UTC);
    // An installed value of -1 turns hasInstalled off, which is what the "not installed" rows rely
    // on.
    rules.hasInstalled = installed >= 0;
    rules.installedReleaseDate = installed;
    ReleaseDocument document;
    // The return value is an empty string on success, or the reason for refusal. On success the
    // parsed document comes back through the last argument.
    QCOMPARE(checkSignedRelease(signedElement, keys, rules, document), reason);
    if (reason.isEmpty())
        QCOMPARE(document.size, qint64(1234));
}

void TestReleaseRules::signedPackage()
{
    ReleaseDocument document;
    QVERIFY(parseReleaseDocument(goodText(), document));
    // The package is checked against the signed document's size and Sha256. 1235 is one byte over
    // the signed 1234.
    QCOMPARE(checkSignedPackage(document, 1234, kSha), QString());
    QCOMPARE(checkSignedPackage(document, 1235, kSha), QStringLiteral("package has 1235 bytes, the release 1234"));
    QCOMPARE(checkSignedPackage(document, 1234, QString(64, QLatin1Char('f'))),
             QStringLiteral("package does not match the signed Sha256"));
}

// What a release engineer does by hand: the openssl command line signs the document's
// bytes, and the engine takes the signature.
void TestReleaseRules::opensslCommandLineSignsAsTheEngineChecks()
{
    // QTemporaryDir removes itself and the two files when the slot returns.
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("release-key.pem"));
    const QString text = dir.filePath(QStringLiteral("release.txt"));
    QFile keyFile(key);
    QFile textFile(text);
    QVERIFY(keyFile.open(QIODevice::WriteOnly) && keyFile.write(m_signer.privatePem) == m_signer.privatePem.size());
    QVERIFY(textFile.open(QIODevice::WriteOnly) && textFile.write(goodText()) == goodText().size());
    keyFile.close();
    textFile.close();
    QProcess openssl;
    // The openssl executable must be on PATH. With -rawin, pkeyutl signs the file's bytes as given
    // rather than a digest of them.
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"),
                                              QStringLiteral("-inkey"), key, QStringLiteral("-in"), text});
    QVERIFY(openssl.waitForFinished(60000));
    QCOMPARE(openssl.exitCode(), 0);
    const QByteArray signature = openssl.readAllStandardOutput();
    // 64 bytes is the length the engine demands ("Base64 of 64 bytes").
    QCOMPARE(signature.size(), 64);

    ModuleVersion signedElement = element();
    // strRelease carries the exact signed text, and strSignature its Base64.
    signedElement.strRelease = QString::fromUtf8(goodText());
    signedElement.strSignature = QString::fromLatin1(signature.toBase64());
    ReleaseKeys keys;
    QVERIFY(keys.setPublicKeys(m_signer.publicPem));
    ReleaseRules rules;
    rules.channel = QStringLiteral("stable");
    rules.now = QDateTime(QDate(2027, 6, 1), QTime(0, 0), Qt::UTC);
    ReleaseDocument document;
    QCOMPARE(checkSignedRelease(signedElement, keys, rules, document), QString());
}

void TestReleaseRules::moduleIdsAsFileNames_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("safe");
    // Accepted ids use ASCII letters, digits, inner dots, underscores and hyphens.
    for (const char* id : {"KovaraAC", "Davrune", "a", "Kovara.Core", "module_2-x"})
        QTest::newRow(id) << QString::fromLatin1(id) << true;
    // Refused ids include empty and dot-only names, a leading or trailing dot, "..", path
    // separators, non-ASCII and spaces. Also refused are names such as Install, Install.journal,
    // install.lock, Packet and BACKUP, and device names like NUL and com1 in any case.
    for (const char* id : {"", ".", "..", ".hidden", "trailing.", "a/b", "a\\b", "a..b", "Install", "Install.journal",
                           "install.lock", "Packet", "BACKUP", "NUL", "com1", "Ünicode", "has space"})
        QTest::newRow(qPrintable(QStringLiteral("refused %1").arg(QLatin1String(id)))) << QString::fromUtf8(id) << false;
    QTest::newRow("65 characters") << QString(65, QLatin1Char('a')) << false;
}

void TestReleaseRules::moduleIdsAsFileNames()
{
    QFETCH(QString, id);
    QFETCH(bool, safe);
    QCOMPARE(isSafeModuleId(id), safe);
    if (!safe)
        return;
    // A package is stored as the id plus ".7z". A partial file name is built only when a Sha256 is
    // given; with an empty one the name is empty.
    QCOMPARE(packageFileName(id), id + QStringLiteral(".7z"));
    QVERIFY(isPartialFileName(partialFileName(id, kSha)));
    QVERIFY(partialFileName(id, QString()).isEmpty());
}

void TestReleaseRules::byteLimits_data()
{
    QTest::addColumn<qint64>("signedBytes");
    QTest::addColumn<double>("statedMegabytes");
    QTest::addColumn<qint64>("freeBytes");
    QTest::addColumn<qint64>("limit");
    const qint64 MiB = 1024 * 1024;
    const qint64 plenty = 1000 * MiB;
    // A signed size wins outright: here 5000, even though 99 MB is stated.
    QTest::newRow("signed size is exact") << qint64(5000) << 99.0 << plenty << qint64(5000);
    // A stated size gives bytes rounded up, plus an eighth of those rounded down, plus 1 MiB. For
    // 0.01 MB that is 10485.76 → 10486, then 10486 / 8 → 1310, plus 1048576. For 8 MB it is 8 MiB
    // + 1 MiB + 1 MiB.
    QTest::newRow("stated 0.01 MB") << qint64(-1) << 0.01 << plenty << qint64(10486 + 1310 + MiB);
    QTest::newRow("stated 8 MB") << qint64(-1) << 8.0 << plenty << qint64(9 * MiB + MiB);
    QTest::newRow("nothing stated") << qint64(-1) << 0.0 << plenty << MiB;
    // Zero, negative and NaN stated sizes all fall back to 1 MiB.
    QTest::newRow("stated negative") << qint64(-1) << -5.0 << plenty << MiB;
    QTest::newRow("stated not a number") << qint64(-1) << qQNaN() << plenty << MiB;
    // Free space minus kFreeSpaceReserve caps the limit, whether the size is stated or signed.
    QTest::newRow("free space decides") << qint64(-1) << 500.0 << 100 * MiB << 100 * MiB - kFreeSpaceReserve;
    QTest::newRow("signed, but the disk is nearly full") << 50 * MiB << 0.0 << 60 * MiB << 60 * MiB - kFreeSpaceReserve;
    // With no free space the limit is 0, not negative.
    QTest::newRow("no free space") << qint64(10) << 0.0 << qint64(0) << qint64(0);
}

void TestReleaseRules::byteLimits()
{
    QFETCH(qint64, signedBytes);
    QFETCH(double, statedMegabytes);
    QFETCH(qint64, freeBytes);
    QFETCH(qint64, limit);
    QCOMPARE(packageByteLimit(signedBytes, statedMegabytes, freeBytes), limit);
}

// QTEST_GUILESS_MAIN runs the slots without a GUI application. The moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_GUILESS_MAIN(TestReleaseRules)
#include "tst_ReleaseRules.moc"
