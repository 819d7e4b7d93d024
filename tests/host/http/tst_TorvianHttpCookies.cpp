// CTorvianHttp cookies against a real server on 127.0.0.1: the cookie file keeps
// what the server set, both sc_getCookie forms, and sc_delCookieFile.
#include "tests/support/HttpTestServer.h"
#include "host/http/TorvianHttp.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Lets addColumn and QFETCH carry std::string values in the cookieByName data table.
Q_DECLARE_METATYPE(std::string)

using kovara::test::HttpTestServer;

class TestTorvianHttpCookies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void cookieFileKeepsWhatTheServerSet();
    void lastCookieLine();
    void cookieByName_data();
    void cookieByName();
    void nothingBeforeACookieFile();
    void delCookieFileRemovesTheFile();

private:
    std::string setCookieUrl(const std::string& name, const std::string& value) const;
    QByteArray cookieFileContent() const;

    HttpTestServer m_server;
    QTemporaryDir m_dir;
    QString m_cookieFile;
};

void TestTorvianHttpCookies::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_server.start());
}

void TestTorvianHttpCookies::cleanupTestCase()
{
    m_server.stop();
}

void TestTorvianHttpCookies::init()
{
    // Clearing the requests here means requestsTo only lists what the current test sent.
    m_server.clearRequests();
    // Each test function gets its own file, removed before it runs, so no test sees cookies
    // another one left.
    m_cookieFile = m_dir.filePath(QStringLiteral("cookies-%1.txt").arg(QTest::currentTestFunction()));
    QFile::remove(m_cookieFile);
}

std::string TestTorvianHttpCookies::setCookieUrl(const std::string& name, const std::string& value) const
{
    // The test server's /cookie/set path sets the cookie named in the query; name and value go
    // into the URL unescaped.
    return m_server.url("/cookie/set?name=" + name + "&value=" + value);
}

QByteArray TestTorvianHttpCookies::cookieFileContent() const
{
    QFile file(m_cookieFile);
    // An absent or unreadable file reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestTorvianHttpCookies::cookieFileKeepsWhatTheServerSet()
{
    std::string response;
    {
        CTorvianHttp http;
        http.sc_setCookieFile(m_cookieFile.toLocal8Bit().constData());
        // The form that answers into a string reports success as 1, not as CURLE_OK.
        QCOMPARE(http.sc_get(setCookieUrl("sid", "abc123").c_str(), response), 1);
    }
    // Written when the object goes.
    QVERIFY(cookieFileContent().contains("\tsid\tabc123"));

    // A fresh object loads the same file, so the saved cookie is sent with its next request and
    // can be read back by name.
    CTorvianHttp again;
    again.sc_setCookieFile(m_cookieFile.toLocal8Bit().constData());
    QCOMPARE(again.sc_get(m_server.url("/echo").c_str(), response), 1);
    QCOMPARE(m_server.requestsTo("/echo").back().header("Cookie"), std::string("sid=abc123"));
    QCOMPARE(again.sc_getCookie("sid"), std::string("abc123"));
}

void TestTorvianHttpCookies::lastCookieLine()
{
    CTorvianHttp http;
    http.sc_setCookieFile(m_cookieFile.toLocal8Bit().constData());
    std::string response;
    QCOMPARE(http.sc_get(setCookieUrl("only", "v1").c_str(), response), 1);
    const std::string line = http.sc_getCookie();
    // Without a name, sc_getCookie returns a whole cookie-file line: tab-separated fields that
    // start with the domain and end with name and value.
    QVERIFY2(line.rfind("127.0.0.1\t", 0) == 0, line.c_str());
    // The last eight characters must be tab, name, tab, value.
    QVERIFY2(line.size() > 9 && line.compare(line.size() - 8, 8, "\tonly\tv1") == 0, line.c_str());

    // With two cookies the answer is one whole line of the list.
    QCOMPARE(http.sc_get(setCookieUrl("second", "v2").c_str(), response), 1);
    const std::string last = http.sc_getCookie();
    // Either line is accepted, so the order of the cookie list is left open.
    QVERIFY2(last.find("\tonly\tv1") != std::string::npos || last.find("\tsecond\tv2") != std::string::npos,
             last.c_str());
}

void TestTorvianHttpCookies::cookieByName_data()
{
    QTest::addColumn<std::string>("name");
    QTest::addColumn<std::string>("value");
    // Every row sets both tok=en1 and token=xyz; the rows check that a name matches only a whole
    // name field, so tok never answers with token's value.
    QTest::newRow("short name") << std::string("tok") << std::string("en1");
    QTest::newRow("name that starts like another") << std::string("token") << std::string("xyz");
    QTest::newRow("name found only in the domain") << std::string("127") << std::string();
    QTest::newRow("name found only in a value") << std::string("en1") << std::string();
    QTest::newRow("name found only in the path field") << std::string("/") << std::string();
    QTest::newRow("unknown name") << std::string("missing") << std::string();
}

void TestTorvianHttpCookies::cookieByName()
{
    QFETCH(std::string, name);
    QFETCH(std::string, value);
    CTorvianHttp http;
    http.sc_setCookieFile(m_cookieFile.toLocal8Bit().constData());
    std::string response;
    QCOMPARE(http.sc_get(setCookieUrl("tok", "en1").c_str(), response), 1);
    QCOMPARE(http.sc_get(setCookieUrl("token", "xyz").c_str(), response), 1);
    QCOMPARE(http.sc_getCookie(name), value);
}

void TestTorvianHttpCookies::nothingBeforeACookieFile()
{
    CTorvianHttp http;
    std::string response;
    // Without sc_setCookieFile the cookie is not kept where sc_getCookie looks, so both forms
    // return empty.
    QCOMPARE(http.sc_get(setCookieUrl("sid", "abc").c_str(), response), 1);
    QCOMPARE(http.sc_getCookie(), std::string());
    QCOMPARE(http.sc_getCookie("sid"), std::string());
}

void TestTorvianHttpCookies::delCookieFileRemovesTheFile()
{
    std::string response;
    {
        CTorvianHttp http;
        http.sc_setCookieFile(m_cookieFile.toLocal8Bit().constData());
        QCOMPARE(http.sc_get(setCookieUrl("sid", "abc").c_str(), response), 1);
    }
    // The first object wrote the file when it was destroyed, so the deletion below has a file to
    // remove.
    QVERIFY(QFile::exists(m_cookieFile));

    CTorvianHttp http;
    http.sc_delCookieFile();  // no cookie file set yet: nothing happens
    QVERIFY(QFile::exists(m_cookieFile));
    http.sc_setCookieFile(m_cookieFile.toLocal8Bit().constData());
    http.sc_delCookieFile();
    QVERIFY(!QFile::exists(m_cookieFile));
}

QTEST_GUILESS_MAIN(TestTorvianHttpCookies)
#include "tst_TorvianHttpCookies.moc"
