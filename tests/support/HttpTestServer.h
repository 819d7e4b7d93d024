#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kovara::test {

// One request as the server saw it.
struct RecordedRequest
{
    struct Part
    {
        std::string name;
        std::string fileName;
        std::string content;
    };

    std::string method;
    std::string path;
    std::multimap<std::string, std::string> headers;  // names as sent
    std::string body;
    std::vector<Part> parts;  // multipart/form-data parts, in the order sent

    std::string header(const std::string& name) const;  // first value, case-insensitive; empty if absent
    bool hasHeader(const std::string& name) const;
};

// How a resource below /files/ is served.
struct ResourceOptions
{
    bool honourRanges = true;     // 206 for a Range request, 416 when it cannot be satisfied
    bool sendLength = true;       // false: chunked, no Content-Length
    size_t chunkBytes = 64 * 1024;
    int chunkDelayMs = 0;         // pause after each chunk, for slow transfers
    std::int64_t dropAt = -1;     // close the connection once this resource offset is reached
    std::int64_t sizeOnFirstRequest = -1;  // the first request sees only this many bytes (it grows later)
    std::int64_t pauseAt = -1;    // stop sending at this offset until resumePausedTransfers()
};

// An HTTP or HTTPS server on 127.0.0.1 (never any other address) at a free port,
// serving on its own threads until stopped or destroyed. Routes:
//   /files/<name>           a resource added with addResource/addPatternResource
//   /status/<code>          answers <code> with the body "status <code>"
//   /echo                   any method; the body lists the method, the request headers and the body
//   /upload                 POST multipart/form-data; records the parts, answers "ok"
//   /stall                  accepts the request and says nothing for 20 s (or until the server stops),
//                           then answers "late"
//   /cookie/set?name=&value=&domain=   sets a cookie (Max-Age one hour)
//   /redirect?to=<url>      302 to <url>
class HttpTestServer
{
public:
    HttpTestServer();                                            // plain HTTP
    HttpTestServer(const QString& certFile, const QString& keyFile);  // HTTPS
    ~HttpTestServer();

    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool start();
    void stop();
    int port() const;
    std::string url(const std::string& path) const;  // "http(s)://127.0.0.1:<port>" + path

    void addResource(const std::string& name, const std::string& content,
                     const ResourceOptions& options = ResourceOptions());
    // A resource of any size whose byte at offset i is patternByte(i); nothing is held in memory.
    void addPatternResource(const std::string& name, std::int64_t size,
                            const ResourceOptions& options = ResourceOptions());
    static char patternByte(std::int64_t offset);
    static std::string patternBytes(std::int64_t offset, std::int64_t length);

    // Lets transfers held at ResourceOptions::pauseAt go on; later ones no longer pause.
    void resumePausedTransfers();

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A throw-away certificate authority made at test time, and server certificates it issues.
class TestCertificateAuthority
{
public:
    // Writes the CA certificate to caFile.
    TestCertificateAuthority(const QString& caFile, const QString& commonName);
    ~TestCertificateAuthority();

    bool isValid() const;
    QString caFile() const;

    // subjectAltName in OpenSSL's form, e.g. "IP:127.0.0.1" or "DNS:other.invalid".
    bool issueServerCertificate(const std::string& subjectAltName, const QString& certFile,
                                const QString& keyFile) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kovara::test
