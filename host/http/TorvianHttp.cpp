/*
 * HTTP client built on one libcurl easy handle per object, with string, file and caller-callback
 * sinks. Every request goes through prepareRequest, which resets what an earlier request may have
 * left and then sets the URL, the sink and the stored header list. performChecked runs the
 * transfer, records the CURLcode in the settings registry and demands a 2xx status. Timeouts,
 * proxy, response limit and the last code live in TransferSettings kept beside the object by
 * address, not in members. sc_get and the string sc_post free the header list when done. File
 * downloads resume from the file's end and use a separate size query for the total.
 */
#include "host/http/TorvianHttp.h"

#include "host/http/CurlSetup.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>
#include <string>

using kovara::http::TransferSettings;

// The class layout is fixed, so each atomic member must keep exactly the size of its plain type.
static_assert(sizeof(std::atomic<std::int64_t>) == sizeof(std::int64_t), "counters must stay 64-bit words");
static_assert(sizeof(std::atomic<double>) == sizeof(double), "speed must stay a double");
static_assert(sizeof(std::atomic<int>) == sizeof(int), "progress must stay a 32-bit word");
static_assert(sizeof(std::atomic<bool>) == sizeof(bool), "cancel flag must stay a bool");

namespace {

// Answer files of sc_post: every byte the server sends goes to the file.
size_t writeToStream(void* pData, size_t iSize, size_t iCount, void* pUser)
{
    // libcurl passes iSize as 1, so items written times iSize is the byte count. A short write
    // returns less, and libcurl then ends the transfer with a write error.
    return std::fwrite(pData, iSize, iCount, static_cast<std::FILE*>(pUser)) * iSize;
}

bool isSuccessStatus(long iStatus)
{
    // Only 2xx counts, so a 206 reply to a ranged download succeeds while a 304 or any 4xx fails.
    return iStatus >= 200 && iStatus <= 299;
}

// A null body would make libcurl read the request body from stdin.
const char* bodyOrEmpty(const char* pszBody)
{
    return pszBody ? pszBody : "";
}

const char* textOrEmpty(const char* pszText)
{
    return pszText ? pszText : "";
}

// A response read into a string, up to a limit: a reply of gigabytes (or a small one
// that gzip inflates to that) ends the transfer instead of the process.
struct BoundedString
{
    // The caller's string, filled in place.
    std::string* pText = nullptr;
    // The total byte cap; it is always above 0, since sc_get takes this path only for a positive
    // limit.
    std::int64_t iLimit = 0;
    // The handle asked for the announced length on the first chunk.
    CURL* pCurl = nullptr;
};

size_t writeBounded(void* pData, size_t iSize, size_t iCount, void* pUser)
{
    auto* pSink = static_cast<BoundedString*>(pUser);
    const size_t iBytes = iSize * iCount;
    // Returning 0 instead of iBytes makes libcurl stop with a write error. Example: with a limit
    // of 1000 and 900 bytes held, a 200-byte chunk gives 1100 > 1000, so the transfer ends.
    if (std::int64_t(pSink->pText->size() + iBytes) > pSink->iLimit)
        return 0;
    // Room for the announced length at once: growing by doubling would hold up to
    // twice the reply for a moment.
    if (pSink->pText->empty()) {
        curl_off_t iLength = -1;
        // Only on the first chunk, and only for a length that is known, positive and within the
        // limit; otherwise the string grows as chunks arrive.
        if (curl_easy_getinfo(pSink->pCurl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &iLength) == CURLE_OK
            && iLength > 0 && iLength <= pSink->iLimit)
            pSink->pText->reserve(size_t(iLength));
    }
    pSink->pText->append(static_cast<const char*>(pData), iBytes);
    return iBytes;
}

void rememberCode(const void* pOwner, CURLcode code)
{
    // The whole settings are read and written back because the last code lives in the registry,
    // not in a member.
    TransferSettings settings = kovara::http::settingsOf(pOwner);
    settings.lastCode = code;
    kovara::http::rememberSettings(pOwner, settings);
}

}  // namespace

CTorvianHttp::CTorvianHttp()
    : totalSize(0)
    , receivedSize(0)
    , startPosition(0)
    , lastSampleSize(0)
    , cancelFlag(false)
    , lastSpeed(0.0)
    , uploadProgress(0)
    , tickCount(0)
    , curl(nullptr)
    , headerList(nullptr)
    , exCookies(new std::map<std::string, std::string>)
    , downloadFile(nullptr)
    , getCallback(nullptr)
    , getCallbackData(nullptr)
    , continuePosition(0)
{
    curl = kovara::http::createEasyHandle();
    if (!curl) {
        // The platform layer ends the line.
        kovara::platform::debuggerOutput("CTorvianHttp:curl_easy_init Failed...");
        // A failed handle leaves curl null, so requests return 0 or CURLE_FAILED_INIT, and the
        // constructor registers no settings.
        return;
    }
    kovara::http::applyCommonOptions(curl);
    // libcurl announces gzip and inflates the reply, so every sink receives decoded bytes.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
    // The command line's receive buffer: with libcurl's 16 KiB default, downloads into
    // a file reach only about 60 % of its throughput on a fast link.
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 102400L);
    const TransferSettings defaults;
    kovara::http::applyTransferSettings(curl, defaults);
    // The defaults are both applied and remembered, so later setters start from them: a 10 s
    // connect timeout, and an abort when the rate stays below 512 bytes/s for 30 s.
    kovara::http::rememberSettings(this, defaults);
}

CTorvianHttp::~CTorvianHttp()
{
    delete exCookies;
    exCookies = nullptr;
    freeHeaderList();
    if (downloadFile) {
        std::fclose(downloadFile);
        downloadFile = nullptr;
    }
    if (curl) {
        curl_easy_cleanup(curl);  // writes the cookie file, when one is set
        curl = nullptr;
        kovara::http::forgetSettings(this);
    }
}

// --- Request frame ---------------------------------------------------------------

void CTorvianHttp::prepareRequest(const char* pszUrl, bool bWithHeader, WriteCallback pSink, void* pSinkData)
{
    // Nothing of the previous request carries over: method, body, range, form,
    // progress reporting and tracing are reset before this one sets its own.
    // Detaching a form switches libcurl to a form post, so it goes before HTTPGET.
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    // HTTPGET also clears a POST that an earlier request set through CURLOPT_POST or POSTFIELDS.
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    // -1 makes libcurl take the POSTFIELDS length from strlen again, undoing an explicit size such
    // as sc_put's.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, -1L);
    curl_easy_setopt(curl, CURLOPT_RANGE, nullptr);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, nullptr);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    // 0 removes the size cap a bounded sc_get may have set.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(0));

    // With the flag set, the status line and headers reach the same sink as the body.
    curl_easy_setopt(curl, CURLOPT_HEADER, bWithHeader ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_URL, pszUrl);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, pSink);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, pSinkData);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, nullptr);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
    // The list stays owned by the object; libcurl keeps only the pointer, which freeHeaderList
    // clears before freeing.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    _checkExCookies();
}

bool CTorvianHttp::performChecked()
{
    const CURLcode code = curl_easy_perform(curl);
    // Recorded even on failure, so sc_getLastCurlCode reports the transport error.
    rememberCode(this, code);
    if (code != CURLE_OK)
        return false;
    long iStatus = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &iStatus);
    // A transfer that completes with a 404 or 500 still returns false here.
    return isSuccessStatus(iStatus);
}

void CTorvianHttp::freeHeaderList()
{
    // The handle's pointer is cleared before the list is freed; in the destructor curl is still
    // set at this point, because cleanup comes later.
    if (curl)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    // curl_slist_free_all accepts null, so repeated calls do nothing more.
    curl_slist_free_all(headerList);
    headerList = nullptr;
}

// --- Requests --------------------------------------------------------------------

int CTorvianHttp::sc_get(const char* pszUrl, std::string& strResponse, bool bWithHeader)
{
    if (!curl)
        return 0;
    strResponse.clear();
    // The limit is read on each call, so sc_setMaxResponseSize takes effect from the next request.
    const std::int64_t iLimit = kovara::http::settingsOf(this).maxResponseBytes;
    // It lives on the stack for the whole curl_easy_perform, which returns only when the transfer
    // is over.
    BoundedString bounded{&strResponse, iLimit, curl};
    if (iLimit > 0) {
        prepareRequest(pszUrl, bWithHeader, &writeBounded, &bounded);
        // Refused at once when the announced length is already too long.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(iLimit));
    } else {
        // Without a limit the member callback appends with no bound.
        prepareRequest(pszUrl, bWithHeader, &CTorvianHttp::_callBackWriteString, &strResponse);
    }
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
    const bool bOk = performChecked();
    // Headers added with sc_appendHeader applied to this request only.
    freeHeaderList();
    // 1 for a 2xx reply; 0 for a transport error, a non-2xx status or a reply past the limit.
    return bOk ? 1 : 0;
}

int CTorvianHttp::sc_post(const char* pszUrl, const char* pszBody, std::string& strResponse, bool bWithHeader)
{
    if (!curl)
        return 0;
    strResponse.clear();
    prepareRequest(pszUrl, bWithHeader, &CTorvianHttp::_callBackWriteString, &strResponse);
    // A null body is sent as an empty one.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bodyOrEmpty(pszBody));
    // The method string names POST; setting POSTFIELDS is what makes libcurl send a body.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "POST");
    const bool bOk = performChecked();
    freeHeaderList();
    return bOk ? 1 : 0;
}

int CTorvianHttp::sc_delete(const char* pszUrl, const char* pszBody, std::string& strResponse, bool bWithHeader)
{
    if (!curl)
        return 0;
    strResponse.clear();
    prepareRequest(pszUrl, bWithHeader, &CTorvianHttp::_callBackWriteString, &strResponse);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bodyOrEmpty(pszBody));
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
    // Unlike sc_get and the string sc_post, the header list is not freed here, so added headers
    // stay for later requests.
    return performChecked() ? 1 : 0;
}

CURLcode CTorvianHttp::sc_put(const char* pszUrl, const char* pszBody, std::string& strResponse, bool bWithHeader)
{
    if (!curl)
        return CURLE_FAILED_INIT;
    strResponse.clear();
    const char* pszData = bodyOrEmpty(pszBody);
    prepareRequest(pszUrl, bWithHeader, &CTorvianHttp::_callBackWriteString, &strResponse);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, pszData);
    // The explicit size comes from strlen, so the body ends at its first NUL.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(std::strlen(pszData)));
    // No verbose tracing: it would print the request headers, tokens and cookies included.
    const CURLcode code = curl_easy_perform(curl);
    // The method and size are reset after the transfer; prepareRequest would reset them as well.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, -1L);
    // Returns the transport code only: the status is not checked and the code is not recorded for
    // sc_getLastCurlCode.
    return code;
}

CURLcode CTorvianHttp::sc_post(const char* pszUrl, const char* pszBody, const wchar_t* pwszFilePath, bool bWithHeader)
{
    if (!curl)
        return CURLE_FAILED_INIT;
    std::FILE* pAnswer = nullptr;
    // With a path the answer goes to that file, truncated first by "wb"; without one it goes to
    // _callBackNotCase.
    if (pwszFilePath) {
        pAnswer = kovara::platform::openFile(pwszFilePath, "wb");
        if (!pAnswer) {
            kovara::platform::debuggerOutput("CTorvianHttp:Open File Failed...");
            return CURLE_FAILED_INIT;
        }
    }
    if (pAnswer)
        prepareRequest(pszUrl, bWithHeader, &writeToStream, pAnswer);
    else
        prepareRequest(pszUrl, bWithHeader, &CTorvianHttp::_callBackNotCase, nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bodyOrEmpty(pszBody));
    // POST is set with no method string, relying on prepareRequest having cleared any earlier
    // custom method.
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    CURLcode code = curl_easy_perform(curl);
    // The last bytes reach the disk only when the file is closed.
    if (pAnswer && std::fclose(pAnswer) != 0 && code == CURLE_OK)
        code = CURLE_WRITE_ERROR;
    // The HTTP status is not checked; only transport and file-close errors count.
    return code;
}

int CTorvianHttp::sc_post(const char* pszUrl, const char* pszFilePartName, const char* pszFilePath,
                          std::string& strResponse, const char* pszAccount, const char* pszTitle,
                          const char* pszDetail, const char* pszContact, bool bWithHeader)
{
    if (!curl)
        return 0;
    strResponse.clear();
    // Reset so that progress read during this upload starts from zero.
    uploadProgress = 0;

    curl_mime* pForm = curl_mime_init(curl);
    // A null value is sent as an empty part, so all four fields are present in every form.
    const std::pair<const char*, const char*> fields[] = {
        {"account", pszAccount}, {"title", pszTitle}, {"detail", pszDetail}, {"contact", pszContact}};
    for (const auto& field : fields) {
        curl_mimepart* pPart = curl_mime_addpart(pForm);
        curl_mime_name(pPart, field.first);
        curl_mime_data(pPart, textOrEmpty(field.second), CURL_ZERO_TERMINATED);
    }
    // The file part is added only for a non-empty path.
    if (pszFilePath && *pszFilePath) {
        // libcurl reads the file during the transfer and names the part after its base name.
        curl_mimepart* pPart = curl_mime_addpart(pForm);
        curl_mime_name(pPart, textOrEmpty(pszFilePartName));
        curl_mime_filedata(pPart, pszFilePath);
    }

    prepareRequest(pszUrl, bWithHeader, &CTorvianHttp::_callBackPostFile, &strResponse);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, pForm);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CTorvianHttp::_callBackUploadXferInfo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    const bool bOk = performChecked();
    // The form is detached before curl_mime_free so the handle does not keep a pointer to freed
    // memory; the header list is left in place.
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    curl_mime_free(pForm);
    return bOk ? 1 : 0;
}

CURLcode CTorvianHttp::sc_get(const char* pszUrl, const wchar_t* pwszFilePath, bool bWithHeader)
{
    if (!curl)
        return CURLE_FAILED_INIT;
    // Without a file the start comes from sc_setContinueDownloadPosition; with one, the file's
    // current length replaces it.
    std::int64_t iStart = continuePosition;
    if (pwszFilePath) {
        // "ab+" keeps what is already there, so a partial download continues.
        downloadFile = kovara::platform::openFile(pwszFilePath, "ab+");
        if (!downloadFile)
            return CURLE_FAILED_INIT;
        // 64-bit position: files beyond 2 GiB resume at the right offset.
#if defined(_WIN32)
        _fseeki64(downloadFile, 0, SEEK_END);
        iStart = _ftelli64(downloadFile);
#else
        fseeko(downloadFile, 0, SEEK_END);
        iStart = std::int64_t(ftello(downloadFile));
#endif
    }

    // The file sink takes precedence, then the caller's callback from sc_setGetCallback; otherwise
    // _callBackNotCase receives the data.
    if (downloadFile)
        prepareRequest(pszUrl, bWithHeader, &CTorvianHttp::_callBackWriteFile, this);
    else if (getCallback)
        prepareRequest(pszUrl, bWithHeader, &CTorvianHttp::_callBackWriteCaller, this);
    else
        prepareRequest(pszUrl, bWithHeader, &CTorvianHttp::_callBackNotCase, nullptr);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
    // Response headers are watched only when a file or a caller receives the data.
    if (downloadFile || getCallback) {
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CTorvianHttp::_callBackHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    }

    // The progress counters start at the resume point, so received bytes include what the file
    // already held.
    lastSampleSize = iStart;
    receivedSize = iStart;
    startPosition = iStart;
    tickCount = 0;
    // A separate handle runs the query, and -1 comes back when the size is unknown.
    totalSize = GetDownloadFileSize(pszUrl);

    // Example: a start of 1000 and a total of 5000 give "1000-4999"; an unknown total gives the
    // open range "1000-".
    std::string strRange = std::to_string(iStart) + "-";
    if (totalSize > 0)
        strRange += std::to_string(totalSize - 1);
    curl_easy_setopt(curl, CURLOPT_RANGE, strRange.c_str());

    CURLcode code = curl_easy_perform(curl);
    rememberCode(this, code);
    // A file that is already complete makes the server refuse the range; that is success.
    const bool bAlreadyComplete = iStart == totalSize && iStart > 0;
    // When the file already holds the whole size (for example 5000 of 5000, range "5000-4999"),
    // the server's refusal is not held against the call; an empty file never counts as complete.
    if (code == CURLE_OK && !bAlreadyComplete) {
        long iStatus = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &iStatus);
        // Any non-2xx status becomes CURLE_FAILED_INIT rather than an HTTP-specific code.
        if (!isSuccessStatus(iStatus))
            code = CURLE_FAILED_INIT;
    }
    // The range is cleared so the next request is not partial.
    curl_easy_setopt(curl, CURLOPT_RANGE, nullptr);
    freeHeaderList();
    if (downloadFile) {
        // A failed final flush (disk full, size limit) leaves the file short.
        if (std::fclose(downloadFile) != 0 && code == CURLE_OK)
            code = CURLE_WRITE_ERROR;
        downloadFile = nullptr;
    }
    return code;
}

// --- Settings --------------------------------------------------------------------

void CTorvianHttp::sc_appendHeader(const char* pszHeader)
{
    // A null header is ignored; each call adds one line to the list sent with later requests.
    if (pszHeader)
        headerList = curl_slist_append(headerList, pszHeader);
}

void CTorvianHttp::sc_cleanHeader()
{
    freeHeaderList();
}

void CTorvianHttp::sc_setTimeOut(int iConnectTimeoutMs, int iLowSpeedLimit, int iLowSpeedTime)
{
    if (!curl)
        return;
    // Starting from the stored copy keeps the other settings, such as the proxy and the response
    // limit.
    TransferSettings settings = kovara::http::settingsOf(this);
    settings.connectTimeoutMs = iConnectTimeoutMs;
    settings.lowSpeedLimit = iLowSpeedLimit;
    settings.lowSpeedTime = iLowSpeedTime;
    kovara::http::rememberSettings(this, settings);
    // Applied at once; GetDownloadFileSize copies the same settings onto its own handle.
    kovara::http::applyTransferSettings(curl, settings);
}

void CTorvianHttp::sc_setProxy(const char* pszProxy, const char* pszPassword, curl_proxytype proxyType)
{
    if (!curl)
        return;
    TransferSettings settings = kovara::http::settingsOf(this);
    // Once set, hasProxy stays true; a later call replaces the address, type and password.
    settings.hasProxy = true;
    settings.proxy = textOrEmpty(pszProxy);
    settings.proxyType = proxyType;
    // A null password (none) is kept apart from an empty one.
    settings.hasProxyPassword = pszPassword != nullptr;
    settings.proxyPassword = textOrEmpty(pszPassword);
    kovara::http::rememberSettings(this, settings);
    kovara::http::applyTransferSettings(curl, settings);
}

void CTorvianHttp::sc_setGetCallback(WriteCallback pCallback, void* pUserData)
{
    getCallback = pCallback;
    getCallbackData = pUserData;
}

void CTorvianHttp::sc_setContinueDownloadPosition(std::int64_t iPosition)
{
    continuePosition = iPosition;
}

void CTorvianHttp::sc_setMaxResponseSize(std::int64_t iBytes)
{
    TransferSettings settings = kovara::http::settingsOf(this);
    // Zero or a negative value means no limit and is stored as 0.
    settings.maxResponseBytes = iBytes > 0 ? iBytes : 0;
    kovara::http::rememberSettings(this, settings);
}

CURLcode CTorvianHttp::sc_getLastCurlCode()
{
    // Without a handle no transfer was ever run, so the init failure is reported.
    return curl ? kovara::http::settingsOf(this).lastCode : CURLE_FAILED_INIT;
}

long CTorvianHttp::sc_getResponseCode()
{
    long iStatus = 0;
    if (curl)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &iStatus);
    return iStatus;
}

std::int64_t CTorvianHttp::sc_getRetryAfter()
{
    curl_off_t iSeconds = 0;
    if (!curl || curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &iSeconds) != CURLE_OK)
        return -1;
    // -1 when there is no handle, the query fails, or the last reply had no positive Retry-After;
    // otherwise the delay in seconds.
    return iSeconds > 0 ? std::int64_t(iSeconds) : -1;
}

// --- Progress and control ----------------------------------------------------------

std::int64_t CTorvianHttp::GetDownloadFileSize(const char* pszUrl)
{
    if (!pszUrl)
        return -1;
    // A fresh handle, cleaned up before returning, so the main handle's options and sink are left
    // alone.
    CURL* pQuery = kovara::http::createEasyHandle();
    if (!pQuery)
        return -1;
    // The object's timeouts and proxy, so a dead server cannot block the query for
    // longer than the download itself; not its headers or cookies.
    kovara::http::applyCommonOptions(pQuery);
    kovara::http::applyTransferSettings(pQuery, kovara::http::settingsOf(this));
    curl_easy_setopt(pQuery, CURLOPT_URL, pszUrl);
    curl_easy_setopt(pQuery, CURLOPT_CUSTOMREQUEST, "GET");
    // NOBODY keeps the body from being transferred, while the method line still reads GET.
    curl_easy_setopt(pQuery, CURLOPT_NOBODY, 1L);

    std::int64_t iSize = -1;
    if (curl_easy_perform(pQuery) == CURLE_OK) {
        long iStatus = 0;
        curl_easy_getinfo(pQuery, CURLINFO_RESPONSE_CODE, &iStatus);
        curl_off_t iLength = -1;
        // A missing Content-Length reads as -1, and a non-2xx reply or a failed transfer leaves
        // iSize at -1 as well.
        if (isSuccessStatus(iStatus) && curl_easy_getinfo(pQuery, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &iLength) == CURLE_OK)
            iSize = iLength >= 0 ? std::int64_t(iLength) : -1;
    }
    curl_easy_cleanup(pQuery);
    return iSize;
}
