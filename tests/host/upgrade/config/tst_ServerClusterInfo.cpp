// The upgrade server cluster file: reader, writer, attribute cipher and key setting.
#include "host/upgrade/config/AttributeCipher.h"
#include "host/upgrade/config/AttributeKey.h"
#include "tests/support/LogCapture.h"
#include "host/upgrade/config/ServerClusterInfo.h"
#include "tests/support/UpgradeTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using kovara::test::LogCapture;
using namespace kovara::upgrade;

// Registers ServerClusterInfo with Qt's meta-type system so that writeFailures_data can put whole
// ServerClusterInfo values into a QTest data column.
Q_DECLARE_METATYPE(ServerClusterInfo)

namespace {

// The expected log lines show file paths inside double quotes, so the {file} placeholders in
// expected messages are replaced with the path in that quoted form.
QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

ServerClusterInfo sampleInfo()
{
    ServerClusterInfo info;
    info.prefix = QStringLiteral("/api");
    info.path = QStringLiteral("/upgrade/version");
    info.key = QStringLiteral("access-key");
    info.servers = {{QStringLiteral("main"), QStringLiteral("upgrade.example:443")},
                    {QStringLiteral("test"), QStringLiteral("127.0.0.1:8090")}};
    info.currServerIndex = 1;
    return info;
}

}  // namespace

class TestClusterConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void readFailures_data();
    void readFailures();
    void writeFailures_data();
    void writeFailures();
    void roundTrip();
    void storedLength_data();
    void storedLength();
    void emptyValueStoredEmptyThenUnreadable();
    void lenientPadding_data();
    void lenientPadding();
    void currentServer_data();
    void currentServer();
    void readsFileEncryptedByOpensslCommandLine();
    void keySource_data();
    void keySource();
    void keyWordsAreTheHexText();

private:
    QString writeXml(const QString& xml);
    QString expand(QString xml) const;

    // Holds every file the tests write. m_keyHex is the run's attribute key as hex text. m_file is
    // the single cluster path that most tests write and then read back.
    QTemporaryDir m_dir;
    QByteArray m_keyHex;
    QString m_file;
};

void TestClusterConfig::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The hex key is kept for two reasons: init puts it back before each test, and the
    // openssl-based helpers encrypt with the same key the engine uses.
    m_keyHex = kovara::test::useRandomAttributeKey();
    m_file = m_dir.filePath(QStringLiteral("UpgradeServerCluster.xml"));
}

void TestClusterConfig::init()
{
    // keySource changes both the variable and the key-file path, so both are reset before every
    // test. Without this reset, a keySource row that leaves the key unusable would make later
    // tests fail.
    qputenv("KOVARA_ATTRIBUTE_KEY", m_keyHex);
    kovara::upgrade::setAttributeKeyFile(QString());
    // Removing the cluster file gives each test a clean start. The "missing file" row of
    // readFailures depends on no earlier file remaining.
    QFile::remove(m_file);
}

// Expands the placeholders, writes the result to m_file and returns that path. It returns an empty
// string when the file cannot be opened, which the callers check.
QString TestClusterConfig::writeXml(const QString& xml)
{
    QFile file(m_file);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(expand(xml).toUtf8());
    return m_file;
}

// {prefix} {key} {path} {url1} {url2}: encrypted sample values; {padonly}: a block
// that decrypts to nothing; {odd}: 15 bytes; {huge}: 1616 bytes.
QString TestClusterConfig::expand(QString xml) const
{
    bool ok = false;
    // Encrypting an empty input with padding yields one block of pure padding. It therefore
    // decrypts to an empty value, which the reader must treat as no value.
    const QByteArray padOnly = kovara::test::opensslEnc(m_keyHex, QByteArray(), true, &ok);
    xml.replace(QStringLiteral("{prefix}"), kovara::test::encryptedAttribute(QStringLiteral("/api")));
    xml.replace(QStringLiteral("{key}"), kovara::test::encryptedAttribute(QStringLiteral("k")));
    xml.replace(QStringLiteral("{path}"), kovara::test::encryptedAttribute(QStringLiteral("/v")));
    xml.replace(QStringLiteral("{url1}"), kovara::test::encryptedAttribute(QStringLiteral("host1")));
    xml.replace(QStringLiteral("{url2}"), kovara::test::encryptedAttribute(QStringLiteral("host2")));
    xml.replace(QStringLiteral("{padonly}"), QString::fromLatin1(padOnly.toHex()));
    // 30 hex digits make 15 bytes, which is less than one 16-byte block.
    xml.replace(QStringLiteral("{odd}"), QString(30, QLatin1Char('a')));
    // 3232 hex digits make 1616 bytes, which is one block past the 1600-byte limit the reader
    // enforces.
    xml.replace(QStringLiteral("{huge}"), QString(3232, QLatin1Char('b')));
    return xml;
}

void TestClusterConfig::readFailures_data()
{
    QTest::addColumn<QString>("xml");  // null: no file at all
    QTest::addColumn<QStringList>("messages");

    const QString upgrade = QStringLiteral("<Upgrade prefix=\"{prefix}\" key=\"{key}\" path=\"{path}\"/>");
    const QString current = QStringLiteral("<CurrServer>a</CurrServer>");
    const QString servers = QStringLiteral("<Servers><Server name=\"a\" svrurl=\"{url1}\"/></Servers>");
    auto file = [](const QString& inner) { return QStringLiteral("<UpgradeServer>") + inner + QStringLiteral("</UpgradeServer>"); };
    // The path is only known at run time, so the messages carry this placeholder and readFailures
    // replaces it with quoted(m_file).
    const QString f = QStringLiteral("{file}");

    QTest::newRow("missing file") << QString() << QStringList{"load file  " + f + "  failed!"};
    QTest::newRow("not XML") << QStringLiteral("<UpgradeServer>") << QStringList{"load file  " + f + "  failed!"};
    QTest::newRow("no Upgrade") << file(current + servers)
                                << QStringList{"get node Upgrade from file from  " + f + "  failed"};
    // A missing attribute and an empty one log the same two lines: first a generic attribute-read
    // line, then a line naming the attribute and the file.
    QTest::newRow("no prefix") << file("<Upgrade key=\"{key}\" path=\"{path}\"/>" + current + servers)
                               << QStringList{"get node attribute name failed!",
                                              "get Node Upgrade Attribute prefix from  " + f + "  failed"};
    QTest::newRow("empty prefix") << file("<Upgrade prefix=\"\" key=\"{key}\" path=\"{path}\"/>" + current + servers)
                                  << QStringList{"get node attribute name failed!",
                                                 "get Node Upgrade Attribute prefix from  " + f + "  failed"};
    QTest::newRow("no key") << file("<Upgrade prefix=\"{prefix}\" path=\"{path}\"/>" + current + servers)
                            << QStringList{"get node attribute name failed!",
                                           "get Node Upgrade Attribute key from  " + f + "  failed"};
    // Prefix and key are valid here so that the failure reported is the one for path.
    QTest::newRow("no path after prefix and key")
        << file("<Upgrade prefix=\"{prefix}\" key=\"{key}\"/>" + current + servers)
        << QStringList{"get node attribute name failed!", "get Node Upgrade Attribute path from  " + f + "  failed"};
    // 15 bytes are not a whole number of blocks, so the reader logs the size rule and names the
    // attribute.
    QTest::newRow("ciphertext not whole blocks")
        << file("<Upgrade prefix=\"{odd}\" key=\"{key}\" path=\"{path}\"/>" + current + servers)
        << QStringList{"attribute \"prefix\" is no ciphertext of whole blocks up to 1600 bytes",
                       "get Node Upgrade Attribute prefix from  " + f + "  failed"};
    // Prefix is valid here, so the reported failure is key's 1616-byte value.
    QTest::newRow("ciphertext over 1600 bytes")
        << file("<Upgrade prefix=\"{prefix}\" key=\"{huge}\" path=\"{path}\"/>" + current + servers)
        << QStringList{"attribute \"key\" is no ciphertext of whole blocks up to 1600 bytes",
                       "get Node Upgrade Attribute key from  " + f + "  failed"};
    QTest::newRow("no CurrServer") << file(upgrade + servers)
                                   << QStringList{"get node Upgrade from  " + f + "  failed"};
    QTest::newRow("no Servers") << file(upgrade + current) << QStringList{"get node Servers from  " + f + "  failed"};
    // The second Server has no name. The read fails even though the current server "a" is
    // complete.
    QTest::newRow("server without name")
        << file(upgrade + current + "<Servers><Server name=\"a\" svrurl=\"{url1}\"/><Server svrurl=\"{url2}\"/></Servers>")
        << QStringList{"set Server node attribute name from  " + f + "  failed"};
    // An empty svrurl is refused the same way as a missing attribute.
    QTest::newRow("server with empty svrurl")
        << file(upgrade + current + "<Servers><Server name=\"a\" svrurl=\"\"/></Servers>")
        << QStringList{"get node attribute name failed!", "set Server node attribute svrurl from  " + f + "  failed"};
    // An address that decrypts to nothing, on a server that is not the current one.
    QTest::newRow("other server's address decrypts to nothing")
        << file(upgrade + current + "<Servers><Server name=\"a\" svrurl=\"{url1}\"/><Server name=\"b\" svrurl=\"{padonly}\"/></Servers>")
        << QStringList{"set Server node attribute svrurl from  " + f + "  failed"};
    // A CurrServer that names no listed server, and an empty server list, both pass the per-node
    // reads. They fail only at the final check of the current server.
    QTest::newRow("CurrServer names no server")
        << file(upgrade + "<CurrServer>b</CurrServer>" + servers)
        << QStringList{"invalid ServerInfo", "Curr Server Info InValid in  " + f};
    QTest::newRow("empty server list")
        << file(upgrade + current + "<Servers/>")
        << QStringList{"invalid ServerInfo", "Curr Server Info InValid in  " + f};
    // The prefix attribute here is well-formed ciphertext that decrypts to empty text. It passes
    // the attribute read and is caught only by the final emptiness check, unlike an empty
    // attribute, which fails at once.
    QTest::newRow("prefix decrypts to nothing")
        << file("<Upgrade prefix=\"{padonly}\" key=\"{key}\" path=\"{path}\"/>" + current + servers)
        << QStringList{"invalid ServerInfo something is empty", "Curr Server Info InValid in  " + f};
}

void TestClusterConfig::readFailures()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, messages);

    // A null xml leaves no file at all, since init removed it. An empty path from writeXml means
    // the file could not be written.
    if (!xml.isNull())
        QVERIFY(!writeXml(xml).isEmpty());
    messages.replaceInStrings(QStringLiteral("{file}"), quoted(m_file));

    // The capture starts after the file is written, so it holds exactly the lines logged by the
    // read.
    LogCapture log;
    ServerClusterInfo info;
    QVERIFY(!readServerClusterInfo(m_file, info));
    QCOMPARE(log.messages(), messages);
}

void TestClusterConfig::writeFailures_data()
{
    QTest::addColumn<ServerClusterInfo>("info");
    QTest::addColumn<bool>("missingFolder");
    QTest::addColumn<QStringList>("messages");

    // 1600 one-byte characters need a whole extra padding block, 1616 bytes, and the writer
    // refuses that. roundTrip shows that 1599 bytes is the longest value stored.
    const QString tooLong(1600, QLatin1Char('x'));
    const QStringList invalid{"invalid ServerInfo", "current serverClusterInfo invaild!"};
    const QStringList empty{"invalid ServerInfo something is empty", "current serverClusterInfo invaild!"};
    // A failing Upgrade attribute logs three lines: one from the cipher, one from the node setter
    // and one from the cluster writer. A failing server address logs only the cipher line and the
    // server line.
    auto encryptFailed = [](const char* attribute) {
        return QStringList{"AES_Encrypt attribute value failed! code is  2",
                           QStringLiteral("setNodeAttributeEncrypt node  \"Upgrade\"  attribute  \"%1\"  failed!")
                               .arg(QLatin1String(attribute)),
                           QStringLiteral("set Node Upgrade Attribute %1 failed!").arg(QLatin1String(attribute))};
    };

    ServerClusterInfo info = sampleInfo();
    // Index -1, and index 2 (equal to the count of two servers), are both out of range and give
    // the same two messages.
    info.currServerIndex = -1;
    QTest::newRow("no current server") << info << false << invalid;
    info.currServerIndex = 2;
    QTest::newRow("index equal to the count") << info << false << invalid;

    info = sampleInfo();
    // An empty prefix, or an empty address on the current server, passes the range check and fails
    // the emptiness check instead.
    info.prefix.clear();
    QTest::newRow("empty prefix") << info << false << empty;
    info = sampleInfo();
    info.servers[1].svrurl.clear();
    QTest::newRow("empty current address") << info << false << empty;

    info = sampleInfo();
    info.key = tooLong;
    QTest::newRow("key of 1600 bytes") << info << false << encryptFailed("key");
    info = sampleInfo();
    info.prefix = tooLong;
    QTest::newRow("prefix of 1600 bytes") << info << false << encryptFailed("prefix");
    info = sampleInfo();
    // Each é takes two bytes in UTF-8, so 800 of them make 1600 bytes. The limit is therefore
    // counted in encoded bytes, not in characters.
    info.path = QString(800, QChar(0x00E9));  // 1600 UTF-8 bytes
    QTest::newRow("path of 1600 UTF-8 bytes") << info << false << encryptFailed("path");
    info = sampleInfo();
    info.servers[0].svrurl = tooLong;
    QTest::newRow("other server's address of 1600 bytes")
        << info << false
        << QStringList{"AES_Encrypt attribute value failed! code is  2", "set Server node attribute svrurl failed!"};

    // What the reader would refuse is not written.
    info = sampleInfo();
    // The current server is index 1, so these rows spoil only server 0. Server 0 passes the
    // validity check, but the writer still refuses it when it builds that Server node.
    info.servers[0].svrurl.clear();
    QTest::newRow("other server's address empty") << info << false
                                                  << QStringList{"set Server node attribute svrurl failed!"};
    info = sampleInfo();
    info.servers[0].name.clear();
    QTest::newRow("other server's name empty") << info << false
                                               << QStringList{"set Server node attribute name failed!"};

    // Every value is valid here, so only saving into the folder that does not exist can fail.
    QTest::newRow("folder missing") << sampleInfo() << true
                                    << QStringList{"save Server Cluster Info to file  {file}  failed!"};
}

void TestClusterConfig::writeFailures()
{
    QFETCH(ServerClusterInfo, info);
    QFETCH(bool, missingFolder);
    QFETCH(QStringList, messages);

    const QString target = missingFolder ? m_dir.filePath(QStringLiteral("missing/UpgradeServerCluster.xml")) : m_file;
    messages.replaceInStrings(QStringLiteral("{file}"), quoted(target));
    LogCapture log;
    QVERIFY(!saveServerClusterInfo(info, target));
    QCOMPARE(log.messages(), messages);
    // Any failure, whether in checking, encrypting or saving, must leave no file at the target.
    QVERIFY(!QFile::exists(target));
}

void TestClusterConfig::roundTrip()
{
    ServerClusterInfo written = sampleInfo();
    written.key = QString(1599, QLatin1Char('k'));  // the longest value that can be stored
    // Latin and CJK letters in the prefix show that values pass through UTF-8 in both directions.
    written.prefix = QStringLiteral("/ånd/前缀");
    // A third server shows that more than two servers, and an address that carries a path, come
    // back in order.
    written.servers.append({QStringLiteral("inter"), QStringLiteral("10.0.0.1:80/base")});

    LogCapture log;
    QVERIFY(saveServerClusterInfo(written, m_file));
    ServerClusterInfo read;
    QVERIFY(readServerClusterInfo(m_file, read));
    // A successful save followed by a read logs nothing at all.
    QVERIFY(log.messages().isEmpty());

    QCOMPARE(read.currServerIndex, written.currServerIndex);
    QCOMPARE(read.prefix, written.prefix);
    QCOMPARE(read.path, written.path);
    QCOMPARE(read.key, written.key);
    QCOMPARE(read.servers.size(), written.servers.size());
    for (int i = 0; i < written.servers.size(); ++i) {
        QCOMPARE(read.servers.at(i).name, written.servers.at(i).name);
        QCOMPARE(read.servers.at(i).svrurl, written.servers.at(i).svrurl);
    }

    // The secrets and addresses never stand in the file in clear; names do.
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // "kkkk" would find any clear run of the 1599-letter key, and "access" any clear run of the
    // sample key. Addresses are checked through the current one, 127.0.0.1.
    QVERIFY(!content.contains("access") && !content.contains("kkkk") && !content.contains("127.0.0.1"));
    QVERIFY(content.contains("name=\"test\""));
}

void TestClusterConfig::storedLength_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("hexDigits");

    // Each stored value is lowercase hex of whole 16-byte blocks, two digits per byte. 3 or 15
    // bytes pad to one block, giving 32 digits. 16 bytes gain a whole padding block, giving 64
    // digits. 1599 bytes pad to 1600, giving 3200 digits.
    QTest::newRow("three letters") << QStringLiteral("abc") << 32;
    QTest::newRow("15 bytes") << QString(15, QLatin1Char('a')) << 32;
    QTest::newRow("16 bytes gain a whole block") << QString(16, QLatin1Char('a')) << 64;
    QTest::newRow("16 UTF-8 bytes in 8 letters") << QString(8, QChar(0x00E9)) << 64;
    QTest::newRow("1599 bytes") << QString(1599, QLatin1Char('a')) << 3200;
}

void TestClusterConfig::storedLength()
{
    QFETCH(QString, value);
    QFETCH(int, hexDigits);

    // The attribute helpers work on any node, so a bare root node tests them without a cluster
    // file.
    LXDomNodeResolve root;
    QVERIFY(root.CreateRootNode(QStringLiteral("R")));
    QVERIFY(setNodeAttributeEncryptValue(root, QStringLiteral("a"), value));
    const QString stored = root.GetAttribute(QStringLiteral("a"), QString());
    QCOMPARE(stored.size(), hexDigits);
    // The stored hex must already be lowercase.
    QCOMPARE(stored, stored.toLower());
    QString back;
    QVERIFY(getNodeAttributeDecrypt(root, QStringLiteral("a"), back));
    QCOMPARE(back, value);
}

// An empty value is stored as an empty attribute, which no read accepts; so a
// cluster file with an empty server address is not written at all (writeFailures).
void TestClusterConfig::emptyValueStoredEmptyThenUnreadable()
{
    LXDomNodeResolve root;
    QVERIFY(root.CreateRootNode(QStringLiteral("Root")));
    QVERIFY(setNodeAttributeEncryptValue(root, QStringLiteral("svrurl"), QString()));
    // The fallback "absent" is not returned, which shows the attribute exists but is empty.
    QCOMPARE(root.GetAttribute(QStringLiteral("svrurl"), QStringLiteral("absent")), QString());

    LogCapture log;
    QString back = QStringLiteral("untouched");
    QVERIFY(!getNodeAttributeDecrypt(root, QStringLiteral("svrurl"), back));
    // Reading the empty attribute fails with the same line as a missing attribute.
    QCOMPARE(log.messages(), QStringList{"get node attribute name failed!"});
}

void TestClusterConfig::lenientPadding_data()
{
    QTest::addColumn<QByteArray>("plain");  // encrypted without padding
    QTest::addColumn<QByteArray>("read");

    // In these rows, the reader strips trailing bytes only when the last byte n is at most 16 and
    // the last n bytes all equal n. In "valid padding" the three bytes of value 3 are dropped.
    // Every other row comes back whole: 'P' and 17 exceed 16, "\x02\x03\x03" has unequal bytes,
    // and '5' in the 32-byte row exceeds the length.
    QTest::newRow("last byte above 16") << QByteArray("ABCDEFGHIJKLMNOP") << QByteArray("ABCDEFGHIJKLMNOP");
    QTest::newRow("last byte 17") << QByteArray("ABCDEFGHIJKLMNO\x11") << QByteArray("ABCDEFGHIJKLMNO\x11");
    QTest::newRow("padding bytes differ") << QByteArray("ABCDEFGHIJKLM\x02\x03\x03") << QByteArray("ABCDEFGHIJKLM\x02\x03\x03");
    QTest::newRow("valid padding") << QByteArray("ABCDEFGHIJKLM\x03\x03\x03") << QByteArray("ABCDEFGHIJKLM");
    QTest::newRow("last byte beyond the length")
        << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
}

void TestClusterConfig::lenientPadding()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, read);

    bool ok = false;
    // Encrypting without padding lets each row choose the exact last block the reader sees.
    const QByteArray cipher = kovara::test::opensslEnc(m_keyHex, plain, false, &ok);
    QVERIFY2(ok, "the openssl command line did not run");
    LXDomNodeResolve root;
    QVERIFY(root.CreateRootNode(QStringLiteral("R")));
    // The raw hex is stored directly, because the engine's own writer would add padding and so
    // could not produce these blocks.
    QVERIFY(root.SetAttribute(QStringLiteral("a"), QString::fromLatin1(cipher.toHex())));
    QString value;
    QVERIFY(getNodeAttributeDecrypt(root, QStringLiteral("a"), value));
    QCOMPARE(value.toUtf8(), read);
}

void TestClusterConfig::currentServer_data()
{
    QTest::addColumn<QString>("servers");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("address");

    // The reader matches CurrServer "a" against each element's name attribute. With two servers
    // named "a", the later one, index 1, becomes current. The element's tag name is not checked.
    QTest::newRow("first") << QStringLiteral("<Server name=\"a\" svrurl=\"{url1}\"/><Server name=\"b\" svrurl=\"{url2}\"/>")
                           << 0 << QStringLiteral("host1");
    QTest::newRow("last of equal names wins")
        << QStringLiteral("<Server name=\"a\" svrurl=\"{url1}\"/><Server name=\"a\" svrurl=\"{url2}\"/>") << 1
        << QStringLiteral("host2");
    QTest::newRow("any element name") << QStringLiteral("<Other name=\"b\" svrurl=\"{url1}\"/><Mirror name=\"a\" svrurl=\"{url2}\"/>")
                                      << 1 << QStringLiteral("host2");
}

void TestClusterConfig::currentServer()
{
    QFETCH(QString, servers);
    QFETCH(int, index);
    QFETCH(QString, address);

    writeXml(QStringLiteral("<UpgradeServer><Upgrade prefix=\"{prefix}\" key=\"{key}\" path=\"{path}\"/>"
                            "<CurrServer>a</CurrServer><Servers>%1</Servers></UpgradeServer>")
                 .arg(servers));
    ServerClusterInfo info;
    QVERIFY(readServerClusterInfo(m_file, info));
    QCOMPARE(info.currServerIndex, index);
    QCOMPARE(info.servers.at(index).svrurl, address);
    QCOMPARE(info.prefix, QStringLiteral("/api"));
    QCOMPARE(info.key, QStringLiteral("k"));
    QCOMPARE(info.path, QStringLiteral("/v"));
}

void TestClusterConfig::readsFileEncryptedByOpensslCommandLine()
{
    // enc returns an empty string when openssl did not run; the check for "" below catches that.
    auto enc = [this](const QByteArray& text) {
        bool ok = false;
        const QByteArray cipher = kovara::test::opensslEnc(m_keyHex, text, true, &ok);
        return ok ? QString::fromLatin1(cipher.toHex()) : QString();
    };
    // The attributes appear in a different order from the one the engine writes, and path holds a
    // non-ASCII letter.
    const QString xml = QStringLiteral("<UpgradeServer><Upgrade key=\"%1\" prefix=\"%2\" path=\"%3\"/>"
                                       "<CurrServer>main</CurrServer><Servers><Server name=\"main\" svrurl=\"%4\"/>"
                                       "</Servers></UpgradeServer>")
                            .arg(enc("sixteen byte key"), enc("/prefix"), enc("/päth"), enc("example.org:8443"));
    QVERIFY(!xml.contains(QStringLiteral("\"\"")));
    writeXml(xml);

    ServerClusterInfo info;
    QVERIFY(readServerClusterInfo(m_file, info));
    QCOMPARE(info.key, QStringLiteral("sixteen byte key"));
    QCOMPARE(info.prefix, QStringLiteral("/prefix"));
    QCOMPARE(info.path, QStringLiteral("/päth"));
    // value(0) gives a default server instead of failing when the list is empty, so the mismatch
    // shows up as a comparison failure.
    QCOMPARE(info.servers.value(0).svrurl, QStringLiteral("example.org:8443"));

    // And the other way round: what the engine writes, the command line decrypts.
    QVERIFY(saveServerClusterInfo(sampleInfo(), m_file));
    LXDomNodeResolve root;
    QVERIFY(root.LoadXML(m_file));
    // Reads the stored key attribute directly from the XML and turns its hex back into ciphertext
    // bytes for openssl.
    const QByteArray stored = QByteArray::fromHex(
        root.FindChildByNodeName(QStringLiteral("Upgrade")).GetAttribute(QStringLiteral("key"), QString()).toLatin1());
    QProcess openssl;
    // openssl decrypts with the test's hex key and its default padding removal, so the output must
    // be exactly the sample's "access-key".
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-cbc"),
                                              QStringLiteral("-K"), QString::fromLatin1(m_keyHex),
                                              QStringLiteral("-iv"), QString(32, QLatin1Char('0'))});
    QVERIFY(openssl.waitForStarted(60000));
    openssl.write(stored);
    openssl.closeWriteChannel();
    QVERIFY(openssl.waitForFinished(60000));
    QCOMPARE(openssl.readAllStandardOutput(), QByteArray("access-key"));
}

void TestClusterConfig::keySource_data()
{
    QTest::addColumn<QByteArray>("variable");  // null: unset
    QTest::addColumn<QByteArray>("fileContent");  // null: no key file
    QTest::addColumn<bool>("usable");

    // This is 64 valid hex digits but not the test key. A read that used the file would not give
    // "access-key".
    const QByteArray other = QByteArray(64, 'a');
    // keySource replaces {key} and {KEY} with the test key in lower and upper case.
    QTest::newRow("variable") << QByteArray("{key}") << QByteArray() << true;
    QTest::newRow("variable in capitals") << QByteArray("{KEY}") << QByteArray() << true;
    QTest::newRow("file with a line end") << QByteArray() << QByteArray("{key}\n") << true;
    QTest::newRow("variable wins over the file") << QByteArray("{key}") << other << true;
    // A malformed variable makes the key unusable even though the file holds the correct key.
    QTest::newRow("malformed variable does not fall back") << QByteArray("xyz") << QByteArray("{key}") << false;
    // 63 digits are one short of the required 64, and 'g' is not a hex digit.
    QTest::newRow("63 digits") << QByteArray() << QByteArray(63, 'a') << false;
    QTest::newRow("not hex") << QByteArray() << QByteArray(64, 'g') << false;
    QTest::newRow("no key anywhere") << QByteArray() << QByteArray() << false;
}

void TestClusterConfig::keySource()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, fileContent);
    QFETCH(bool, usable);

    // Written with the test's key first, so a usable key must be that key.
    QVERIFY(saveServerClusterInfo(sampleInfo(), m_file));

    const QString keyFile = m_dir.filePath(QStringLiteral("AttributeKey"));
    // Removes the key file left by the previous row, so that a null fileContent really means there
    // is no file.
    QFile::remove(keyFile);
    if (!fileContent.isNull()) {
        QFile file(keyFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(fileContent).replace("{key}", m_keyHex));
    }
    kovara::upgrade::setAttributeKeyFile(keyFile);
    if (variable.isNull())
        qunsetenv("KOVARA_ATTRIBUTE_KEY");
    else
        qputenv("KOVARA_ATTRIBUTE_KEY",
                QByteArray(variable).replace("{key}", m_keyHex).replace("{KEY}", m_keyHex.toUpper()));

    // The expected line names the configured key file in quotes.
    const QString keyLine = QStringLiteral("attribute key missing or malformed: set KOVARA_ATTRIBUTE_KEY or the file %1 "
                                           "to 64 hex digits").arg(quoted(keyFile));
    LogCapture log;
    ServerClusterInfo info;
    QCOMPARE(readServerClusterInfo(m_file, info), usable);
    if (usable) {
        // Reading back the sample's key proves the key that was chosen equals the one used to
        // write the file.
        QCOMPARE(info.key, QStringLiteral("access-key"));
        QVERIFY(log.messages().isEmpty());
    } else {
        // With no usable key, read and save each log this single line, the save leaves no file,
        // and AES_Encrypt returns 3 with an empty output.
        QCOMPARE(log.messages(), QStringList{keyLine});
        log.clear();
        const QString other = m_dir.filePath(QStringLiteral("other.xml"));
        QVERIFY(!saveServerClusterInfo(sampleInfo(), other));
        QCOMPARE(log.messages(), QStringList{keyLine});
        QVERIFY(!QFile::exists(other));
        QByteArray cipher;
        QCOMPARE(AES_Encrypt("abc", cipher), 3);
        QVERIFY(cipher.isEmpty());
    }
}

void TestClusterConfig::keyWordsAreTheHexText()
{
    kovara::upgrade::AttributeKeyWords words{};
    const QByteArray hex("00112233445566778899aabbccddeeff0123456789abcdef0f1e2d3c4b5a6978");
    QVERIFY(kovara::upgrade::parseAttributeKey(hex, words));
    // Each word is eight hex digits taken in text order, so the first eight digits give words[0]
    // and the last eight give words[7]. attributeKeyBytes writes them back in the same order, so
    // the bytes' hex equals the input text.
    QCOMPARE(words[0], quint32(0x00112233));
    QCOMPARE(words[7], quint32(0x4b5a6978));
    QCOMPARE(kovara::upgrade::attributeKeyBytes(words).toHex(), hex);
}

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestClusterConfig)
#include "tst_ServerClusterInfo.moc"
