// CTorvianHttp downloads against a real server on 127.0.0.1: resume from the local
// file, ranges, servers without length or range support, the 2 GiB boundary,
// cancel, caller callbacks, dropped connections and the progress counters read
// from another thread.
#include "tests/support/HttpTestServer.h"
#include "host/http/TorvianHttp.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <clocale>
#include <chrono>
#include <thread>

// Lets data tables carry Range strings as std::string.
Q_DECLARE_METATYPE(std::string)

using kovara::test::HttpTestServer;
using kovara::test::ResourceOptions;

namespace {

// The size of most remote resources; 5000 keeps the percentages whole, e.g. 2500 bytes present is
// 50.
constexpr std::int64_t kRemoteSize = 5000;

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

QByteArray pattern(std::int64_t offset, std::int64_t length)
{
    // The bytes the test server sends for offset up to offset+length, so any slice can be compared
    // with what a download wrote.
    return QByteArray::fromStdString(HttpTestServer::patternBytes(offset, length));
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // True only if the file opened and every byte was written; WriteOnly truncates an existing
    // file.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits (without a deadline that could fail a test on a slow machine) until
// condition holds or the download thread has ended.
template <typename Condition>
void waitUntil(Condition condition, const std::atomic<bool>& finished)
{
    // Also stopping on finished keeps a download that ended early or failed from hanging the test.
    while (!condition() && !finished)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// A 256 KiB download on a server of its own that holds the transfer at pauseAt
// until resume(), running on a thread of its own. A resumed server no longer pauses.
struct HeldDownload
{
    // 256 KiB, so a quarter is 65536 bytes and half is 131072, both on the 4096-byte chunk edges.
    static constexpr std::int64_t kSize = 256 * 1024;

    bool start(CTorvianHttp& http, std::int64_t pauseAt, const std::wstring& path)
    {
        ResourceOptions pausing;
        pausing.chunkBytes = 4096;
        pausing.pauseAt = pauseAt;
        if (!server.start())
            return false;
        server.addPatternResource("doc", kSize, pausing);
        url = server.url("/files/doc");
        widePath = path;
        // The thread uses this and http by reference. The destructor's join covers this object,
        // and http must be declared before the HeldDownload so it outlives the thread.
        thread = std::thread([this, &http] {
            // With a wide file path, sc_get writes to that file and returns a CURLcode.
            code = http.sc_get(url.c_str(), widePath.c_str());
            finished = true;
        });
        return true;
    }

    void resumeAndJoin()
    {
        // Released before the join, otherwise a transfer held at pauseAt would keep the thread,
        // and the join, waiting forever.
        server.resumePausedTransfers();
        if (thread.joinable())
            thread.join();
    }

    // Joining here means a failed QVERIFY, which returns early, never destroys a joinable thread,
    // which would call std::terminate.
    ~HeldDownload() { resumeAndJoin(); }

    HttpTestServer server;
    std::string url;
    std::wstring widePath;
    std::thread thread;
    std::atomic<bool> finished{false};
    // Written by the thread before finished is set; read only after the join.
    CURLcode code = CURLE_OK;
};

// Where collect appends when it gets a null user pointer.
std::string g_collected;

size_t collect(void* data, size_t size, size_t count, void* user)
{
    std::string* sink = user ? static_cast<std::string*>(user) : &g_collected;
    sink->append(static_cast<const char*>(data), size * count);
    // Reporting every byte as taken lets the transfer go on.
    return size * count;
}

size_t refuse(void*, size_t, size_t, void*)
{
    // Taking zero bytes makes libcurl stop the transfer with CURLE_WRITE_ERROR.
    return 0;
}

}  // namespace

class TestTorvianHttpDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void resumeFromLocalFile_data();
    void resumeFromLocalFile();
    void resumeBeyondTwoGiB();
    void fileCannotBeOpened();
    void droppedConnectionResumes();
    void cancelStopsUntilInitData();
    void cancelledResumeStartsAtPresentShare();
    void countersFromAnotherThread();
    void speedFigures();
    void callerCallback_data();
    void callerCallback();
    void errorPageIsNoDownload_data();
    void errorPageIsNoDownload();
    void fileNamesAreUtf8WhateverTheLocale();
    void lastFlushFailureIsAWriteError_data();
    void lastFlushFailureIsAWriteError();

private:
    std::string addResource(const ResourceOptions& options, std::int64_t size = kRemoteSize);
    QString localPath();

    HttpTestServer m_server;
    QTemporaryDir m_dir;
    int m_next = 0;
};

void TestTorvianHttpDownload::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_server.start());
}

void TestTorvianHttpDownload::cleanupTestCase()
{
    m_server.stop();
}

std::string TestTorvianHttpDownload::addResource(const ResourceOptions& options, std::int64_t size)
{
    // Each resource gets a fresh name (r1, r2, ...) so recorded requests never mix between tests;
    // m_next is shared with localPath, so the numbers skip.
    const std::string name = "r" + std::to_string(++m_next);
    m_server.addPatternResource(name, size, options);
    return "/files/" + name;
}

QString TestTorvianHttpDownload::localPath()
{
    return m_dir.filePath(QStringLiteral("local%1.bin").arg(++m_next));
}

void TestTorvianHttpDownload::resumeFromLocalFile_data()
{
    QTest::addColumn<QByteArray>("local");       // null: no local file
    QTest::addColumn<bool>("honourRanges");
    QTest::addColumn<bool>("sendLength");
    QTest::addColumn<int>("sizeOnFirstRequest");  // what the size query sees; -1: the real size
    QTest::addColumn<int>("code");
    QTest::addColumn<std::string>("range");
    QTest::addColumn<QByteArray>("result");
    // The progress column is GetCurrentProcess afterwards: percent of the remote size, or 0 when
    // the length is unknown.
    QTest::addColumn<int>("progress");

    const QByteArray whole = pattern(0, kRemoteSize);
    QTest::newRow("fresh") << QByteArray() << true << true << -1 << 0 << std::string("0-4999") << whole << 100;
    QTest::newRow("partial") << pattern(0, 1000) << true << true << -1 << 0 << std::string("1000-4999") << whole
                             << 100;
    // A complete file still sends the request, with a range whose start 5000 lies past its end
    // 4999, and nothing is appended.
    QTest::newRow("complete: nothing appended")
        << whole << true << true << -1 << 0 << std::string("5000-4999") << whole << 100;
    const QByteArray longer = whole + QByteArray(1000, 'x');
    // 6000 bytes present against 5000 remote gives code 2 (CURLE_FAILED_INIT), leaves the file as
    // it is, and progress is 6000/5000 = 120.
    QTest::newRow("longer than remote") << longer << true << true << -1 << 2 << std::string("6000-4999") << longer
                                        << 120;
    // Without a length the range is open-ended from what is present, and progress stays 0.
    QTest::newRow("no length, fresh") << QByteArray() << true << false << -1 << 0 << std::string("0-") << whole << 0;
    QTest::newRow("no length, partial") << pattern(0, 2000) << true << false << -1 << 0 << std::string("2000-")
                                        << whole << 0;
    // The server answers the 1000-4999 range with all 5000 bytes; the file still ends equal to the
    // remote, not with its first 1000 bytes twice.
    QTest::newRow("ranges ignored, partial")
        << pattern(0, 1000) << false << true << -1 << 0 << std::string("1000-4999") << whole << 100;
    QTest::newRow("ranges ignored, no length, partial")
        << pattern(0, 1000) << false << false << -1 << 0 << std::string("1000-") << whole << 0;
    // The size query reports 3000, so the range is 0-2999; the server ignores it and sends all
    // 5000 bytes, and those past 3000 are dropped.
    QTest::newRow("bytes beyond the total dropped")
        << QByteArray() << false << true << 3000 << 0 << std::string("0-2999") << pattern(0, 3000) << 100;
}

void TestTorvianHttpDownload::resumeFromLocalFile()
{
    QFETCH(QByteArray, local);
    QFETCH(bool, honourRanges);
    QFETCH(bool, sendLength);
    QFETCH(int, sizeOnFirstRequest);
    QFETCH(int, code);
    QFETCH(std::string, range);
    QFETCH(QByteArray, result);
    QFETCH(int, progress);

    ResourceOptions options;
    options.honourRanges = honourRanges;
    options.sendLength = sendLength;
    options.sizeOnFirstRequest = sizeOnFirstRequest;
    options.chunkBytes = 700;  // several chunks, so the total rule meets chunk edges
    const std::string path = addResource(options);
    const QString file = localPath();
    // A null QByteArray means no file at all, unlike an empty one.
    if (!local.isNull())
        QVERIFY(writeFile(file, local));

    CTorvianHttp http;
    // The int cast lets the table hold CURLcode values as plain ints.
    QCOMPARE(int(http.sc_get(m_server.url(path).c_str(), wide(file).c_str())), code);
    QCOMPARE(readFile(file), result);
    QCOMPARE(http.GetCurrentProcess(), progress);
    // The size query comes first; the download's range is on the last request.
    const auto seen = m_server.requestsTo(path);
    QCOMPARE(seen.size(), size_t(2));
    QVERIFY(!seen.front().hasHeader("Range"));
    QCOMPARE(seen.back().header("Range"), "bytes=" + range);
}

void TestTorvianHttpDownload::resumeBeyondTwoGiB()
{
    // A sparse local file just past 2 GiB: the range must start at its real length.
    const std::int64_t present = (std::int64_t(1) << 31) + 1000;
    // The remote has 1000 more bytes: 2^31 + 1000 = 2147484648 present, so the range is
    // 2147484648-2147485647, beyond a signed 32-bit number.
    const std::int64_t remote = present + 1000;
    const std::string path = addResource(ResourceOptions(), remote);
    const QString file = localPath();
    {
        QFile sparse(file);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        // resize extends the file without writing any data.
        QVERIFY(sparse.resize(present));
    }

    CTorvianHttp http;
    // The reported size has to hold a value beyond 32 bits.
    QCOMPARE(http.GetDownloadFileSize(m_server.url(path).c_str()), remote);
    QCOMPARE(http.sc_get(m_server.url(path).c_str(), wide(file).c_str()), CURLE_OK);
    QCOMPARE(m_server.requestsTo(path).back().header("Range"), std::string("bytes=2147484648-2147485647"));
    QCOMPARE(http.GetCurrentProcess(), 100);
    QFile result(file);
    QCOMPARE(result.size(), remote);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QVERIFY(result.seek(present));
    // Only the tail is read back; the zeros before it are not compared.
    QCOMPARE(result.readAll(), pattern(present, 1000));
}

void TestTorvianHttpDownload::fileCannotBeOpened()
{
    const std::string path = addResource(ResourceOptions());
    CTorvianHttp http;
    // A directory cannot be opened as a file, not even by root.
    QCOMPARE(http.sc_get(m_server.url(path).c_str(), wide(m_dir.path()).c_str()), CURLE_FAILED_INIT);
    // The file is opened before anything is sent, so the server sees no request.
    QVERIFY(m_server.requestsTo(path).empty());
}

void TestTorvianHttpDownload::droppedConnectionResumes()
{
    ResourceOptions dropping;
    dropping.chunkBytes = 1000;
    // The server closes the connection after 3000 of the 5000 bytes, sent in 1000-byte chunks.
    dropping.dropAt = 3000;
    const std::string path = addResource(dropping);
    const QString file = localPath();

    CTorvianHttp http;
    QCOMPARE(http.sc_get(m_server.url(path).c_str(), wide(file).c_str()), CURLE_PARTIAL_FILE);
    QCOMPARE(readFile(file), pattern(0, 3000));

    // Adds the same name again without the drop, so the retry reaches the end.
    m_server.addPatternResource(path.substr(std::string("/files/").size()), kRemoteSize, ResourceOptions());
    // InitData resets the object before reuse; the resume then starts at the 3000 bytes on disk.
    http.InitData();
    QCOMPARE(http.sc_get(m_server.url(path).c_str(), wide(file).c_str()), CURLE_OK);
    QCOMPARE(m_server.requestsTo(path).back().header("Range"), std::string("bytes=3000-4999"));
    QCOMPARE(readFile(file), pattern(0, kRemoteSize));
}

void TestTorvianHttpDownload::cancelStopsUntilInitData()
{
    const std::int64_t size = HeldDownload::kSize;
    const QString file = localPath();
    CTorvianHttp http;
    HeldDownload held;
    // The server holds at 65536 bytes, a quarter, which is where GetCurrentProcess reads 25.
    QVERIFY(held.start(http, size / 4, wide(file)));

    // The server holds the transfer at a quarter until the cancel is in place.
    waitUntil([&] { return http.GetCurrentProcess() == 25; }, held.finished);
    // The cancel is set while the transfer is held, so the first data after the resume is refused.
    http.CancelDownload();
    held.resumeAndJoin();
    // A cancel shows as CURLE_WRITE_ERROR and leaves exactly the bytes before it in the file.
    QCOMPARE(held.code, CURLE_WRITE_ERROR);
    QCOMPARE(readFile(file), pattern(0, size / 4));

    // The flag stays until InitData: the next download stops at its first data.
    QCOMPARE(http.sc_get(held.url.c_str(), held.widePath.c_str()), CURLE_WRITE_ERROR);
    // The refused second attempt appends nothing.
    QCOMPARE(QFileInfo(file).size(), size / 4);

    http.InitData();
    QCOMPARE(http.sc_get(held.url.c_str(), held.widePath.c_str()), CURLE_OK);
    // After InitData the resume starts at 65536, the quarter on disk, and runs to the last byte,
    // 262143.
    QCOMPARE(held.server.requestsTo("/files/doc").back().header("Range"), std::string("bytes=65536-262143"));
    QCOMPARE(readFile(file), pattern(0, size));
}

void TestTorvianHttpDownload::cancelledResumeStartsAtPresentShare()
{
    const std::string path = addResource(ResourceOptions());
    const QString file = localPath();
    QVERIFY(writeFile(file, pattern(0, 2500)));
    CTorvianHttp http;
    // Cancelled before the call, the download fails as a write error without appending, yet
    // progress already counts the 2500 present bytes of 5000 as 50.
    http.CancelDownload();
    QCOMPARE(http.sc_get(m_server.url(path).c_str(), wide(file).c_str()), CURLE_WRITE_ERROR);
    QCOMPARE(http.GetCurrentProcess(), 50);
    QCOMPARE(readFile(file), pattern(0, 2500));
}

void TestTorvianHttpDownload::countersFromAnotherThread()
{
    CTorvianHttp http;
    HeldDownload held;
    // Held at half (131072 bytes), so GetCurrentProcess reaches 50 while the test thread samples.
    QVERIFY(held.start(http, HeldDownload::kSize / 2, wide(localPath())));
    const std::atomic<bool>& finished = held.finished;

    std::vector<int> progress;
    bool negativeSpeed = false;
    auto sample = [&] {
        // Task_OnTimer is what updates the average speed; here it runs on the test thread while
        // the download thread moves the counters.
        http.Task_OnTimer();
        progress.push_back(http.GetCurrentProcess());
        negativeSpeed = negativeSpeed || http.GetCurrentSpeed() < 0 || http.GetAverageSpeed() < 0;
    };
    // Held at half by the server: the counters show the transfer in the middle.
    while (!finished && http.GetCurrentProcess() < 50) {
        sample();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    sample();
    // Taken while the transfer is held and after timer ticks, so it must already be above zero.
    const double averageInTheMiddle = http.GetAverageSpeed();
    held.server.resumePausedTransfers();
    while (!finished) {
        sample();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    held.resumeAndJoin();

    QCOMPARE(held.code, CURLE_OK);
    QVERIFY(!negativeSpeed);
    // Progress read from another thread must never go back, 50 must be among the samples, and no
    // speed may be negative.
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    QVERIFY(std::find(progress.begin(), progress.end(), 50) != progress.end());
    QVERIFY(averageInTheMiddle > 0);
    QCOMPARE(http.GetCurrentProcess(), 100);
}

void TestTorvianHttpDownload::speedFigures()
{
    const std::string url = m_server.url(addResource(ResourceOptions()));
    CTorvianHttp http;
    // 9.765625 below is 5000 / 0.5 / 1024: KB here means 1024 bytes.
    QCOMPARE(http.sc_get(url.c_str(), wide(localPath()).c_str()), CURLE_OK);
    QCOMPARE(http.GetAverageSpeed(), 0.0);        // no timer tick yet
    QCOMPARE(http.GetCurrentSpeed(), 9.765625);   // 5000 bytes in half a second, in KB/s
    QCOMPARE(http.GetCurrentSpeed(), 0.0);        // sampled: nothing new since
    http.Task_OnTimer();
    // Rounding 9.765625 would give 9.77.
    QCOMPARE(http.GetAverageSpeed(), 9.76);       // cut to two decimals, not rounded
    http.InitData();
    QCOMPARE(http.GetCurrentProcess(), 0);
    QCOMPARE(http.GetAverageSpeed(), 0.0);
}

void TestTorvianHttpDownload::callerCallback_data()
{
    QTest::addColumn<bool>("refusing");
    QTest::addColumn<bool>("withUserData");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("received");
    QTest::newRow("from the start") << false << true << 0 << false << 0 << pattern(0, kRemoteSize);
    // Position 1000 asks for bytes 1000 onward, so only the last 4000 bytes reach the callback.
    QTest::newRow("continue position") << false << true << 1000 << false << 0 << pattern(1000, kRemoteSize - 1000);
    // A null user pointer reaches the callback as null; collect then appends to g_collected.
    QTest::newRow("null user pointer") << false << false << 0 << false << 0 << pattern(0, kRemoteSize);
    // refuse takes nothing, so the transfer fails as a write error and nothing is kept.
    QTest::newRow("refusing callback") << true << true << 0 << false << int(CURLE_WRITE_ERROR) << QByteArray();
    QTest::newRow("cancelled") << false << true << 0 << true << int(CURLE_WRITE_ERROR) << QByteArray();
}

void TestTorvianHttpDownload::callerCallback()
{
    QFETCH(bool, refusing);
    QFETCH(bool, withUserData);
    QFETCH(int, position);
    QFETCH(bool, cancelled);
    QFETCH(int, code);
    QFETCH(QByteArray, received);

    const std::string path = addResource(ResourceOptions());
    std::string sink;
    g_collected.clear();
    CTorvianHttp http;
    // With a callback set and a null file path, data goes to the callback instead of a file.
    http.sc_setGetCallback(refusing ? &refuse : &collect, withUserData ? &sink : nullptr);
    http.sc_setContinueDownloadPosition(position);
    if (cancelled)
        http.CancelDownload();
    // The cast picks the wchar_t path overload of sc_get for the null argument.
    QCOMPARE(int(http.sc_get(m_server.url(path).c_str(), static_cast<const wchar_t*>(nullptr))), code);
    QCOMPARE(QByteArray::fromStdString(withUserData ? sink : g_collected), received);
    // Even the refused and cancelled rows sent the request, and its Range starts at the continue
    // position.
    QCOMPARE(m_server.requestsTo(path).back().header("Range"),
             "bytes=" + std::to_string(position) + "-" + std::to_string(kRemoteSize - 1));
}

void TestTorvianHttpDownload::errorPageIsNoDownload_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("toFile");
    QTest::newRow("404 on a resumed file") << 404 << true;
    QTest::newRow("503 on a resumed file") << 503 << true;
    QTest::newRow("404 into the caller's sink") << 404 << false;
}

// A resume answered with an error page keeps the partial file as it was, so the
// next successful resume does not report the page as data.
void TestTorvianHttpDownload::errorPageIsNoDownload()
{
    QFETCH(int, status);
    QFETCH(bool, toFile);

    const QByteArray partial = pattern(0, 1000);
    const QString file = localPath();
    QVERIFY(writeFile(file, partial));
    g_collected.clear();
    CTorvianHttp http;
    // /status/N answers with that HTTP status and its error page.
    const std::string url = m_server.url("/status/" + std::to_string(status));
    if (toFile) {
        // An error status gives CURLE_FAILED_INIT and writes nothing, neither to the file nor to a
        // callback.
        QCOMPARE(http.sc_get(url.c_str(), wide(file).c_str()), CURLE_FAILED_INIT);
    } else {
        // Null user data sends anything received to g_collected, which must stay empty.
        http.sc_setGetCallback(&collect, nullptr);
        QCOMPARE(http.sc_get(url.c_str(), static_cast<const wchar_t*>(nullptr)), CURLE_FAILED_INIT);
    }
    QCOMPARE(readFile(file), partial);
    QCOMPARE(QByteArray::fromStdString(g_collected), QByteArray());
}

// Under a locale without these characters both names once became "?.bin": the
// second download "resumed" onto the first one's bytes.
void TestTorvianHttpDownload::fileNamesAreUtf8WhateverTheLocale()
{
    // The locale is copied before setlocale changes it, and is restored before any QCOMPARE can
    // return early.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    QVERIFY(std::setlocale(LC_CTYPE, "C"));
    const std::string path = addResource(ResourceOptions());
    // Two names that differ only in a character outside ASCII.
    const QString first = m_dir.filePath(QStringLiteral("\u00e9.bin"));
    const QString second = m_dir.filePath(QStringLiteral("\u00fc.bin"));
    CTorvianHttp http;
    const CURLcode firstCode = http.sc_get(m_server.url(path).c_str(), wide(first).c_str());
    const CURLcode secondCode = http.sc_get(m_server.url(path).c_str(), wide(second).c_str());
    std::setlocale(LC_CTYPE, previous.c_str());
    QCOMPARE(firstCode, CURLE_OK);
    QCOMPARE(secondCode, CURLE_OK);
    QCOMPARE(readFile(first), pattern(0, kRemoteSize));
    QCOMPARE(readFile(second), pattern(0, kRemoteSize));
}

void TestTorvianHttpDownload::lastFlushFailureIsAWriteError_data()
{
    QTest::addColumn<bool>("download");
    QTest::newRow("download to a file") << true;
    QTest::newRow("answer of a post to a file") << false;
}

// Everything fits in the stream's buffer; only closing the file meets the full disk.
void TestTorvianHttpDownload::lastFlushFailureIsAWriteError()
{
    QFETCH(bool, download);
    const std::string path = addResource(ResourceOptions(), 1000);
    CTorvianHttp http;
    // /dev/full opens normally but fails writes for lack of space; both the download and the post
    // answer must report CURLE_WRITE_ERROR.
    const CURLcode code = download ? http.sc_get(m_server.url(path).c_str(), L"/dev/full")
                                   : http.sc_post(m_server.url("/status/200").c_str(), "body", L"/dev/full");
    QCOMPARE(code, CURLE_WRITE_ERROR);
}

QTEST_GUILESS_MAIN(TestTorvianHttpDownload)
#include "tst_TorvianHttpDownload.moc"
