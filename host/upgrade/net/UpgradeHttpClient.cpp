/*
 * Wraps a CTorvianHttp instance for the upgrade client. Each request first replaces the header
 * list, sends through one of CTorvianHttp's calls and maps the result to kRequestDone or
 * kRequestFailed; downloads have codes of their own. Successful in-memory requests keep their
 * reply in m_response until the next such reply, and failures log the HTTP status or the size
 * refusal. Status, curl code and Retry-After are read back from the wrapped object, so they
 * describe the most recent request.
 */
#include "host/upgrade/net/UpgradeHttpClient.h"

#include "host/http/TorvianHttp.h"
#include "host/upgrade/UpgradeLog.h"

namespace kovara::upgrade {

namespace {

// The labels end in a full-width colon in the GBK code page, written as those two bytes.
constexpr char kRetcodeLabel[] = "retcode\xA3\xBA";
constexpr char kCurlCodeLabel[] = "CURLcode\xA3\xBA";
const QString kBrowserLine = QStringLiteral("Mozilla/4.0 (compatible)");
const QString kJsonLine = QStringLiteral("Content-Type: application/json");
// What CTorvianHttp's int requests give for a success.
constexpr int kTorvianSuccess = 1;

}  // namespace

CUpgradeHttpClient::CUpgradeHttpClient()
    : http(std::make_unique<CTorvianHttp>())
{
}

CUpgradeHttpClient::~CUpgradeHttpClient() = default;

void CUpgradeHttpClient::initData()
{
    http->InitData();
}

void CUpgradeHttpClient::setTimeOut(int connectTimeoutMs, int lowSpeedLimit, int lowSpeedTime)
{
    http->sc_setTimeOut(connectTimeoutMs, lowSpeedLimit, lowSpeedTime);
}

QString CUpgradeHttpClient::response() const
{
    return QString::fromUtf8(m_response);
}

QByteArray CUpgradeHttpClient::responseBytes() const
{
    return m_response;
}

void CUpgradeHttpClient::setMaxResponseSize(qint64 bytes)
{
    // Negative sizes become 0, and with 0 lastBodyTooLarge is always false.
    m_maxResponse = bytes > 0 ? bytes : 0;
    http->sc_setMaxResponseSize(m_maxResponse);
}

long CUpgradeHttpClient::lastStatus() const
{
    return http->sc_getResponseCode();
}

bool CUpgradeHttpClient::lastBodyTooLarge() const
{
    // Only the size limit makes the string sink refuse data.
    const CURLcode code = http->sc_getLastCurlCode();
    // This reads the last curl code, so it can also be true after a download whose sink refused
    // data. logStatus only asks when the body was kept in memory.
    return m_maxResponse > 0 && (code == CURLE_WRITE_ERROR || code == CURLE_FILESIZE_EXCEEDED);
}

qint64 CUpgradeHttpClient::lastRetryAfter() const
{
    return http->sc_getRetryAfter();
}

QString CUpgradeHttpClient::lastFailureText() const
{
    const long status = lastStatus();
    // The HTTP status takes precedence: a 404 gives "HTTP status 404" even when a curl code is
    // also set. A status of 0 falls through to the curl code's text.
    if (status != 0 && !isSuccessStatus(status))
        return QStringLiteral("HTTP status %1").arg(status);
    const CURLcode code = http->sc_getLastCurlCode();
    if (code == CURLE_OK)
        return QString();
    return QString::fromUtf8(curl_easy_strerror(code));
}

// The status says what went wrong where libcurl's code alone ("2") does not.
void CUpgradeHttpClient::logStatus(const QString& url, bool bodyInMemory) const
{
    if (bodyInMemory && lastBodyTooLarge()) {
        debugLog() << "reply refused: larger than" << m_maxResponse << "bytes  URL: " << url;
        return;
    }
    const long status = lastStatus();
    if (status != 0 && !isSuccessStatus(status))
        debugLog() << "HTTP status" << status << " URL: " << url;
}

void CUpgradeHttpClient::setHeaders(const QStringList& lines)
{
    static const QStringList base{QStringLiteral("Accept: */*"), QStringLiteral("Pragma: no-cache"),
                                  QStringLiteral("Cache-Control: no-cache"), QStringLiteral("Connection: Keep-Alive")};
    // Clears the previous request's headers first; otherwise lines would pile up across calls on
    // the shared object.
    http->sc_cleanHeader();
    for (const QString& line : base + lines)
        http->sc_appendHeader(line.toUtf8().constData());
}

int CUpgradeHttpClient::judge(int callResult, const std::string& body, const QString& url, bool keepBody)
{
    // On failure m_response keeps the previous reply, so callers should read response() only after
    // kRequestDone.
    if (callResult != kTorvianSuccess) {
        debugLog() << kRetcodeLabel << callResult << " URL: " << url;
        logStatus(url, true);
        return kRequestFailed;
    }
    // getDiscard passes false, so response() still returns whatever an earlier request stored.
    if (keepBody)
        m_response = QByteArray::fromStdString(body);
    return kRequestDone;
}

int CUpgradeHttpClient::get(const QString& url, const QStringList& extraHeaders)
{
    setHeaders(QStringList{kBrowserLine} + extraHeaders);
    std::string body;
    const int result = http->sc_get(url.toUtf8().constData(), body, false);
    return judge(result, body, url, true);
}

int CUpgradeHttpClient::getDiscard(const QString& url)
{
    setHeaders({kBrowserLine});
    std::string body;
    const int result = http->sc_get(url.toUtf8().constData(), body, false);
    return judge(result, body, url, false);
}

int CUpgradeHttpClient::postJson(const QString& url, const QString& body)
{
    setHeaders({kJsonLine, kBrowserLine});
    std::string reply;
    const int result = http->sc_post(url.toUtf8().constData(), body.toUtf8().constData(), reply, false);
    return judge(result, reply, url, true);
}

int CUpgradeHttpClient::deleteJson(const QString& url, const QString& body)
{
    setHeaders({kJsonLine, kBrowserLine});
    std::string reply;
    const int result = http->sc_delete(url.toUtf8().constData(), body.toUtf8().constData(), reply, false);
    return judge(result, reply, url, true);
}

int CUpgradeHttpClient::postFile(const QString& url, const QString& account, const QString& title,
                                 const QString& detail, const QString& contact, const QString& filePath)
{
    setHeaders({QStringLiteral("Content-Type: multipart/form-data"), kBrowserLine});
    std::string reply;
    const int result = http->sc_post(url.toUtf8().constData(), "file", filePath.toUtf8().constData(), reply,
                                     account.toUtf8().constData(), title.toUtf8().constData(),
                                     detail.toUtf8().constData(), contact.toUtf8().constData(), false);
    return judge(result, reply, url, true);
}

int CUpgradeHttpClient::download(const QString& url, const DownloadSink& sink)
{
    // Both the callback and its context are required; nothing is sent without them.
    if (!sink.write || !sink.context)
        return kDownloadFailed;
    setHeaders({QStringLiteral("Accept-Encoding: gzip, deflate"), QStringLiteral("Accept-Language: zh-CN"),
                kBrowserLine});
    http->sc_setGetCallback(sink.write, sink.context);
    // The resume offset is passed afresh on every download, so an offset from an earlier call is
    // not reused.
    http->sc_setContinueDownloadPosition(sink.resumeOffset);
    // The cast selects the sc_get overload that returns a CURLcode instead of CTorvianHttp's int
    // result.
    const CURLcode code = http->sc_get(url.toUtf8().constData(), static_cast<const wchar_t*>(nullptr), false);
    debugLog() << kCurlCodeLabel << int(code) << " URL: " << url;
    // logStatus gets false because the body went to the sink, so the in-memory size limit cannot
    // be the cause.
    if (code != CURLE_OK)
        logStatus(url, false);
    if (code == CURLE_OK)
        return kDownloadDone;
    // libcurl reports CURLE_WRITE_ERROR when the write callback takes fewer bytes than it was
    // offered, which is how a sink refuses data.
    return code == CURLE_WRITE_ERROR ? kDownloadRefusedBySink : kDownloadFailed;
}

}  // namespace kovara::upgrade
