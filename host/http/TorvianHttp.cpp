#include "host/http/TorvianHttp.h"

#include "host/http/CurlSetup.h"
#include "platform/platform.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using kovara::http::TransferSettings;

static_assert(sizeof(std::atomic<std::int64_t>) == sizeof(std::int64_t), "counters must stay 64-bit words");
static_assert(sizeof(std::atomic<double>) == sizeof(double), "speed must stay a double");
static_assert(sizeof(std::atomic<int>) == sizeof(int), "progress must stay a 32-bit word");
static_assert(sizeof(std::atomic<bool>) == sizeof(bool), "cancel flag must stay a bool");

namespace {

// Answer files of sc_post: every byte the server sends goes to the file.
size_t writeToStream(void* pData, size_t iSize, size_t iCount, void* pUser)
{
    return std::fwrite(pData, iSize, iCount, static_cast<std::FILE*>(pUser)) * iSize;
}

bool isSuccessStatus(long iStatus)
{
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
        return;
    }
    kovara::http::applyCommonOptions(curl);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
    // The command line's receive buffer: with libcurl's 16 KiB default, downloads into
    // a file reach only about 60 % of its throughput on a fast link.
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 102400L);
    const TransferSettings defaults;
    kovara::http::applyTransferSettings(curl, defaults);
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
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, -1L);
    curl_easy_setopt(curl, CURLOPT_RANGE, nullptr);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, nullptr);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);

    curl_easy_setopt(curl, CURLOPT_HEADER, bWithHeader ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_URL, pszUrl);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, pSink);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, pSinkData);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, nullptr);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    _checkExCookies();
}

bool CTorvianHttp::performChecked()
{
    if (curl_easy_perform(curl) != CURLE_OK)
        return false;
    long iStatus = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &iStatus);
    return isSuccessStatus(iStatus);
}

void CTorvianHttp::freeHeaderList()
{
    if (curl)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headerList);
    headerList = nullptr;
}

// --- Requests --------------------------------------------------------------------

int CTorvianHttp::sc_get(const char* pszUrl, std::string& strResponse, bool bWithHeader)
{
    if (!curl)
        return 0;
    strResponse.clear();
    prepareRequest(pszUrl, bWithHeader, &CTorvianHttp::_callBackWriteString, &strResponse);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
    const bool bOk = performChecked();
    freeHeaderList();
    return bOk ? 1 : 0;
}

int CTorvianHttp::sc_post(const char* pszUrl, const char* pszBody, std::string& strResponse, bool bWithHeader)
{
    if (!curl)
        return 0;
    strResponse.clear();
    prepareRequest(pszUrl, bWithHeader, &CTorvianHttp::_callBackWriteString, &strResponse);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bodyOrEmpty(pszBody));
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
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(std::strlen(pszData)));
    // No verbose tracing: it would print the request headers, tokens and cookies included.
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, -1L);
    return code;
}

CURLcode CTorvianHttp::sc_post(const char* pszUrl, const char* pszBody, const wchar_t* pwszFilePath, bool bWithHeader)
{
    if (!curl)
        return CURLE_FAILED_INIT;
    std::FILE* pAnswer = nullptr;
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
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    const CURLcode code = curl_easy_perform(curl);
    if (pAnswer)
        std::fclose(pAnswer);
    return code;
}

int CTorvianHttp::sc_post(const char* pszUrl, const char* pszFilePartName, const char* pszFilePath,
                          std::string& strResponse, const char* pszAccount, const char* pszTitle,
                          const char* pszDetail, const char* pszContact, bool bWithHeader)
{
    if (!curl)
        return 0;
    strResponse.clear();
    uploadProgress = 0;

    curl_mime* pForm = curl_mime_init(curl);
    const std::pair<const char*, const char*> fields[] = {
        {"account", pszAccount}, {"title", pszTitle}, {"detail", pszDetail}, {"contact", pszContact}};
    for (const auto& field : fields) {
        curl_mimepart* pPart = curl_mime_addpart(pForm);
        curl_mime_name(pPart, field.first);
        curl_mime_data(pPart, textOrEmpty(field.second), CURL_ZERO_TERMINATED);
    }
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
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    curl_mime_free(pForm);
    return bOk ? 1 : 0;
}

CURLcode CTorvianHttp::sc_get(const char* pszUrl, const wchar_t* pwszFilePath, bool bWithHeader)
{
    if (!curl)
        return CURLE_FAILED_INIT;
    std::int64_t iStart = continuePosition;
    if (pwszFilePath) {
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

    if (downloadFile)
        prepareRequest(pszUrl, bWithHeader, &CTorvianHttp::_callBackWriteFile, this);
    else if (getCallback)
        prepareRequest(pszUrl, bWithHeader, &CTorvianHttp::_callBackWriteCaller, this);
    else
        prepareRequest(pszUrl, bWithHeader, &CTorvianHttp::_callBackNotCase, nullptr);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
    if (downloadFile || getCallback) {
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CTorvianHttp::_callBackHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    }

    lastSampleSize = iStart;
    receivedSize = iStart;
    startPosition = iStart;
    tickCount = 0;
    totalSize = GetDownloadFileSize(pszUrl);

    std::string strRange = std::to_string(iStart) + "-";
    if (totalSize > 0)
        strRange += std::to_string(totalSize - 1);
    curl_easy_setopt(curl, CURLOPT_RANGE, strRange.c_str());

    CURLcode code = curl_easy_perform(curl);
    // A file that is already complete makes the server refuse the range; that is success.
    const bool bAlreadyComplete = iStart == totalSize && iStart > 0;
    if (code == CURLE_OK && !bAlreadyComplete) {
        long iStatus = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &iStatus);
        if (!isSuccessStatus(iStatus))
            code = CURLE_FAILED_INIT;
    }
    curl_easy_setopt(curl, CURLOPT_RANGE, nullptr);
    freeHeaderList();
    if (downloadFile) {
        std::fclose(downloadFile);
        downloadFile = nullptr;
    }
    return code;
}

// --- Settings --------------------------------------------------------------------

void CTorvianHttp::sc_appendHeader(const char* pszHeader)
{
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
    TransferSettings settings = kovara::http::settingsOf(this);
    settings.connectTimeoutMs = iConnectTimeoutMs;
    settings.lowSpeedLimit = iLowSpeedLimit;
    settings.lowSpeedTime = iLowSpeedTime;
    kovara::http::rememberSettings(this, settings);
    kovara::http::applyTransferSettings(curl, settings);
}

void CTorvianHttp::sc_setProxy(const char* pszProxy, const char* pszPassword, curl_proxytype proxyType)
{
    if (!curl)
        return;
    TransferSettings settings = kovara::http::settingsOf(this);
    settings.hasProxy = true;
    settings.proxy = textOrEmpty(pszProxy);
    settings.proxyType = proxyType;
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

// --- Progress and control ----------------------------------------------------------

std::int64_t CTorvianHttp::GetDownloadFileSize(const char* pszUrl)
{
    if (!pszUrl)
        return -1;
    CURL* pQuery = kovara::http::createEasyHandle();
    if (!pQuery)
        return -1;
    // The object's timeouts and proxy, so a dead server cannot block the query for
    // longer than the download itself; not its headers or cookies.
    kovara::http::applyCommonOptions(pQuery);
    kovara::http::applyTransferSettings(pQuery, kovara::http::settingsOf(this));
    curl_easy_setopt(pQuery, CURLOPT_URL, pszUrl);
    curl_easy_setopt(pQuery, CURLOPT_CUSTOMREQUEST, "GET");
    curl_easy_setopt(pQuery, CURLOPT_NOBODY, 1L);

    std::int64_t iSize = -1;
    if (curl_easy_perform(pQuery) == CURLE_OK) {
        long iStatus = 0;
        curl_easy_getinfo(pQuery, CURLINFO_RESPONSE_CODE, &iStatus);
        curl_off_t iLength = -1;
        if (isSuccessStatus(iStatus) && curl_easy_getinfo(pQuery, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &iLength) == CURLE_OK)
            iSize = iLength >= 0 ? std::int64_t(iLength) : -1;
    }
    curl_easy_cleanup(pQuery);
    return iSize;
}

int CTorvianHttp::GetCurrentProcess()
{
    const std::int64_t iTotal = totalSize;
    if (iTotal <= 0)
        return 0;
    return int(double(receivedSize) / double(iTotal) * 100.0);
}

double CTorvianHttp::GetCurrentSpeed()
{
    const std::int64_t iReceived = receivedSize;
    const std::int64_t iDelta = iReceived - lastSampleSize.exchange(iReceived);
    return iDelta > 0 ? double(iDelta) / 1024.0 * 2.0 : 0.0;
}

double CTorvianHttp::GetAverageSpeed()
{
    const std::int64_t iDone = receivedSize - startPosition;
    const int iTicks = tickCount;
    if (iDone <= 0 || iTicks == 0)
        return 0.0;
    const double dSpeed = double(iDone) / 1024.0 / iTicks * 2.0;
    return std::trunc(dSpeed * 100.0) / 100.0;
}

int CTorvianHttp::GetUploadProgress()
{
    return uploadProgress;
}

void CTorvianHttp::Task_OnTimer()
{
    ++tickCount;
    const std::int64_t iReceived = receivedSize;
    const std::int64_t iDelta = iReceived - lastSampleSize.exchange(iReceived);
    lastSpeed = iDelta > 0 ? double(iDelta) / 1024.0 * 2.0 : 0.0;
}

void CTorvianHttp::CancelDownload()
{
    cancelFlag = true;
}

void CTorvianHttp::InitData()
{
    totalSize = 0;
    receivedSize = 0;
    lastSampleSize = 0;
    lastSpeed = 0.0;
    tickCount = 0;
    cancelFlag = false;
}

// --- Callbacks -----------------------------------------------------------------------

size_t CTorvianHttp::_callBackWriteString(void* pData, size_t iSize, size_t iCount, void* pUser)
{
    const size_t iBytes = iSize * iCount;
    if (pUser)
        static_cast<std::string*>(pUser)->append(static_cast<const char*>(pData), iBytes);
    return iBytes;
}

size_t CTorvianHttp::_callBackPostFile(void* pData, size_t iSize, size_t iCount, void* pUser)
{
    return _callBackWriteString(pData, iSize, iCount, pUser);
}

namespace {

// The part of a chunk at stream positions [iPosition, iPosition + iBytes) that
// belongs in the download: at or after the resume point (a server that ignores
// the range starts again at 0) and, when the total is known, before the total.
struct DownloadWindow
{
    size_t iSkip = 0;   // leading bytes already present
    size_t iWrite = 0;  // bytes to deliver after them
    std::int64_t iNextPosition = 0;
};

DownloadWindow downloadWindow(std::int64_t iPosition, size_t iBytes, std::int64_t iStart, std::int64_t iTotal)
{
    DownloadWindow window;
    const std::int64_t iChunkEnd = iPosition + std::int64_t(iBytes);
    const std::int64_t iLow = std::max(iPosition, iStart);
    const std::int64_t iHigh = iTotal == -1 ? iChunkEnd : std::min(iChunkEnd, iTotal);
    window.iNextPosition = iTotal == -1 ? iChunkEnd : std::max(iPosition, std::min(iChunkEnd, iTotal));
    if (iHigh > iLow) {
        window.iSkip = size_t(iLow - iPosition);
        window.iWrite = size_t(iHigh - iLow);
    }
    return window;
}

}  // namespace

size_t CTorvianHttp::_callBackWriteFile(void* pData, size_t iSize, size_t iCount, void* pUser)
{
    auto* pThis = static_cast<CTorvianHttp*>(pUser);
    if (pThis->cancelFlag)
        return 0;
    if (!pThis->downloadFile)
        return size_t(-1);
    const size_t iBytes = iSize * iCount;
    const DownloadWindow window = downloadWindow(pThis->receivedSize, iBytes, pThis->startPosition, pThis->totalSize);
    if (window.iWrite > 0) {
        // A short write (disk full) must fail the download, not report success.
        const char* pFirst = static_cast<const char*>(pData) + window.iSkip;
        if (std::fwrite(pFirst, 1, window.iWrite, pThis->downloadFile) != window.iWrite)
            return 0;
    }
    pThis->receivedSize = window.iNextPosition;
    return iBytes == 0 ? 1 : iBytes;
}

size_t CTorvianHttp::_callBackWriteCaller(void* pData, size_t iSize, size_t iCount, void* pUser)
{
    // The caller's sink, with the same cancel, resume and progress rules as a file.
    auto* pThis = static_cast<CTorvianHttp*>(pUser);
    if (pThis->cancelFlag)
        return 0;
    const size_t iBytes = iSize * iCount;
    const DownloadWindow window = downloadWindow(pThis->receivedSize, iBytes, pThis->startPosition, -1);
    if (window.iWrite > 0) {
        char* pFirst = static_cast<char*>(pData) + window.iSkip;
        if (pThis->getCallback(pFirst, 1, window.iWrite, pThis->getCallbackData) != window.iWrite)
            return 0;
    }
    pThis->receivedSize = window.iNextPosition;
    return iBytes;
}

size_t CTorvianHttp::_callBackHeader(char* pData, size_t iSize, size_t iCount, void* pUser)
{
    // The status line tells where the body starts: 206 at the resume point, 200 at 0
    // (the server ignored the range and sends everything).
    auto* pThis = static_cast<CTorvianHttp*>(pUser);
    const size_t iBytes = iSize * iCount;
    const std::string strLine(pData, iBytes);
    if (strLine.compare(0, 5, "HTTP/") == 0) {
        const size_t iSpace = strLine.find(' ');
        const int iStatus = iSpace == std::string::npos ? 0 : std::atoi(strLine.c_str() + iSpace + 1);
        if (iStatus == 200)
            pThis->receivedSize = 0;
        else if (iStatus == 206)
            pThis->receivedSize = pThis->startPosition.load();
    }
    return iBytes;
}

size_t CTorvianHttp::_callBackNotCase(void* /*pData*/, size_t iSize, size_t iCount, void* /*pUser*/)
{
    return iSize * iCount;
}

int CTorvianHttp::_callBackUploadProgress(void* pUser, double /*dDownloadTotal*/, double /*dDownloadNow*/,
                                          double dUploadTotal, double dUploadNow)
{
    if (dUploadTotal > 0) {
        auto* pThis = static_cast<CTorvianHttp*>(pUser);
        pThis->uploadProgress = int(dUploadNow / dUploadTotal * 100.0);
        char szLine[128];
        std::snprintf(szLine, sizeof(szLine), "++=%d", pThis->uploadProgress.load());
        qDebug("%s", szLine);
    }
    return 0;
}

int CTorvianHttp::_callBackUploadXferInfo(void* pUser, curl_off_t iDownloadTotal, curl_off_t iDownloadNow,
                                          curl_off_t iUploadTotal, curl_off_t iUploadNow)
{
    return _callBackUploadProgress(pUser, double(iDownloadTotal), double(iDownloadNow), double(iUploadTotal),
                                   double(iUploadNow));
}

// --- Cookies -------------------------------------------------------------------------

namespace {

// Tab-separated fields of one line of libcurl's cookie list (Netscape layout).
std::vector<std::string> cookieFields(const char* pszLine)
{
    std::vector<std::string> fields;
    std::string field;
    for (const char* p = pszLine; *p; ++p) {
        if (*p == '\t') {
            fields.push_back(field);
            field.clear();
        } else {
            field.push_back(*p);
        }
    }
    fields.push_back(field);
    return fields;
}

}  // namespace

std::string CTorvianHttp::sc_getCookie()
{
    std::string strLine;
    if (!curl)
        return strLine;
    curl_slist* pCookies = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_COOKIELIST, &pCookies) != CURLE_OK)
        return strLine;
    for (const curl_slist* p = pCookies; p; p = p->next)
        strLine = p->data;
    curl_slist_free_all(pCookies);
    return strLine;
}

std::string CTorvianHttp::sc_getCookie(const std::string& strName)
{
    std::string strValue;
    if (!curl)
        return strValue;
    curl_slist* pCookies = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_COOKIELIST, &pCookies) != CURLE_OK)
        return strValue;
    // Compare the name field itself: a plain search would match names inside
    // domains, paths or values of other cookies.
    constexpr size_t kNameField = 5;
    constexpr size_t kValueField = 6;
    for (const curl_slist* p = pCookies; p; p = p->next) {
        const std::vector<std::string> fields = cookieFields(p->data);
        if (fields.size() > kValueField && fields[kNameField] == strName) {
            strValue = fields[kValueField];
            break;
        }
    }
    curl_slist_free_all(pCookies);
    return strValue;
}

void CTorvianHttp::sc_setCookie(const std::string& strName, const std::string& strValue)
{
    (*exCookies)[strName] = strValue;
}

void CTorvianHttp::sc_cleanExCookie()
{
    exCookies->clear();
}

void CTorvianHttp::_checkExCookies()
{
    if (!curl)
        return;
    std::string strCookies;
    for (const auto& cookie : *exCookies) {
        if (!strCookies.empty())
            strCookies += ";";
        strCookies += cookie.first + "=" + cookie.second;
    }
    // Cleared when the map is empty, so removed cookies are not sent again.
    curl_easy_setopt(curl, CURLOPT_COOKIE, strCookies.empty() ? nullptr : strCookies.c_str());
}

void CTorvianHttp::sc_setCookieFile(const char* pszPath)
{
    if (!curl || !pszPath)
        return;
    cookieFile = pszPath;
    curl_easy_setopt(curl, CURLOPT_COOKIEJAR, cookieFile.c_str());
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, cookieFile.c_str());
}

void CTorvianHttp::sc_delCookieFile()
{
    if (!curl || cookieFile.empty())
        return;
    std::remove(cookieFile.c_str());
}
