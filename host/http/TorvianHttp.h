#pragma once

// HTTP client exported by the host executable. Plugins loaded into KovaraAC include
// this header and resolve the class from the executable; the field order below is
// part of the class's binary shape and must not change.

#include <KovaraAC/KovaraExport.h>

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class KOVARA_EXPORT CTorvianHttp
{
public:
    // libcurl's write-callback shape: data, element size, element count, user pointer.
    using WriteCallback = size_t (*)(void* pData, size_t iSize, size_t iCount, void* pUser);

    CTorvianHttp();
    ~CTorvianHttp();

    // One object owns one libcurl handle; a copy would free it twice.
    CTorvianHttp(const CTorvianHttp&) = delete;
    CTorvianHttp& operator=(const CTorvianHttp&) = delete;

    // Requests. All block the calling thread. With bWithHeader the response header
    // lines precede the body in the same sink.
    CURLcode sc_get(const char* pszUrl, const wchar_t* pwszFilePath, bool bWithHeader = false);
    int sc_get(const char* pszUrl, std::string& strResponse, bool bWithHeader = false);
    CURLcode sc_post(const char* pszUrl, const char* pszBody, const wchar_t* pwszFilePath,
                     bool bWithHeader = false);
    int sc_post(const char* pszUrl, const char* pszFilePartName, const char* pszFilePath,
                std::string& strResponse, const char* pszAccount, const char* pszTitle,
                const char* pszDetail, const char* pszContact, bool bWithHeader = false);
    int sc_post(const char* pszUrl, const char* pszBody, std::string& strResponse,
                bool bWithHeader = false);
    CURLcode sc_put(const char* pszUrl, const char* pszBody, std::string& strResponse,
                    bool bWithHeader = false);
    int sc_delete(const char* pszUrl, const char* pszBody, std::string& strResponse,
                  bool bWithHeader = false);

    // Settings that stay on the handle from request to request.
    void sc_appendHeader(const char* pszHeader);
    void sc_cleanHeader();
    void sc_setTimeOut(int iConnectTimeoutMs, int iLowSpeedLimit, int iLowSpeedTime);
    void sc_setProxy(const char* pszProxy, const char* pszPassword, curl_proxytype proxyType);
    void sc_setGetCallback(WriteCallback pCallback, void* pUserData);
    void sc_setContinueDownloadPosition(std::int64_t iPosition);
    // Most bytes a response read into a string may have (after decoding gzip); a longer
    // one ends the transfer and the request fails. 0, the default, sets no limit.
    void sc_setMaxResponseSize(std::int64_t iBytes);

    // About the last request: libcurl's code, the HTTP status (0 when no response came)
    // and the seconds a 429 or 503 answer asked to wait in "Retry-After" (-1 when none).
    CURLcode sc_getLastCurlCode();
    long sc_getResponseCode();
    std::int64_t sc_getRetryAfter();

    // Progress and control; safe to call from another thread while a download runs.
    std::int64_t GetDownloadFileSize(const char* pszUrl);
    int GetCurrentProcess();
    double GetCurrentSpeed();
    double GetAverageSpeed();
    int GetUploadProgress();
    void Task_OnTimer();
    void CancelDownload();
    void InitData();

    // Cookies.
    std::string sc_getCookie();
    std::string sc_getCookie(const std::string& strName);
    void sc_setCookie(const std::string& strName, const std::string& strValue);
    void sc_cleanExCookie();
    void sc_setCookieFile(const char* pszPath);
    void sc_delCookieFile();

    // Text helpers.
    static std::string sc_base64Encode(const unsigned char* pData, int iLength);
    static std::string sc_base64Decode(const char* pszText, int iLength);
    static bool sc_urlEncodeAnsi(std::string& strText, bool bUpperCase);
    static bool sc_urlEncodeUtf8(std::string& strText, bool bUpperCase);
    static bool sc_urlDecodeAnsi(std::string& strText);
    static bool sc_urlDecodeUtf8(std::string& strText);
    static void sc_ansiToUnicode(const std::string& strAnsi, std::wstring& wstrOut);
    static void sc_ansiToUtf8(std::string& strText);
    static void sc_unicodeToAnsi(const std::wstring& wstrText, std::string& strOut);
    static void sc_unicodeToUtf8(const std::wstring& wstrText, std::string& strOut);
    static void sc_utf8ToAnsi(std::string& strText);
    static void sc_utf8ToUnicode(const std::string& strUtf8, std::wstring& wstrOut);
    static int sc_split(std::string strText, std::string strDelimiter,
                        std::vector<std::string>& vecPieces);
    static int sc_getMidString(std::string strText, std::string& strOut, const char* pszBegin,
                               const char* pszEnd, int iFrom);
    static void sc_replace(std::string& strText, const char* pszSearch, const char* pszReplacement);
    static std::string sc_getTimeStamp(int iOffsetMs);
    static bool sc_readTextFile(const wchar_t* pwszPath, std::string& strText);
    static bool sc_writeLog(const wchar_t* pwszPath, const char* pszText);

private:
    static size_t _callBackWriteString(void* pData, size_t iSize, size_t iCount, void* pUser);
    static size_t _callBackPostFile(void* pData, size_t iSize, size_t iCount, void* pUser);
    static size_t _callBackWriteFile(void* pData, size_t iSize, size_t iCount, void* pUser);
    static size_t _callBackWriteCaller(void* pData, size_t iSize, size_t iCount, void* pUser);
    static size_t _callBackHeader(char* pData, size_t iSize, size_t iCount, void* pUser);
    static size_t _callBackNotCase(void* pData, size_t iSize, size_t iCount, void* pUser);
    static int _callBackUploadProgress(void* pUser, double dDownloadTotal, double dDownloadNow,
                                       double dUploadTotal, double dUploadNow);
    static int _callBackUploadXferInfo(void* pUser, curl_off_t iDownloadTotal, curl_off_t iDownloadNow,
                                       curl_off_t iUploadTotal, curl_off_t iUploadNow);
    static std::string _base64EncodeRaw(const unsigned char* pBegin, const unsigned char* pEnd);
    static std::string _base64DecodeRaw(const char* pBegin, const char* pEnd);
    void _checkExCookies();

    void prepareRequest(const char* pszUrl, bool bWithHeader, WriteCallback pSink, void* pSinkData);
    bool performChecked();
    void freeHeaderList();

    // Counters and the cancel flag are read and written from two threads during a
    // download, so each is a lock-free machine word.
    std::atomic<std::int64_t> totalSize;
    std::atomic<std::int64_t> receivedSize;
    std::atomic<std::int64_t> startPosition;
    std::atomic<std::int64_t> lastSampleSize;
    std::atomic<bool> cancelFlag;
    std::atomic<double> lastSpeed;
    std::atomic<int> uploadProgress;
    std::atomic<int> tickCount;
    CURL* curl;
    std::string cookieFile;
    curl_slist* headerList;
    std::map<std::string, std::string>* exCookies;
    std::FILE* downloadFile;
    WriteCallback getCallback;
    void* getCallbackData;
    std::int64_t continuePosition;
};
