// CTorvianHttp requests against a real server on 127.0.0.1: results and bodies,
// the with-header flag, the header list's lifetime, answer files, multipart
// forms, extra cookies, timeouts, refused addresses and the handle-less object.
#include "tests/support/HttpTestServer.h"
#include "host/http/TorvianHttp.h"
#include "host/http/TorvianHttpSeam.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Lets addColumn and QFETCH carry std::string values in the data rows below.
Q_DECLARE_METATYPE(std::string)

using kovara::test::HttpTestServer;
using kovara::test::RecordedRequest;

namespace {

// The tables tell two kinds of member apart: Get, Post, Delete and Multipart run members that
// answer an int, and Put, PostToFile and Download run members that answer a CURLcode.
enum class Request { Get, Post, Delete, Put, PostToFile, Multipart, Download };

// Runs one request of the given kind; answers the request's own result value.
int run(CTorvianHttp& http, Request kind, const std::string& url, std::string& response, bool withHeader = false)
{
    switch (kind) {
    case Request::Get:
        return http.sc_get(url.c_str(), response, withHeader);
    case Request::Post:
        return http.sc_post(url.c_str(), "a=1&b=2", response, withHeader);
    case Request::Delete:
        return http.sc_delete(url.c_str(), "id=7", response, withHeader);
    case Request::Put:
        return http.sc_put(url.c_str(), "x=y", response, withHeader);
    case Request::PostToFile:
        // A null wide file name is passed, so no answer file is named; tests that need a real
        // answer file call sc_post directly.
        return http.sc_post(url.c_str(), "a=1", static_cast<const wchar_t*>(nullptr), withHeader);
    case Request::Multipart:
        // The four trailing strings end up as the account, title, detail and contact parts, as
        // multipartSendsFieldsAndFile shows; the empty file path adds no attachment part.
        return http.sc_post(url.c_str(), "file", "", response, "acc", "tit", "det", "con", withHeader);
    case Request::Download:
        return http.sc_get(url.c_str(), static_cast<const wchar_t*>(nullptr), withHeader);
    }
    // Reached only for a value outside the enum; -1 matches no expected result in any table.
    return -1;
}

std::wstring wide(const QString& text)
{
    // Gives the wchar_t form that the file-name parameters of CTorvianHttp take.
    return text.toStdWString();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing copy and an empty one compare
    // alike.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Lets QFETCH carry the request kind in data-driven rows.
Q_DECLARE_METATYPE(Request)

class TestTorvianHttpRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void results_data();
    void results();
    void requestsReachTheServer_data();
    void requestsReachTheServer();
    void transportErrors_data();
    void transportErrors();
    void withHeaderPutsStatusLineFirst_data();
    void withHeaderPutsStatusLineFirst();
    void headerListLifetime_data();
    void headerListLifetime();
    void cleanHeaderStopsSendingIt();
    void postWritesAnswerFile_data();
    void postWritesAnswerFile();
    void postAnswerFileCannotBeOpened();
    void multipartSendsFieldsAndFile_data();
    void multipartSendsFieldsAndFile();
    void extraCookiesAreSentInNameOrder();
    void lowSpeedLimitEndsSilentTransfers();
    void onlyHttpAndHttpsAreFetched_data();
    void onlyHttpAndHttpsAreFetched();
    void objectWithoutHandle_data();
    void objectWithoutHandle();
    void objectWithoutHandleIgnoresSettings();

private:
    // One server for the whole case; init() clears its recorded requests so each row sees only its
    // own traffic.
    HttpTestServer m_server;
    // Holds answer files, upload sources and cookie files, and is removed with the fixture.
    QTemporaryDir m_dir;
};

void TestTorvianHttpRequests::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Every test needs the server, and a failure in initTestCase stops the whole case before any
    // request is made.
    QVERIFY(m_server.start());
}

void TestTorvianHttpRequests::cleanupTestCase()
{
    m_server.stop();
}

void TestTorvianHttpRequests::init()
{
    // Runs before each test function and each data row, so requests() and requestsTo() hold only
    // the current row's requests.
    m_server.clearRequests();
}

void TestTorvianHttpRequests::results_data()
{
    QTest::addColumn<Request>("kind");
    QTest::addColumn<std::string>("path");
    QTest::addColumn<int>("result");
    QTest::addColumn<std::string>("response");
    // /status/N answers with that status and the body "status N"; the int members give 1 for 200
    // and 204 and 0 for the error statuses here, yet still hand back the page, as the 404 row
    // shows.
    QTest::newRow("GET 200") << Request::Get << std::string("/status/200") << 1 << std::string("status 200");
    QTest::newRow("GET 404 keeps the page") << Request::Get << std::string("/status/404") << 0
                                            << std::string("status 404");
    // A 204 has no body, so the preset "stale" answer must come back empty: the response is
    // replaced, not appended to.
    QTest::newRow("GET 204") << Request::Get << std::string("/status/204") << 1 << std::string();
    QTest::newRow("POST 200") << Request::Post << std::string("/status/200") << 1 << std::string("status 200");
    QTest::newRow("POST 500") << Request::Post << std::string("/status/500") << 0 << std::string("status 500");
    QTest::newRow("DELETE 200") << Request::Delete << std::string("/status/200") << 1 << std::string("status 200");
    QTest::newRow("DELETE 403") << Request::Delete << std::string("/status/403") << 0 << std::string("status 403");
    // The CURLcode members report only transport failures, so an HTTP 500 or 404 still gives
    // CURLE_OK.
    QTest::newRow("PUT 500 is CURLE_OK") << Request::Put << std::string("/status/500") << int(CURLE_OK)
                                         << std::string("status 500");
    QTest::newRow("POST to file 404 is CURLE_OK") << Request::PostToFile << std::string("/status/404")
                                                  << int(CURLE_OK) << std::string();
    // Multipart answers an int and gives 0 for a 404 like GET does; its response text is not
    // compared.
    QTest::newRow("multipart 404") << Request::Multipart << std::string("/status/404") << 0 << std::string();
}

void TestTorvianHttpRequests::results()
{
    QFETCH(Request, kind);
    QFETCH(std::string, path);
    QFETCH(int, result);
    QFETCH(std::string, response);
    CTorvianHttp http;
    // Preset so a member that left the string untouched would fail the comparison.
    std::string answer = "stale";
    QCOMPARE(run(http, kind, m_server.url(path), answer), result);
    // PostToFile names no answer file and Multipart's answer is not checked, so only the other
    // kinds compare the text.
    if (kind != Request::PostToFile && kind != Request::Multipart)
        QCOMPARE(answer, response);
}

void TestTorvianHttpRequests::requestsReachTheServer_data()
{
    QTest::addColumn<Request>("kind");
    QTest::addColumn<std::string>("method");
    QTest::addColumn<std::string>("body");
    QTest::newRow("GET") << Request::Get << std::string("GET") << std::string();
    QTest::newRow("POST") << Request::Post << std::string("POST") << std::string("a=1&b=2");
    QTest::newRow("DELETE") << Request::Delete << std::string("DELETE") << std::string("id=7");
    QTest::newRow("PUT") << Request::Put << std::string("PUT") << std::string("x=y");
    QTest::newRow("POST to file") << Request::PostToFile << std::string("POST") << std::string("a=1");
}

void TestTorvianHttpRequests::requestsReachTheServer()
{
    QFETCH(Request, kind);
    QFETCH(std::string, method);
    QFETCH(std::string, body);
    CTorvianHttp http;
    std::string response;
    // The result is ignored; only what the server recorded is checked.
    run(http, kind, m_server.url("/echo"), response);
    // A GET after it carries nothing of the previous request (method, body).
    QCOMPARE(http.sc_get(m_server.url("/echo").c_str(), response), 1);

    const std::vector<RecordedRequest> seen = m_server.requestsTo("/echo");
    // Exactly two requests: the one under test, then the plain GET.
    QCOMPARE(seen.size(), size_t(2));
    QCOMPARE(seen[0].method, method);
    QCOMPARE(seen[0].body, body);
    QCOMPARE(seen[1].method, std::string("GET"));
    QCOMPARE(seen[1].body, std::string());
    // Besides method and body, no Range header may carry over from the previous request.
    QVERIFY(!seen[1].hasHeader("Range"));
}

// One row per request kind: the members that answer an int give 0 on failure, the
// ones that answer a CURLcode give curlResult.
static void addFailureRows(int curlResult)
{
    QTest::addColumn<Request>("kind");
    QTest::addColumn<int>("result");
    QTest::newRow("GET") << Request::Get << 0;
    QTest::newRow("POST") << Request::Post << 0;
    QTest::newRow("DELETE") << Request::Delete << 0;
    QTest::newRow("multipart") << Request::Multipart << 0;
    // The three CURLcode members get the caller's code: CURLE_COULDNT_CONNECT for a refused port,
    // CURLE_FAILED_INIT when the object has no handle.
    QTest::newRow("PUT") << Request::Put << curlResult;
    QTest::newRow("POST to file") << Request::PostToFile << curlResult;
    QTest::newRow("download") << Request::Download << curlResult;
}

void TestTorvianHttpRequests::transportErrors_data()
{
    addFailureRows(CURLE_COULDNT_CONNECT);
}

void TestTorvianHttpRequests::transportErrors()
{
    QFETCH(Request, kind);
    QFETCH(int, result);
    // A port that was just free and is closed again: nobody listens there.
    int closedPort = 0;
    {
        // Started only to learn a free port; leaving the block ends its life, so the port refuses
        // connections when the request runs.
        HttpTestServer closed;
        QVERIFY(closed.start());
        closedPort = closed.port();
    }
    CTorvianHttp http;
    std::string response;
    // The path is never reached; only the refused connection decides the result.
    const std::string url = "http://127.0.0.1:" + std::to_string(closedPort) + "/echo";
    QCOMPARE(run(http, kind, url, response), result);
}

void TestTorvianHttpRequests::withHeaderPutsStatusLineFirst_data()
{
    QTest::addColumn<Request>("kind");
    QTest::newRow("GET") << Request::Get;
    QTest::newRow("POST") << Request::Post;
    QTest::newRow("DELETE") << Request::Delete;
    QTest::newRow("PUT") << Request::Put;
}

void TestTorvianHttpRequests::withHeaderPutsStatusLineFirst()
{
    QFETCH(Request, kind);
    CTorvianHttp http;
    std::string response;
    run(http, kind, m_server.url("/status/200"), response, true);
    // rfind with position 0 tests for a prefix, and the whole response is printed if it fails.
    QVERIFY2(response.rfind("HTTP/1.1 200", 0) == 0, response.c_str());
    const size_t bodyStart = response.find("\r\n\r\n");
    QVERIFY(bodyStart != std::string::npos);
    // "status 200" is 10 bytes, so the header must read Content-Length: 10 and stand before the
    // blank line.
    QVERIFY(response.find("Content-Length: 10\r\n") < bodyStart);
    // bodyStart + 4 skips the \r\n\r\n that ends the headers.
    QCOMPARE(response.substr(bodyStart + 4), std::string("status 200"));

    // The flag belongs to the one request.
    run(http, kind, m_server.url("/status/200"), response, false);
    QCOMPARE(response, std::string("status 200"));
}

void TestTorvianHttpRequests::headerListLifetime_data()
{
    QTest::addColumn<Request>("kind");
    QTest::addColumn<bool>("kept");
    QTest::newRow("GET frees it") << Request::Get << false;
    QTest::newRow("POST frees it") << Request::Post << false;
    QTest::newRow("download frees it") << Request::Download << false;
    QTest::newRow("DELETE keeps it") << Request::Delete << true;
    QTest::newRow("PUT keeps it") << Request::Put << true;
    QTest::newRow("POST to file keeps it") << Request::PostToFile << true;
    QTest::newRow("multipart keeps it") << Request::Multipart << true;
}

void TestTorvianHttpRequests::headerListLifetime()
{
    QFETCH(Request, kind);
    QFETCH(bool, kept);
    CTorvianHttp http;
    // Two headers show that the whole list is kept or freed, not just one entry.
    http.sc_appendHeader("X-Kovara-Token: first");
    http.sc_appendHeader("X-Kovara-Other: second");
    std::string response;
    // A download goes to /status/200 so it has a real body to fetch; the other kinds use /echo.
    const std::string path = kind == Request::Download ? "/status/200" : "/echo";
    run(http, kind, m_server.url(path), response);
    // The probe GET whose headers tell whether the list was kept.
    http.sc_get(m_server.url("/echo").c_str(), response);

    std::vector<RecordedRequest> seen = m_server.requests();
    QVERIFY(seen.size() >= 2);
    const RecordedRequest last = seen.back();
    // After the pop, seen.back() is the request of the kind under test, for a download its
    // transfer after the size query.
    seen.pop_back();
    // A download's size query goes first and carries none of the object's headers.
    if (kind == Request::Download)
        QVERIFY(!seen.front().hasHeader("X-Kovara-Token"));
    // The request under test carries both headers in every row.
    QCOMPARE(seen.back().header("X-Kovara-Token"), std::string("first"));
    QCOMPARE(seen.back().header("X-Kovara-Other"), std::string("second"));
    QCOMPARE(last.hasHeader("X-Kovara-Token"), kept);
}

void TestTorvianHttpRequests::cleanHeaderStopsSendingIt()
{
    CTorvianHttp http;
    http.sc_appendHeader("X-Kovara-Token: first");
    std::string response;
    // Clearing before any request means the PUT must go out without the token.
    http.sc_cleanHeader();
    http.sc_put(m_server.url("/echo").c_str(), "", response);
    // Appending after a clear starts a new list; the DELETE must carry only the new value.
    http.sc_appendHeader("X-Kovara-Token: again");
    http.sc_delete(m_server.url("/echo").c_str(), "", response);
    const std::vector<RecordedRequest> seen = m_server.requestsTo("/echo");
    QCOMPARE(seen.size(), size_t(2));
    QVERIFY(!seen[0].hasHeader("X-Kovara-Token"));
    QCOMPARE(seen[1].header("X-Kovara-Token"), std::string("again"));
}

void TestTorvianHttpRequests::postWritesAnswerFile_data()
{
    QTest::addColumn<std::string>("path");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("success") << std::string("/status/200") << QByteArray("status 200");
    QTest::newRow("error page") << std::string("/status/404") << QByteArray("status 404");
}

void TestTorvianHttpRequests::postWritesAnswerFile()
{
    QFETCH(std::string, path);
    QFETCH(QByteArray, content);
    const QString answer = m_dir.filePath(QStringLiteral("answer.txt"));
    QFile old(answer);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The old content is longer than either answer, so any leftover tail would show the file was
    // not truncated before writing.
    old.write("an older and much longer answer that must not survive");
    old.close();

    CTorvianHttp http;
    // Even the 404 row gives CURLE_OK and writes the error page, since an HTTP status is not a
    // transport failure.
    QCOMPARE(http.sc_post(m_server.url(path).c_str(), "q=1", wide(answer).c_str()), CURLE_OK);
    QCOMPARE(readAll(answer), content);
}

void TestTorvianHttpRequests::postAnswerFileCannotBeOpened()
{
    CTorvianHttp http;
    // A directory cannot be opened as the answer file: the call gives CURLE_FAILED_INIT, and the
    // empty request list shows the file is opened before anything is sent.
    QCOMPARE(http.sc_post(m_server.url("/echo").c_str(), "q=1", wide(m_dir.path()).c_str()), CURLE_FAILED_INIT);
    QVERIFY(m_server.requests().empty());
}

void TestTorvianHttpRequests::multipartSendsFieldsAndFile_data()
{
    QTest::addColumn<int>("fileSize");
    // The second row passes an empty path and expects no attachment part.
    QTest::newRow("with a file") << 300000;
    QTest::newRow("without a file") << 0;
}

void TestTorvianHttpRequests::multipartSendsFieldsAndFile()
{
    QFETCH(int, fileSize);
    QString filePath;
    std::string fileContent;
    if (fileSize > 0) {
        // The same bytes go into the file and into the expected part content, so the server's copy
        // can be compared byte for byte.
        fileContent = HttpTestServer::patternBytes(0, fileSize);
        filePath = m_dir.filePath(QStringLiteral("report.bin"));
        QFile file(filePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileContent.data(), qint64(fileContent.size()));
    }

    CTorvianHttp http;
    std::string response;
    // The file argument is a local 8-bit path; with fileSize 0 it is an empty string.
    QCOMPARE(http.sc_post(m_server.url("/upload").c_str(), "attachment", filePath.toLocal8Bit().constData(), response,
                          "operator", "Door 3", "stays open", "+49 30 1234"),
             1);
    QCOMPARE(response, std::string("ok"));

    const std::vector<RecordedRequest> seen = m_server.requestsTo("/upload");
    QCOMPARE(seen.size(), size_t(1));
    std::map<std::string, RecordedRequest::Part> parts;
    // Parts are keyed by name, so the checks do not depend on their order.
    for (const auto& part : seen[0].parts)
        parts[part.name] = part;
    // Four text fields, plus the attachment only when a file was given.
    QCOMPARE(parts.size(), size_t(fileSize > 0 ? 5 : 4));
    QCOMPARE(parts["account"].content, std::string("operator"));
    QCOMPARE(parts["title"].content, std::string("Door 3"));
    QCOMPARE(parts["detail"].content, std::string("stays open"));
    QCOMPARE(parts["contact"].content, std::string("+49 30 1234"));
    if (fileSize > 0) {
        // Only the base name is sent as the part's file name, not the temporary directory's path.
        QCOMPARE(parts["attachment"].fileName, std::string("report.bin"));
        QVERIFY(parts["attachment"].content == fileContent);
        // After a complete upload the progress reads 100.
        QCOMPARE(http.GetUploadProgress(), 100);
    }
}

void TestTorvianHttpRequests::extraCookiesAreSentInNameOrder()
{
    CTorvianHttp http;
    http.sc_setCookie("session", "s1");
    http.sc_setCookie("lang", "en");
    // Setting session again replaces s1 instead of adding a second cookie.
    http.sc_setCookie("session", "s2");
    std::string response;
    http.sc_get(m_server.url("/echo").c_str(), response);
    // Drops every extra cookie, so the second GET sends no Cookie header at all.
    http.sc_cleanExCookie();
    http.sc_get(m_server.url("/echo").c_str(), response);

    const std::vector<RecordedRequest> seen = m_server.requestsTo("/echo");
    QCOMPARE(seen.size(), size_t(2));
    // Names come out sorted, lang before session, joined by ';' with no space, whatever order they
    // were set in.
    QCOMPARE(seen[0].header("Cookie"), std::string("lang=en;session=s2"));
    QVERIFY(!seen[1].hasHeader("Cookie"));
}

void TestTorvianHttpRequests::lowSpeedLimitEndsSilentTransfers()
{
    // The server accepts and then says nothing; the low-speed rule ends the wait.
    // The size query obeys it too: otherwise it would wait for the server's answer.
    CTorvianHttp http;
    http.sc_setTimeOut(10000, 512, 2);
    const std::string url = m_server.url("/stall");
    // The size query reports the ended transfer as -1.
    QCOMPARE(http.GetDownloadFileSize(url.c_str()), std::int64_t(-1));
    QCOMPARE(http.sc_get(url.c_str(), static_cast<const wchar_t*>(nullptr)), CURLE_OPERATION_TIMEDOUT);
    std::string response;
    QCOMPARE(http.sc_put(url.c_str(), "x", response), CURLE_OPERATION_TIMEDOUT);
    // The int member reports the same timeout as 0, while the two CURLcode members name it
    // CURLE_OPERATION_TIMEDOUT.
    QCOMPARE(http.sc_get(url.c_str(), response), 0);
}

void TestTorvianHttpRequests::onlyHttpAndHttpsAreFetched_data()
{
    QTest::addColumn<bool>("viaRedirect");
    QTest::newRow("file address") << false;
    QTest::newRow("redirect to a file address") << true;
}

void TestTorvianHttpRequests::onlyHttpAndHttpsAreFetched()
{
    QFETCH(bool, viaRedirect);
    // A local file whose text must never show up in any answer or copy.
    const QString secret = m_dir.filePath(QStringLiteral("secret.txt"));
    QFile file(secret);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("local secret");
    file.close();
    std::string url = "file://" + secret.toStdString();
    if (viaRedirect) {
        std::string encoded = url;
        // The whole file address is encoded with upper-case hex, so it survives as the to= query
        // value of the redirect.
        CTorvianHttp::sc_urlEncodeUtf8(encoded, true);
        url = m_server.url("/redirect?to=" + encoded);
    }

    CTorvianHttp http;
    std::string response;
    // The direct file address and the redirect to it are both refused: GET gives 0 and its answer
    // holds none of the file.
    QCOMPARE(http.sc_get(url.c_str(), response), 0);
    QVERIFY(response.find("local secret") == std::string::npos);
    QVERIFY(http.sc_put(url.c_str(), "", response) != CURLE_OK);
    QVERIFY(response.find("local secret") == std::string::npos);
    const QString copy = m_dir.filePath(QStringLiteral("copy.txt"));
    // A refused download leaves copy.txt missing or empty, and readAll reads both as empty.
    QVERIFY(http.sc_get(url.c_str(), wide(copy).c_str()) != CURLE_OK);
    QCOMPARE(readAll(copy), QByteArray());
}

void TestTorvianHttpRequests::objectWithoutHandle_data()
{
    addFailureRows(CURLE_FAILED_INIT);
}

void TestTorvianHttpRequests::objectWithoutHandle()
{
    QFETCH(Request, kind);
    QFETCH(int, result);
    // The seam makes handle creation fail for this one object and is turned off again at once,
    // before any check can fail and leave it on for later tests.
    kovara::http::seam::setHandleCreationFails(true);
    auto http = std::make_unique<CTorvianHttp>();
    kovara::http::seam::setHandleCreationFails(false);

    http->sc_appendHeader("X-Kovara-Token: first");
    std::string response = "stale";
    // Headers can still be appended, yet nothing reaches the server: every kind fails without
    // connecting.
    QCOMPARE(run(*http, kind, m_server.url("/echo"), response), result);
    QVERIFY(m_server.requests().empty());
    const QString path = m_dir.filePath(QStringLiteral("never.txt"));
    // The download form fails as well, and no answer file is created.
    QCOMPARE(http->sc_get(m_server.url("/echo").c_str(), wide(path).c_str()), CURLE_FAILED_INIT);
    QVERIFY(!QFile::exists(path));
}

void TestTorvianHttpRequests::objectWithoutHandleIgnoresSettings()
{
    kovara::http::seam::setHandleCreationFails(true);
    auto http = std::make_unique<CTorvianHttp>();
    // Asked before the flag is cleared, and the flag is cleared before the comparison, so a failed
    // check cannot leave handle creation failing.
    const std::int64_t size = http->GetDownloadFileSize(m_server.url("/status/200").c_str());
    kovara::http::seam::setHandleCreationFails(false);
    QCOMPARE(size, std::int64_t(-1));

    const QString cookies = m_dir.filePath(QStringLiteral("nohandle-cookies.txt"));
    // None of these settings takes effect: the getters below still give empty strings and zero.
    http->sc_setTimeOut(1, 1, 1);
    http->sc_setProxy("127.0.0.1:1", "secret", CURLPROXY_HTTP);
    http->sc_setCookieFile(cookies.toLocal8Bit().constData());
    http->sc_setCookie("a", "1");
    http->sc_delCookieFile();
    QCOMPARE(http->sc_getCookie(), std::string());
    QCOMPARE(http->sc_getCookie("a"), std::string());
    QCOMPARE(http->GetCurrentProcess(), 0);
    QCOMPARE(http->GetAverageSpeed(), 0.0);
    // Destroying the object must not write the cookie file either.
    http.reset();
    QVERIFY(!QFile::exists(cookies));
}

QTEST_GUILESS_MAIN(TestTorvianHttpRequests)
#include "tst_TorvianHttpRequests.moc"
