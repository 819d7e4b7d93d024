// The version query against the local upgrade server: address, scheme, nonce and
// token, reply parsing, and operation 1's results.
#include "tests/support/HttpTestServer.h"
#include "tests/support/LogCapture.h"
#include "host/upgrade/config/ServerClusterInfo.h"
#include "host/upgrade/net/UpgradeHttpClient.h"
#include "tools/upgrade_server/UpgradeServer.h"
#include "tests/support/UpgradeTestSupport.h"
#include "host/upgrade/net/VersionQuery.h"

#include <QDir>
#include <curl/curl.h>
#include <QTemporaryDir>
#include <QtTest>

using kovara::test::EngineUnderTest;
using kovara::test::LogCapture;
using kovara::tools::UpgradeServer;
using kovara::tools::UpgradeServerOptions;
using namespace kovara::upgrade;

namespace {

// The servers and the cluster files share this access key. failingRequestLogsTwoLines shows that a
// token made with another key is refused.
const char kAccessKey[] = "token-key";

// Without a certificate and key, the server speaks plain HTTP; with both, it serves HTTPS. m_plain
// and m_tls are built these two ways.
UpgradeServerOptions serverOptions(const QString& cert = QString(), const QString& key = QString())
{
    UpgradeServerOptions options;
    options.prefix = "/api";
    options.path = "/upgrade/version";
    options.key = kAccessKey;
    options.certFile = cert;
    options.keyFile = key;
    return options;
}

// Local dates are compared with the server's ReleaseDate. A local date lower than the offered one
// marks that module for upgrade.
ModuleVersion localModule(const QString& id, qint64 releaseDate)
{
    ModuleVersion m;
    m.strID = id;
    m.releaseDate = releaseDate;
    m.state = 1;
    return m;
}

// Module A is offered through OutUrl with release 20, and B through Url with release 5. Against
// local dates of 10, only A needs an upgrade. The scheme test expects ${SERVER} to become the
// server's base URL.
const char kTwoModules[] = R"({"retcode":0,"value":{"upgrade":[
    {"ID":"A","OutUrl":"${SERVER}/packages/A.7z","IconUrl":"i","ReleaseDate":20,"Size":"1.5","Version":"2.0","Desc":"d"},
    {"ID":"B","Url":"${SERVER}/packages/B.7z","IconUrl":"i","ReleaseDate":5,"Size":"2","Version":"1.0"}]}})";

}  // namespace

class TestVersionQuery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void scheme_data();
    void scheme();
    void nonce_data();
    void nonce();
    void negativeNonceInAddressAndToken();
    void reply_data();
    void reply();
    void readsEveryField();
    void operationResults_data();
    void operationResults();
    void failingRequestLogsTwoLines();
    void failover_data();
    void failover();
    void missingAttributeKeyGivesReadConfigFailed();
    void downloadResults_data();
    void downloadResults();

private:
    bool writeCluster(const QString& serverName, const std::string& address, const QString& key = kAccessKey);
    QString url(const UpgradeServer& server, const kovara::tools::VersionQueryRecord& record) const;

    // m_appDir holds Conf/System for the cluster file. m_ca signs the HTTPS certificate. Both
    // servers live for the whole run.
    QTemporaryDir m_dir;
    QString m_appDir;
    std::unique_ptr<kovara::test::TestCertificateAuthority> m_ca;
    std::unique_ptr<UpgradeServer> m_plain;
    std::unique_ptr<UpgradeServer> m_tls;
};

void TestVersionQuery::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A random attribute key lets saveServerClusterInfo encrypt every cluster file these tests
    // write.
    kovara::test::useRandomAttributeKey();
    m_appDir = m_dir.filePath(QStringLiteral("app"));
    QVERIFY(QDir().mkpath(m_appDir + QStringLiteral("/Conf/System")));

    const QString caFile = m_dir.filePath(QStringLiteral("ca.pem"));
    m_ca = std::make_unique<kovara::test::TestCertificateAuthority>(caFile, QStringLiteral("Upgrade test CA"));
    QVERIFY(m_ca->isValid());
    const QString cert = m_dir.filePath(QStringLiteral("server.pem"));
    const QString key = m_dir.filePath(QStringLiteral("server.key"));
    QVERIFY(m_ca->issueServerCertificate("IP:127.0.0.1", cert, key));
    // Points the engine at the test CA, so that it accepts m_tls's certificate.
    qputenv("KOVARA_CA_BUNDLE", QFile::encodeName(caFile));

    m_plain = std::make_unique<UpgradeServer>(serverOptions());
    m_tls = std::make_unique<UpgradeServer>(serverOptions(cert, key));
    QVERIFY(m_plain->start());
    QVERIFY(m_tls->start());
}

void TestVersionQuery::init()
{
    // Some tests replace the reply, so each test starts from the two-module reply again.
    m_plain->setVersionReply(kTwoModules);
    m_tls->setVersionReply(kTwoModules);
}

bool TestVersionQuery::writeCluster(const QString& serverName, const std::string& address, const QString& key)
{
    ServerClusterInfo info;
    info.prefix = QStringLiteral("/api");
    info.path = QStringLiteral("/upgrade/version");
    info.key = key;
    // The other server refuses connections at once: a query that fails over to it ends quickly.
    info.servers = {{QStringLiteral("other"), QStringLiteral("127.0.0.1:1")},
                    {serverName, QString::fromStdString(address)}};
    info.currServerIndex = 1;
    return saveServerClusterInfo(info, m_appDir + QStringLiteral("/Conf/System/UpgradeServerCluster.xml"));
}

QString TestVersionQuery::url(const UpgradeServer& server, const kovara::tools::VersionQueryRecord& record) const
{
    // Builds the full request URL in the same form the engine writes in its log lines.
    return QString::fromStdString(server.baseUrl() + record.path);
}

void TestVersionQuery::scheme_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("tlsServer");
    QTest::addColumn<int>("code");

    // The scheme follows the server name and is case-sensitive. Exactly "test" and "inter" use
    // HTTP; every other name, "Test" included, uses HTTPS. A mismatch ends as a network failure.
    QTest::newRow("test over HTTP") << "test" << false << int(UpgradeOpSuccess);
    QTest::newRow("inter over HTTP") << "inter" << false << int(UpgradeOpSuccess);
    QTest::newRow("Test over HTTPS") << "Test" << true << int(UpgradeOpSuccess);
    QTest::newRow("any other name over HTTPS") << "main" << true << int(UpgradeOpSuccess);
    QTest::newRow("Test never over HTTP") << "Test" << false << int(UpgradeOpNetworkFailed);
    QTest::newRow("test never over HTTPS") << "test" << true << int(UpgradeOpNetworkFailed);
}

void TestVersionQuery::scheme()
{
    QFETCH(QString, name);
    QFETCH(bool, tlsServer);
    QFETCH(int, code);

    UpgradeServer& server = tlsServer ? *m_tls : *m_plain;
    QVERIFY(writeCluster(name, server.address()));
    EngineUnderTest engine(m_appDir);
    QVector<ModuleVersion> needUpgrade;
    QVector<ModuleVersion> serverModules;
    QCOMPARE(int(engine.getUpdateModuleVersion({localModule("A", 10)}, needUpgrade, serverModules)), code);
    if (code == UpgradeOpSuccess) {
        // The last recorded query must have carried a valid token.
        QVERIFY(server.queries().back().accepted);
        QCOMPARE(serverModules.size(), 2);
        QCOMPARE(needUpgrade.size(), 1);
        QCOMPARE(needUpgrade[0].strUrl, QString::fromStdString(server.baseUrl() + "/packages/A.7z"));
    }
}

void TestVersionQuery::nonce_data()
{
    QTest::addColumn<quint32>("low");
    QTest::addColumn<quint32>("high");
    QTest::addColumn<QString>("text");

    // requestNonce puts high in the upper 32 bits and low in the lower 32, then prints the result
    // as a signed 64-bit number. For example, high 1 and low 0 give 2^32 = 4294967296, all ones
    // give -1, and high 0x80000000 alone gives the most negative value.
    QTest::newRow("zero") << 0u << 0u << "0";
    QTest::newRow("low word only") << 0xFFFFFFFFu << 0u << "4294967295";
    QTest::newRow("second word is the high half") << 0u << 1u << "4294967296";
    QTest::newRow("all ones is -1") << 0xFFFFFFFFu << 0xFFFFFFFFu << "-1";
    QTest::newRow("most negative") << 0u << 0x80000000u << "-9223372036854775808";
}

void TestVersionQuery::nonce()
{
    QFETCH(quint32, low);
    QFETCH(quint32, high);
    QFETCH(QString, text);
    QCOMPARE(kovara::upgrade::requestNonce(low, high), text);
}

void TestVersionQuery::negativeNonceInAddressAndToken()
{
    // Half of all nonces are negative; the server checks the token of each.
    QVERIFY(writeCluster(QStringLiteral("test"), m_plain->address()));
    // A "{}" reply succeeds with no modules, which keeps each attempt short.
    m_plain->setVersionReply("{}");
    EngineUnderTest engine(m_appDir);
    bool sawNegative = false;
    // Up to 64 attempts make it very unlikely that no negative nonce appears.
    for (int attempt = 0; attempt < 64 && !sawNegative; ++attempt) {
        QVector<ModuleVersion> needUpgrade;
        QVector<ModuleVersion> serverModules;
        QCOMPARE(engine.getUpdateModuleVersion({}, needUpgrade, serverModules), UpgradeOpSuccess);
        const auto record = m_plain->queries().back();
        QVERIFY(record.accepted);
        // The nonce is the last segment of the request path, after prefix and path. The server
        // accepted the token made over it, minus sign included.
        QCOMPARE(record.path, "/api/upgrade/version/" + record.nonce);
        sawNegative = record.nonce.front() == '-';
    }
    QVERIFY(sawNegative);
}

void TestVersionQuery::reply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("messages");

    const QStringList format{"json format error failed!"};
    QTest::newRow("{} has no modules") << QByteArray("{}") << true << QStringList{} << QStringList{};
    QTest::newRow("not JSON") << QByteArray("<html>") << false << QStringList{} << QStringList{"parse json failed!"};
    QTest::newRow("top level not an object") << QByteArray("[]") << false << QStringList{} << format;
    // An integer retcode of 3 fails, but the same value as a string passes, and so does 2^32.
    QTest::newRow("integer retcode fails") << QByteArray(R"({"retcode":3})") << false << QStringList{}
                                           << QStringList{"get json error failed!"};
    QTest::newRow("string retcode passes") << QByteArray(R"({"retcode":"3"})") << true << QStringList{} << QStringList{};
    QTest::newRow("retcode beyond 32 bits passes") << QByteArray(R"({"retcode":4294967296})") << true << QStringList{}
                                                   << QStringList{};
    QTest::newRow("value not an object") << QByteArray(R"({"value":[]})") << false << QStringList{} << format;
    QTest::newRow("upgrade not an array") << QByteArray(R"({"value":{"upgrade":{}}})") << false << QStringList{} << format;
    // OutUrl is used when it is set; Url is used when OutUrl is empty. Without either, the module
    // is refused.
    QTest::newRow("Url when OutUrl is empty")
        << QByteArray(R"({"value":{"upgrade":[{"ID":"A","OutUrl":"","Url":"u","IconUrl":"i"}]}})") << true
        << QStringList{"A"} << QStringList{};
    QTest::newRow("neither address")
        << QByteArray(R"({"value":{"upgrade":[{"ID":"A","IconUrl":"i"}]}})") << false << QStringList{} << format;
    // A failing element stops the parse with false, but modules read before it stay in the list.
    QTest::newRow("missing IconUrl keeps earlier modules")
        << QByteArray(R"({"value":{"upgrade":[{"ID":"A","Url":"u","IconUrl":"i"},{"ID":"B","Url":"u"}]}})") << false
        << QStringList{"A"} << format;
    // A numeric ID reads as empty and is refused, while a boolean ID is read as the text "true".
    QTest::newRow("numeric ID reads empty")
        << QByteArray(R"({"value":{"upgrade":[{"ID":7,"Url":"u","IconUrl":"i"}]}})") << false << QStringList{} << format;
    QTest::newRow("boolean ID reads as text")
        << QByteArray(R"({"value":{"upgrade":[{"ID":true,"Url":"u","IconUrl":"i"}]}})") << true << QStringList{"true"}
        << QStringList{};
    QTest::newRow("null element") << QByteArray(R"({"value":{"upgrade":[null]}})") << false << QStringList{} << format;
    QTest::newRow("element not an object") << QByteArray(R"({"value":{"upgrade":["A"]}})") << false << QStringList{}
                                           << format;
    // Nesting 5,000 levels deep, in arrays or in objects, is refused as a parse failure.
    const QByteArray deep = QByteArray(5000, '[') + QByteArray(5000, ']');
    QTest::newRow("arrays nested 5,000 deep") << deep << false << QStringList{} << QStringList{"parse json failed!"};
    const QByteArray deepObjects = QByteArray(R"({"a":)").repeated(5000) + "1" + QByteArray(5000, '}');
    QTest::newRow("objects nested 5,000 deep") << deepObjects << false << QStringList{}
                                               << QStringList{"parse json failed!"};
    // Each malformed Sha256 replaces %1 in this template. Only null counts as no hash.
    const QByteArray entry = R"({"value":{"upgrade":[{"ID":"A","Url":"u","IconUrl":"i","Sha256":%1}]}})";
    for (const char* sha : {R"("abc")", "7", "[]", "{}", R"("")", "true"})
        QTest::newRow(qPrintable(QStringLiteral("malformed Sha256 %1").arg(QLatin1String(sha))))
            << QByteArray(entry).replace("%1", sha) << false << QStringList{} << format;
    QTest::newRow("null Sha256 is not given") << QByteArray(entry).replace("%1", "null") << true << QStringList{"A"}
                                               << QStringList{};
}

void TestVersionQuery::reply()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, result);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, messages);

    QVector<ModuleVersion> modules;
    LogCapture log;
    // The result, the log and the IDs are checked together, because a failed parse can still leave
    // modules behind.
    QCOMPARE(kovara::upgrade::parseVersionReply(body, modules), result);
    QCOMPARE(log.messages(), messages);
    QStringList read;
    for (const ModuleVersion& m : modules)
        read << m.strID;
    QCOMPARE(read, ids);
}

void TestVersionQuery::readsEveryField()
{
    const QByteArray body = R"({"value":{"upgrade":[
        {"ID":"A","OutUrl":"o","Url":"u","IconUrl":"i","Desc":"d","ReleaseDate":-7.9,"Size":"12.5","Version":"v",
         "Sha256":"ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789","Signature":"c2ln+/=="},
        {"ID":"B","Url":"u","IconUrl":"i","ReleaseDate":true,"Size":12,"Signature":7},
        {"ID":"C","Url":"u","IconUrl":"i","ReleaseDate":9007199254740993,"Size":"many"}]}})";
    QVector<ModuleVersion> modules;
    QVERIFY(kovara::upgrade::parseVersionReply(body, modules));
    QCOMPARE(modules.size(), 3);
    QCOMPARE(modules[0].strUrl, QStringLiteral("o"));
    QCOMPARE(modules[0].strIconUrl, QStringLiteral("i"));
    QCOMPARE(modules[0].strDesc, QStringLiteral("d"));
    // -7.9 is cut toward zero to -7, and true reads as 1. 9007199254740993 is 2^53+1, which a
    // double cannot hold, so the exact match shows the date is read as an integer.
    QCOMPARE(modules[0].releaseDate, qint64(-7));
    // A Size given as text such as "12.5" is parsed. A numeric 12, or the text "many", reads as 0.
    QCOMPARE(modules[0].size, 12.5);
    QCOMPARE(modules[0].strVersion, QStringLiteral("v"));
    // Parsing sets state to 0. The Sha256 is stored in lowercase.
    QCOMPARE(modules[0].state, 0);
    QCOMPARE(modules[0].strSha256, QStringLiteral("abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789"));
    QCOMPARE(modules[1].releaseDate, qint64(1));
    QCOMPARE(modules[1].size, 0.0);  // a number, not a text
    QCOMPARE(modules[1].strSha256, QString());
    // A signature is kept as sent, judged only at download time; one that is not a
    // string counts as none.
    QCOMPARE(modules[0].strSignature, QStringLiteral("c2ln+/=="));
    QCOMPARE(modules[1].strSignature, QString());
    QCOMPARE(modules[2].strSignature, QString());
    QCOMPARE(modules[2].releaseDate, qint64(9007199254740993LL));
    QCOMPARE(modules[2].size, 0.0);
}

void TestVersionQuery::operationResults_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("clusterFile");
    QTest::addColumn<QVector<ModuleVersion>>("local");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("lastMessages");
    QTest::addColumn<int>("needUpgrade");
    QTest::addColumn<int>("serverModules");

    // A, offered at 20, is newer than local 10; B, at 5, is not. That gives one module to upgrade
    // out of two offered.
    QTest::newRow("upgrade found") << QByteArray(kTwoModules) << true
                                   << QVector<ModuleVersion>{localModule("A", 10), localModule("B", 10)}
                                   << int(UpgradeOpSuccess) << QStringList{} << 1 << 2;
    // A local module that the server does not offer fails the module-info step. With "{}" both
    // lists end empty; with kTwoModules they keep one and two entries.
    QTest::newRow("{} with a local module") << QByteArray("{}") << true << QVector<ModuleVersion>{localModule("A", 10)}
                                            << int(UpgradeOpModuleInfoFailed) << QStringList{"getUpdateModuleInfo failed"}
                                            << 0 << 0;
    QTest::newRow("local module not offered keeps the lists")
        << QByteArray(kTwoModules) << true << QVector<ModuleVersion>{localModule("A", 10), localModule("Z", 1)}
        << int(UpgradeOpModuleInfoFailed) << QStringList{"getUpdateModuleInfo failed"} << 1 << 2;
    // B lacks its addresses, so the parse fails, but A, read before it, stays among the offered
    // modules.
    QTest::newRow("bad reply keeps what was read")
        << QByteArray(R"({"value":{"upgrade":[{"ID":"A","Url":"u","IconUrl":"i"},{"ID":"B"}]}})") << true
        << QVector<ModuleVersion>{} << int(UpgradeOpNetworkFailed)
        << QStringList{"json format error failed!", "getVersionInfoFromServer failed"} << 0 << 1;
    QTest::newRow("no cluster file") << QByteArray("{}") << false << QVector<ModuleVersion>{}
                                     << int(UpgradeOpReadConfigFailed)
                                     << QStringList{"read upgrade server cluster info from cfg failed"} << 0 << 0;
}

void TestVersionQuery::operationResults()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, clusterFile);
    QFETCH(QVector<ModuleVersion>, local);
    QFETCH(int, code);
    QFETCH(QStringList, lastMessages);
    QFETCH(int, needUpgrade);
    QFETCH(int, serverModules);

    m_plain->setVersionReply(reply.toStdString());
    QFile::remove(m_appDir + QStringLiteral("/Conf/System/UpgradeServerCluster.xml"));
    if (clusterFile)
        QVERIFY(writeCluster(QStringLiteral("inter"), m_plain->address()));

    EngineUnderTest engine(m_appDir);
    // need starts with a stale entry so the test can see whether the operation replaces the list.
    // After a config or network failure, its size is not checked.
    QVector<ModuleVersion> need{localModule("stale", 1)};
    QVector<ModuleVersion> offered;
    LogCapture log;
    QCOMPARE(int(engine.getUpdateModuleVersion(local, need, offered)), code);
    const QStringList messages = log.messages();
    // Only the tail of the log is compared, since earlier lines such as the server being asked
    // depend on the address.
    QCOMPARE(messages.mid(messages.size() - lastMessages.size()), lastMessages);
    if (code != UpgradeOpReadConfigFailed && code != UpgradeOpNetworkFailed)
        QCOMPARE(need.size(), needUpgrade);
    QCOMPARE(offered.size(), serverModules);
}

void TestVersionQuery::failingRequestLogsTwoLines()
{
    // A cluster file with another access key: the server refuses the token.
    QVERIFY(writeCluster(QStringLiteral("test"), m_plain->address(), QStringLiteral("wrong key")));
    EngineUnderTest engine(m_appDir);
    QVector<ModuleVersion> need;
    QVector<ModuleVersion> offered;
    LogCapture log;
    QCOMPARE(engine.getUpdateModuleVersion({}, need, offered), UpgradeOpNetworkFailed);

    // The server recorded the request and refused it.
    const auto record = m_plain->queries().back();
    QVERIFY(!record.accepted);
    const QString address = url(*m_plain, record);
    // The label's two GBK bytes are no UTF-8, so the log shows two replacement characters.
    // A refused token is an answer: no other server of the cluster is asked.
    QCOMPARE(log.messages(),
             (QStringList{QStringLiteral("asking upgrade server \"test\" at \"%1\"")
                              .arg(QString::fromStdString(m_plain->address())),
                          QStringLiteral("retcode\uFFFD\uFFFD 0  URL:  \"%1\"").arg(address),
                          QStringLiteral("HTTP status 403  URL:  \"%1\"").arg(address),
                          QStringLiteral("get  \"%1\"  failed!  result is  \"\"").arg(address),
                          QStringLiteral("getVersionInfoFromServer failed")}));
}

// Sets how the first listed server behaves. Down points at port 1, which refuses at once. Busy and
// BusyRetryAfter answer busy on the first request, the latter asking to wait a second. BadJson
// replies "<html>". RefusesToken writes a cluster key that the server rejects.
enum FirstServer { Down, Busy, BusyRetryAfter, BadJson, RefusesToken };
Q_DECLARE_METATYPE(FirstServer)

void TestVersionQuery::failover_data()
{
    QTest::addColumn<FirstServer>("first");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("asked");        // servers asked, in order
    QTest::addColumn<QString>("current");  // CurrServer in the cluster file afterwards
    QTest::newRow("first down, second answers") << Down << int(UpgradeOpSuccess) << 2 << "inter";
    QTest::newRow("first answers 503, second answers") << Busy << int(UpgradeOpSuccess) << 2 << "inter";
    // After the wait, the same server is asked again and answers. So only one "asking" line
    // appears, while that server records two queries.
    QTest::newRow("first asks to wait a second, then answers") << BusyRetryAfter << int(UpgradeOpSuccess) << 1
                                                               << "test";
    QTest::newRow("first answers what is no JSON: not asked elsewhere") << BadJson << int(UpgradeOpNetworkFailed) << 1
                                                                        << "test";
    QTest::newRow("first refuses the token: not asked elsewhere") << RefusesToken << int(UpgradeOpNetworkFailed) << 1
                                                                  << "test";
}

void TestVersionQuery::failover()
{
    QFETCH(FirstServer, first);
    QFETCH(int, code);
    QFETCH(int, asked);
    QFETCH(QString, current);

    // A fresh server for each row, so its query count and busy answers start from zero.
    UpgradeServer firstServer(serverOptions());
    QVERIFY(firstServer.start());
    firstServer.setVersionReply(first == BadJson ? "<html>" : kTwoModules);
    if (first == Busy)
        firstServer.answerBusy(1, -1);
    if (first == BusyRetryAfter)
        firstServer.answerBusy(1, 1);
    const std::string firstAddress = first == Down ? std::string("127.0.0.1:1") : firstServer.address();

    const QString clusterPath = m_appDir + QStringLiteral("/Conf/System/UpgradeServerCluster.xml");
    ServerClusterInfo info;
    info.prefix = QStringLiteral("/api");
    info.path = QStringLiteral("/upgrade/version");
    info.key = first == RefusesToken ? QStringLiteral("other key") : QString::fromLatin1(kAccessKey);
    info.servers = {{QStringLiteral("test"), QString::fromStdString(firstAddress)},
                    {QStringLiteral("inter"), QString::fromStdString(m_plain->address())}};
    info.currServerIndex = 0;
    QVERIFY(saveServerClusterInfo(info, clusterPath));
    // m_plain is shared across tests, so only the queries added by this row are counted.
    const size_t plainQueriesBefore = m_plain->queries().size();

    EngineUnderTest engine(m_appDir);
    QVector<ModuleVersion> need;
    QVector<ModuleVersion> offered;
    LogCapture log;
    QCOMPARE(int(engine.getUpdateModuleVersion({localModule("A", 10)}, need, offered)), code);
    QStringList tried;
    // Each server the engine tries logs one "asking upgrade server" line, so counting those lines
    // gives the number of servers asked.
    for (const QString& line : log.messages()) {
        if (line.startsWith(QLatin1String("asking upgrade server")))
            tried << line;
    }
    QCOMPARE(tried.size(), asked);
    QVERIFY(tried.first().contains(QString::fromStdString(firstAddress)));
    // m_plain, the second server, gets exactly one query in the rows that fail over, and none
    // otherwise.
    QCOMPARE(m_plain->queries().size() - plainQueriesBefore, size_t(asked == 2 ? 1 : 0));
    if (first == BusyRetryAfter)
        QCOMPARE(firstServer.queries().size(), size_t(2));
    // The server that answered is asked first next time.
    ServerClusterInfo after;
    QVERIFY(readServerClusterInfo(clusterPath, after));
    // After a successful failover, CurrServer names "inter". After a failure, it still names
    // "test".
    QCOMPARE(after.servers.at(after.currServerIndex).name, current);
}

void TestVersionQuery::missingAttributeKeyGivesReadConfigFailed()
{
    QVERIFY(writeCluster(QStringLiteral("test"), m_plain->address()));
    const QByteArray key = qgetenv("KOVARA_ATTRIBUTE_KEY");
    qputenv("KOVARA_ATTRIBUTE_KEY", "not a key");
    EngineUnderTest engine(m_appDir);
    QVector<ModuleVersion> need;
    QVector<ModuleVersion> offered;
    LogCapture log;
    const UpgradeOpError code = engine.getUpdateModuleVersion({}, need, offered);
    // The key is restored before QCOMPARE, since a failed QCOMPARE returns from the test and would
    // otherwise leave the bad key for later tests.
    qputenv("KOVARA_ATTRIBUTE_KEY", key);
    QCOMPARE(code, UpgradeOpReadConfigFailed);
    const QStringList messages = log.messages();
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages.at(0).startsWith(QStringLiteral("attribute key missing or malformed")));
    // The key-error line must not contain the value of the variable.
    QVERIFY(!messages.at(0).contains(QString::fromLatin1(key)));
    QCOMPARE(messages.at(1), QStringLiteral("read upgrade server cluster info from cfg failed"));
}

namespace {

struct Sink
{
    QByteArray received;
    qint64 refuseAfter = -1;  // bytes; -1 takes everything
};

// libcurl write callback: returning less than size*count aborts the transfer with
// CURLE_WRITE_ERROR. With refuseAfter 0, the first chunk is already refused.
size_t collect(void* data, size_t size, size_t count, void* context)
{
    auto* sink = static_cast<Sink*>(context);
    if (sink->refuseAfter >= 0 && sink->received.size() >= sink->refuseAfter)
        return 0;
    sink->received.append(static_cast<const char*>(data), int(size * count));
    return size * count;
}

}  // namespace

void TestVersionQuery::downloadResults_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<bool>("withSink");
    QTest::addColumn<qint64>("refuseAfter");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("curlCode");  // logged; -1: no transfer, nothing logged

    // A status the server refuses with ends the transfer as a failed start.
    QTest::newRow("complete") << "/files/blob" << true << qint64(-1) << kDownloadDone << int(CURLE_OK);
    QTest::newRow("sink refuses data")
        << "/files/blob" << true << qint64(0) << kDownloadRefusedBySink << int(CURLE_WRITE_ERROR);
    QTest::newRow("missing resource")
        << "/files/none" << true << qint64(-1) << kDownloadFailed << int(CURLE_FAILED_INIT);
    // Without a write callback, download fails at once: no request is sent and nothing is logged.
    QTest::newRow("no sink, no transfer") << "/files/blob" << false << qint64(-1) << kDownloadFailed << -1;
}

void TestVersionQuery::downloadResults()
{
    QFETCH(QString, resource);
    QFETCH(bool, withSink);
    QFETCH(qint64, refuseAfter);
    QFETCH(int, result);
    QFETCH(int, curlCode);

    kovara::test::HttpTestServer server;
    const std::string blob = kovara::test::HttpTestServer::patternBytes(0, 300000);
    server.addResource("blob", blob);
    QVERIFY(server.start());
    // The full URL of the resource, as it appears in the expected log lines.
    const QString address = QString::fromStdString(server.url(resource.toStdString()));

    Sink sink;
    sink.refuseAfter = refuseAfter;
    DownloadSink target;
    if (withSink) {
        target.write = &collect;
        target.context = &sink;
    }
    CUpgradeHttpClient client;
    // The client is initialised before its first download.
    client.initData();
    LogCapture log;
    QCOMPARE(client.download(address, target), result);
    if (curlCode < 0) {
        QVERIFY(log.messages().isEmpty());
        QVERIFY(server.requests().empty());
        return;
    }
    QStringList expected{QStringLiteral("CURLcode\uFFFD\uFFFD %1  URL:  \"%2\"").arg(curlCode).arg(address)};
    // The status says what libcurl's code alone does not.
    if (resource.endsWith(QLatin1String("none")))
        expected << QStringLiteral("HTTP status 404  URL:  \"%1\"").arg(address);
    QCOMPARE(log.messages(), expected);
    // When the result is zero, the sink must hold all 300000 bytes of the pattern, in order.
    if (result == 0)
        QCOMPARE(sink.received, QByteArray::fromStdString(blob));
    // The download asks for the body only through its own headers.
    const auto requests = server.requestsTo(resource.toStdString());
    QVERIFY(!requests.empty());
    QCOMPARE(requests.back().header("Accept-Language"), std::string("zh-CN"));
    QCOMPARE(requests.back().header("Pragma"), std::string("no-cache"));
}

QTEST_GUILESS_MAIN(TestVersionQuery)
#include "tst_VersionQuery.moc"
