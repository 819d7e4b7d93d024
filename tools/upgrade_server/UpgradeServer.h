#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kovara::tools {

// What the local upgrade server answers and where from.
struct UpgradeServerOptions
{
    std::string prefix = "/api";             // first piece of the query path
    std::string path = "/upgrade/version";   // second piece; also enters the token
    std::string key;                         // the access key the token is made with
    QString packageDir;                      // served below /packages/
    // A feed written by kovara-release: its version.json is the reply, its packages/
    // are served below /packages/ and below the query's own path. Wins over packageDir.
    QString feedDir;
    QString certFile;                        // HTTPS when both are set
    QString keyFile;
    std::string releaseDate = "1";           // of the modules of a generated reply
    std::string moduleVersion = "1.0";       // the version text they show
    // An Ed25519 private key (PEM, as `openssl genpkey -algorithm ed25519` writes it);
    // when set, the generated reply carries a signed release document for every module.
    std::string signingKeyPem;
    std::string channel = "stable";          // of the generated release documents
};

// One package request as the server saw it.
struct PackageRequestRecord
{
    std::string name;
    std::string range;  // the "Range" header, empty when none was sent
};

// One version query as the server saw it.
struct VersionQueryRecord
{
    std::string path;      // the whole request path
    std::string nonce;     // what followed prefix + path + "/"
    std::string token;     // the "token" header as sent
    bool accepted = false; // the token matched
};

// A local upgrade server (cpp-httplib) on 127.0.0.1: it answers the version query
// at prefix + path + "/<nonce>" when the "token" header is the MD5 of path, "/",
// nonce and key, and serves package files of packageDir at /packages/<name>.
// The reply is the one set with setVersionReply, where "${SERVER}" stands for the
// server's own scheme and address, or else one generated from the package folder:
// every file <ID>.<extension> becomes a module with its size and SHA-256, and with a
// signed "Release" document and its "Signature" when the server has a signing key.
class UpgradeServer
{
public:
    explicit UpgradeServer(const UpgradeServerOptions& options);
    ~UpgradeServer();
    UpgradeServer(const UpgradeServer&) = delete;
    UpgradeServer& operator=(const UpgradeServer&) = delete;

    // Listens on 127.0.0.1 at port (0: any free one) on a thread of its own.
    bool start(int port = 0);
    void stop();
    int port() const;
    bool isTls() const;
    std::string address() const;   // "127.0.0.1:<port>", the svrurl of a cluster file
    std::string baseUrl() const;   // scheme + address
    // True when signingKeyPem held an Ed25519 private key.
    bool signs() const;

    void setVersionReply(const std::string& body);
    // Sent as the reply's Content-Encoding (for a reply set already encoded); empty: none.
    void setReplyEncoding(const std::string& encoding);
    // The next `times` version queries are answered 503, with Retry-After when retryAfterSeconds >= 0.
    void answerBusy(int times, int retryAfterSeconds);
    // Package bytes the server has handed to its connections.
    std::int64_t packageBytesSent() const;
    void useGeneratedReply();
    std::string generatedReply() const;

    // Package transfers stop at this offset until releasePackages(); -1 never.
    void holdPackagesAt(std::int64_t offset);
    bool waitUntilHeld(int timeoutMs) const;
    void releasePackages();

    std::vector<VersionQueryRecord> queries() const;
    std::vector<std::string> packageRequests() const;  // names, HEAD requests included
    std::vector<PackageRequestRecord> packageRequestRecords() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kovara::tools
