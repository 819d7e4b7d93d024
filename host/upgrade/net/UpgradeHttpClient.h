#pragma once

#include "host/upgrade/net/UpgradeTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class CTorvianHttp;

namespace kovara::upgrade {

// Results of CUpgradeHttpClient's requests.
constexpr int kRequestDone = 0;
constexpr int kRequestFailed = 1;
// Results of CUpgradeHttpClient::download.
constexpr int kDownloadDone = 0;
constexpr int kDownloadFailed = 1;
constexpr int kDownloadRefusedBySink = 2;  // the write function took less than it was given

// Answers that ask the client to come back later, with Retry-After.
constexpr long kHttpTooManyRequests = 429;
constexpr long kHttpServiceUnavailable = 503;
inline bool isBusyStatus(long status)
{
    return status == kHttpTooManyRequests || status == kHttpServiceUnavailable;
}
// 2xx: the request was taken.
inline bool isSuccessStatus(long status)
{
    return status >= 200 && status <= 299;
}
// 5xx: the server (or one in front of it) failed; another may answer.
inline bool isServerErrorStatus(long status)
{
    return status >= 500;
}

// The engine's owner of one CTorvianHttp, for one query or one package: it sets
// the request headers, converts texts to UTF-8 and logs failed transfers.
class CUpgradeHttpClient
{
public:
    CUpgradeHttpClient();
    ~CUpgradeHttpClient();
    CUpgradeHttpClient(const CUpgradeHttpClient&) = delete;
    CUpgradeHttpClient& operator=(const CUpgradeHttpClient&) = delete;

    void initData();
    void setTimeOut(int connectTimeoutMs, int lowSpeedLimit, int lowSpeedTime);
    QString response() const;
    // The body of the last successful request that keeps its body, as it came.
    QByteArray responseBytes() const;

    // Bodies read into memory stop at this many bytes (after decoding); a longer one
    // fails the request. 0: no limit.
    void setMaxResponseSize(qint64 bytes);

    // How the last request ended: the HTTP status (0 when no answer came), whether the
    // body was refused for its size, and the seconds a 429 or 503 asked to wait (-1: none).
    long lastStatus() const;
    bool lastBodyTooLarge() const;
    qint64 lastRetryAfter() const;
    // How the last failed request ended, in a few English words for the log: the HTTP
    // status, or libcurl's description of its code. Empty after a success.
    QString lastFailureText() const;

    // kRequestDone or kRequestFailed; the body becomes response() (except for getDiscard).
    int get(const QString& url, const QStringList& extraHeaders);
    int getDiscard(const QString& url);
    int postJson(const QString& url, const QString& body);
    int deleteJson(const QString& url, const QString& body);
    int postFile(const QString& url, const QString& account, const QString& title, const QString& detail,
                 const QString& contact, const QString& filePath);

    // kDownloadDone, kDownloadRefusedBySink, or kDownloadFailed for any other failure
    // (also, without a transfer, for a sink without write function or context).
    int download(const QString& url, const DownloadSink& sink);

private:
    void setHeaders(const QStringList& lines);
    int judge(int callResult, const std::string& body, const QString& url, bool keepBody);

    void logStatus(const QString& url, bool bodyInMemory) const;

    std::unique_ptr<CTorvianHttp> http;
    QByteArray m_response;
    qint64 m_maxResponse = 0;
};

}  // namespace kovara::upgrade
