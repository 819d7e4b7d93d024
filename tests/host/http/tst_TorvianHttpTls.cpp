// CTorvianHttp over HTTPS against servers on 127.0.0.1 with certificates from a
// throw-away CA: the CA named by KOVARA_CA_BUNDLE is trusted, an unknown CA and a
// wrong host name are not, also for the size query.
#include "tests/support/HttpTestServer.h"
#include "host/http/TorvianHttp.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using kovara::test::HttpTestServer;
using kovara::test::TestCertificateAuthority;
namespace {

// The three servers each row can target, from one certificate that verifies to two that must each
// be refused for a different reason.
enum class Peer { Trusted, WrongHostName, UnknownCa };

}  // namespace

// Registers Peer with Qt's meta-type system so QTest data columns can hold it and QFETCH can read
// it back.
Q_DECLARE_METATYPE(Peer)

class TestTorvianHttpTls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void peerVerification_data();
    void peerVerification();
    void downloadOverTls();
    void withoutBundleTheDefaultStoreIsUsed();

private:
    std::unique_ptr<HttpTestServer> makeServer(const TestCertificateAuthority& ca, const std::string& altName,
                                               const QString& name);
    HttpTestServer& server(Peer peer);

    QTemporaryDir m_dir;
    std::unique_ptr<TestCertificateAuthority> m_trustedCa;
    std::unique_ptr<TestCertificateAuthority> m_unknownCa;
    std::unique_ptr<HttpTestServer> m_trusted;
    std::unique_ptr<HttpTestServer> m_wrongName;
    std::unique_ptr<HttpTestServer> m_unknown;
};

// Issues a certificate for altName from the given CA into name.crt and name.key in the shared
// temporary directory, then starts a server that uses it and serves "secure content" as "doc". Any
// failure returns nullptr, which initTestCase checks for all three servers at once.
std::unique_ptr<HttpTestServer> TestTorvianHttpTls::makeServer(const TestCertificateAuthority& ca,
                                                               const std::string& altName, const QString& name)
{
    const QString cert = m_dir.filePath(name + QStringLiteral(".crt"));
    const QString key = m_dir.filePath(name + QStringLiteral(".key"));
    if (!ca.issueServerCertificate(altName, cert, key))
        return nullptr;
    auto server = std::make_unique<HttpTestServer>(cert, key);
    if (!server->start())
        return nullptr;
    server->addResource("doc", std::string("secure content"));
    return server;
}

void TestTorvianHttpTls::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Both CAs get the same display name, so the unknown-CA server differs from the trusted one
    // only in which CA file signed its certificate.
    m_trustedCa = std::make_unique<TestCertificateAuthority>(m_dir.filePath(QStringLiteral("trusted-ca.pem")),
                                                             QStringLiteral("Kovara Test CA"));
    m_unknownCa = std::make_unique<TestCertificateAuthority>(m_dir.filePath(QStringLiteral("unknown-ca.pem")),
                                                             QStringLiteral("Kovara Test CA"));
    QVERIFY(m_trustedCa->isValid());
    QVERIFY(m_unknownCa->isValid());
    m_trusted = makeServer(*m_trustedCa, "IP:127.0.0.1", QStringLiteral("trusted"));
    m_wrongName = makeServer(*m_trustedCa, "DNS:other.invalid", QStringLiteral("wrong-name"));
    m_unknown = makeServer(*m_unknownCa, "IP:127.0.0.1", QStringLiteral("unknown"));
    QVERIFY(m_trusted && m_wrongName && m_unknown);
    // Set after all servers are up and kept for every test function;
    // withoutBundleTheDefaultStoreIsUsed unsets it briefly, and cleanupTestCase removes it.
    qputenv("KOVARA_CA_BUNDLE", QFile::encodeName(m_trustedCa->caFile()));
}

void TestTorvianHttpTls::cleanupTestCase()
{
    qunsetenv("KOVARA_CA_BUNDLE");
}

// UnknownCa and any value not listed fall through to the unknown-CA server.
HttpTestServer& TestTorvianHttpTls::server(Peer peer)
{
    switch (peer) {
    case Peer::Trusted:
        return *m_trusted;
    case Peer::WrongHostName:
        return *m_wrongName;
    case Peer::UnknownCa:
        break;
    }
    return *m_unknown;
}

// result is what sc_get returns, code what sc_put returns, and size what GetDownloadFileSize
// returns. 14 is the length of "secure content", and -1 is the size reported when the peer is
// refused.
void TestTorvianHttpTls::peerVerification_data()
{
    QTest::addColumn<Peer>("peer");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("size");
    QTest::newRow("trusted CA") << Peer::Trusted << 1 << int(CURLE_OK) << qint64(14);
    QTest::newRow("wrong host name") << Peer::WrongHostName << 0 << int(CURLE_PEER_FAILED_VERIFICATION) << qint64(-1);
    QTest::newRow("unknown CA") << Peer::UnknownCa << 0 << int(CURLE_PEER_FAILED_VERIFICATION) << qint64(-1);
}

void TestTorvianHttpTls::peerVerification()
{
    QFETCH(Peer, peer);
    QFETCH(int, result);
    QFETCH(int, code);
    QFETCH(qint64, size);
    HttpTestServer& target = server(peer);
    // The servers are shared by every row, so old requests are cleared; the final check then sees
    // only this row's traffic.
    target.clearRequests();
    const std::string url = target.url("/files/doc");

    CTorvianHttp http;
    std::string response;
    // A refused peer must also leave the response empty, not keep a partial body.
    QCOMPARE(http.sc_get(url.c_str(), response), result);
    QCOMPARE(response, std::string(result == 1 ? "secure content" : ""));
    QCOMPARE(int(http.sc_put(target.url("/echo").c_str(), "token=secret", response)), code);
    QCOMPARE(http.GetDownloadFileSize(url.c_str()), std::int64_t(size));
    // A refused peer never sees a request.
    QCOMPARE(target.requests().empty(), result == 0);
}

// Uses the sc_get overload that writes the body to a file named by a wide string, then checks the
// file contents and the progress value.
void TestTorvianHttpTls::downloadOverTls()
{
    const QString file = m_dir.filePath(QStringLiteral("doc.bin"));
    CTorvianHttp http;
    QCOMPARE(http.sc_get(m_trusted->url("/files/doc").c_str(), file.toStdWString().c_str()), CURLE_OK);
    QFile result(file);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), QByteArray("secure content"));
    // Expected to report 100 once the download has completed.
    QCOMPARE(http.GetCurrentProcess(), 100);
}

void TestTorvianHttpTls::withoutBundleTheDefaultStoreIsUsed()
{
    // The throw-away CA is in no system store.
    const QByteArray bundle = qgetenv("KOVARA_CA_BUNDLE");
    // The variable is unset only while the object is built and is restored before the request. A
    // refusal therefore shows that the choice of store is made at construction.
    qunsetenv("KOVARA_CA_BUNDLE");
    CTorvianHttp http;
    qputenv("KOVARA_CA_BUNDLE", bundle);
    std::string response;
    // An empty body still needs a TLS handshake, which fails because the throw-away CA is not
    // trusted here.
    QCOMPARE(int(http.sc_put(m_trusted->url("/echo").c_str(), "", response)), int(CURLE_PEER_FAILED_VERIFICATION));
}

QTEST_GUILESS_MAIN(TestTorvianHttpTls)
#include "tst_TorvianHttpTls.moc"
