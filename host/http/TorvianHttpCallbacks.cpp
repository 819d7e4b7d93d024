// The counters a transfer feeds (progress, speed, cancel) and libcurl's callbacks
// that feed them and collect what the server sends.
#include "host/http/TorvianHttp.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// An error page (404, 5xx, a refused range) is no part of the download: appended to
// a partial file it would pass as data at the next successful resume.
bool isErrorResponse(CURL* pCurl)
{
    long iStatus = 0;
    curl_easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &iStatus);
    return iStatus >= 300;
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
    if (isErrorResponse(pThis->curl))
        return iBytes;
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
    if (isErrorResponse(pThis->curl))
        return iBytes;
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
