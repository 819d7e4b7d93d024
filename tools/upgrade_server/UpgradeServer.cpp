#include "tools/upgrade_server/UpgradeServer.h"

#include "host/upgrade/release/ReleaseDocument.h"
#include "tools/release/ReleaseFeed.h"

#include <httplib.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

namespace kovara::tools {

namespace {

// Most bytes one content-provider call reads and writes, however large a length httplib asks for.
constexpr size_t kChunkBytes = 64 * 1024;

// Lowercase hex, as QByteArray::toHex writes it; the client's token header is compared to this
// text exactly, so case matters.
std::string md5Hex(const std::string& text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5).toHex().toStdString();
}

// An unreadable file gives an empty string, which then goes into the module's Sha256 and its
// release document unchanged.
QString sha256Hex(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

struct KeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

// Null for empty text, unparsable PEM, an encrypted key or any key type other than Ed25519. The
// error queue is cleared so that a failed parse leaves no OpenSSL errors behind for later calls
// such as the TLS ones.
KeyPtr readSigningKey(const std::string& pem)
{
    if (pem.empty())
        return nullptr;
    BIO* bio = BIO_new_mem_buf(pem.data(), int(pem.size()));
    if (!bio)
        return nullptr;
    // A callback that returns 0 gives no password, so an encrypted key fails instead of falling
    // back to OpenSSL's default prompt.
    pem_password_cb* noPassword = [](char*, int, int, void*) { return 0; };
    KeyPtr key(PEM_read_bio_PrivateKey(bio, nullptr, noPassword, nullptr));
    BIO_free(bio);
    if (key && EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        key.reset();
    ERR_clear_error();
    return key;
}

// The search resumes after the inserted text, so a replacement that itself contains `from` is not
// expanded again.
void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

// Fields from mutex down are read and written under mutex by handler threads and public methods;
// the ones above are set in the constructor and start().
struct UpgradeServer::Impl
{
    UpgradeServerOptions options;
    KeyPtr signingKey;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = -1;
    bool tls = false;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    // True until setVersionReply; useGeneratedReply sets it back.
    bool generated = true;
    std::string reply;
    // -1 means transfers are never held.
    std::int64_t holdAt = -1;
    std::string replyEncoding;
    // Remaining version queries to answer 503; each accepted query uses one.
    int busyAnswers = 0;
    int busyRetryAfter = -1;
    std::int64_t bytesSent = 0;
    bool held = false;
    bool stopping = false;
    std::vector<VersionQueryRecord> queries;
    std::vector<PackageRequestRecord> packageRequests;

    void answerQuery(const httplib::Request& req, httplib::Response& res);
    void servePackage(const httplib::Request& req, httplib::Response& res);
    std::string currentReply(const std::string& base) const;
    // Blocks a transfer that reached the hold offset until it is released.
    void holdIfAsked(std::int64_t position);
};

// An explicit reply wins, then the feed's reply file, then JSON built from packageDir. An explicit
// reply that is empty counts as none. The reply is copied under the lock and the files are read
// outside it, so hashing large packages does not block other handlers.
std::string UpgradeServer::Impl::currentReply(const std::string& base) const
{
    std::string body;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!generated)
            body = reply;
    }
    if (body.empty() && !options.feedDir.isEmpty()) {
        QFile feed(kovara::tools::feedReplyFile(options.feedDir));
        if (feed.open(QIODevice::ReadOnly))
            body = feed.readAll().toStdString();
    } else if (body.empty()) {
        QJsonArray modules;
        // Sorted by name so the module order is stable. completeBaseName turns "a.b.zip" into ID
        // "a.b".
        const QFileInfoList files = QDir(options.packageDir).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& file : files) {
            const QString url = QString::fromStdString(base) + QStringLiteral("/packages/")
                                + QString::fromLatin1(QUrl::toPercentEncoding(file.fileName()));
            QJsonObject module{
                {QStringLiteral("ID"), file.completeBaseName()},
                {QStringLiteral("OutUrl"), url},
                {QStringLiteral("IconUrl"), QString::fromStdString(base) + QStringLiteral("/icons/module.png")},
                {QStringLiteral("Desc"), QStringLiteral("package ") + file.fileName()},
                {QStringLiteral("ReleaseDate"), QString::fromStdString(options.releaseDate).toLongLong()},
                {QStringLiteral("Size"), QString::number(double(file.size()) / 1048576.0, 'g', 17)},
                {QStringLiteral("Version"), QString::fromStdString(options.moduleVersion)},
                {QStringLiteral("Sha256"), sha256Hex(file.filePath())},
            };
            if (signingKey) {
                kovara::upgrade::ReleaseDocument document;
                document.id = file.completeBaseName();
                document.version = QString::fromStdString(options.moduleVersion);
                document.releaseDate = QString::fromStdString(options.releaseDate).toLongLong();
                document.sha256 = module.value(QStringLiteral("Sha256")).toString();
                document.size = file.size();
                document.channel = QString::fromStdString(options.channel);
                // Expires 30 days from now, so each generated reply carries a different document
                // and signature.
                document.expires = QDateTime::currentDateTimeUtc().addDays(30);
                const QByteArray text = kovara::upgrade::formatReleaseDocument(document);
                module.insert(QStringLiteral("Release"), QString::fromUtf8(text));
                module.insert(QStringLiteral("Signature"),
                              kovara::tools::signBase64(QByteArray::fromStdString(options.signingKeyPem), text));
            }
            modules.append(module);
        }
        const QJsonObject root{{QStringLiteral("retcode"), 0},
                               {QStringLiteral("value"), QJsonObject{{QStringLiteral("upgrade"), modules}}}};
        return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
    }
    replaceAll(body, "${SERVER}", base);
    return body;
}

// Every request is logged before it is judged. Example: with path "/upgrade/version", nonce "42"
// and key "k", the token must be md5("/upgrade/version/42k"). A path outside prefix + path + "/",
// or with nothing after it, gets 404; a nonce that is not an integer or a wrong token gets 403.
void UpgradeServer::Impl::answerQuery(const httplib::Request& req, httplib::Response& res)
{
    const std::string expectedStart = options.prefix + options.path + "/";
    static const std::regex nonceForm("-?[0-9]+");
    VersionQueryRecord record;
    record.path = req.path;
    record.token = req.get_header_value("token");
    if (req.path.compare(0, expectedStart.size(), expectedStart) == 0) {
        record.nonce = req.path.substr(expectedStart.size());
        record.accepted = std::regex_match(record.nonce, nonceForm)
                          && record.token == md5Hex(options.path + "/" + record.nonce + options.key);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        queries.push_back(record);
    }
    if (!record.accepted) {
        res.status = record.nonce.empty() ? 404 : 403;
        res.set_content("refused", "text/plain");
        return;
    }
    std::string encoding;
    {
        std::lock_guard<std::mutex> lock(mutex);
        encoding = replyEncoding;
        // Checked only after the token passes, so refused queries do not use up busy answers.
        if (busyAnswers > 0) {
            --busyAnswers;
            res.status = 503;
            if (busyRetryAfter >= 0)
                res.set_header("Retry-After", std::to_string(busyRetryAfter));
            res.set_content("busy", "text/plain");
            return;
        }
    }
    // Only the header is set; the body is sent as given, already encoded by whoever set it.
    if (!encoding.empty())
        res.set_header("Content-Encoding", encoding);
    const std::string base = std::string(tls ? "https://" : "http://") + "127.0.0.1:" + std::to_string(port);
    res.set_content(currentReply(base), "application/json");
}

// Holds the connection thread once it reaches holdAt and sets held so waitUntilHeld can return. It
// resumes only when holdAt is -1 or stop() has run, so after stop no hold blocks.
void UpgradeServer::Impl::holdIfAsked(std::int64_t position)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (holdAt < 0 || position < holdAt)
        return;
    held = true;
    changed.notify_all();
    changed.wait(lock, [this] { return holdAt < 0 || stopping; });
    held = false;
}

// The name and Range header are logged before the file is checked, so requests for missing
// packages show up too. The route's group excludes '/', so "." and ".." are the only names that
// leave the folder, and both are refused.
void UpgradeServer::Impl::servePackage(const httplib::Request& req, httplib::Response& res)
{
    const std::string name = req.matches[1].str();
    {
        std::lock_guard<std::mutex> lock(mutex);
        packageRequests.push_back({name, req.get_header_value("Range")});
    }
    const QString path = QDir(options.packageDir).filePath(QString::fromStdString(name));
    const QFileInfo info(path);
    if (name == "." || name == ".." || !info.isFile()) {
        res.status = 404;
        res.set_content("no such package", "text/plain");
        return;
    }
    // Shared because httplib keeps the provider lambda after this function returns.
    auto stream = std::make_shared<std::ifstream>(QFile::encodeName(path).toStdString(), std::ios::binary);
    const std::int64_t size = info.size();
    res.set_content_provider(
        size_t(size), "application/octet-stream",
        [this, stream, size](size_t offset, size_t length, httplib::DataSink& sink) {
            holdIfAsked(std::int64_t(offset));
            const std::int64_t wanted = std::min<std::int64_t>(std::int64_t(std::min(length, kChunkBytes)),
                                                               size - std::int64_t(offset));
            std::int64_t count = wanted;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (holdAt > std::int64_t(offset))
                    count = std::min(count, holdAt - std::int64_t(offset));
            }
            std::string chunk(size_t(count), '\0');
            // Clears eof or fail left by an earlier read so the seek works. Returning false aborts
            // the transfer.
            stream->clear();
            stream->seekg(std::streamoff(offset));
            if (!stream->read(chunk.data(), std::streamsize(count)))
                return false;
            if (!sink.write(chunk.data(), chunk.size()))
                return false;
            std::lock_guard<std::mutex> lock(mutex);
            // Counted only after the sink took the bytes.
            bytesSent += std::int64_t(chunk.size());
            return true;
        });
}

// TLS only when both files are given; a certificate that fails to load leaves the server invalid,
// and start() returns false. The package route is registered first because httplib tries handlers
// in order, and the catch-all would otherwise answer package URLs.
UpgradeServer::UpgradeServer(const UpgradeServerOptions& options)
    : d(std::make_unique<Impl>())
{
    d->options = options;
    d->signingKey = readSigningKey(options.signingKeyPem);
    d->tls = !options.certFile.isEmpty() && !options.keyFile.isEmpty();
    if (d->tls)
        d->server = std::make_unique<httplib::SSLServer>(QFile::encodeName(options.certFile).constData(),
                                                         QFile::encodeName(options.keyFile).constData());
    else
        d->server = std::make_unique<httplib::Server>();

    if (!options.feedDir.isEmpty())
        d->options.packageDir = kovara::tools::feedPackageDir(options.feedDir);
    // Below /packages/, and below the query's path, where a feed's relative addresses lead.
    d->server->Get(R"((?:/.*)?/packages/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        d->servePackage(req, res);
    });
    d->server->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        d->answerQuery(req, res);
    });
}

UpgradeServer::~UpgradeServer()
{
    stop();
}

// A pool of 16 keeps some threads free while others sit in a hold. A given port either binds or
// gives -1; 0 takes any free port. start waits up to 500 × 10 ms, 5 s, for the listener.
bool UpgradeServer::start(int port)
{
    if (!d->server->is_valid())
        return false;
    d->server->set_keep_alive_timeout(2);
    d->server->new_task_queue = [] { return new httplib::ThreadPool(16); };
    d->port = port > 0 ? (d->server->bind_to_port("127.0.0.1", port) ? port : -1)
                       : d->server->bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        return false;
    d->thread = std::thread([this] { d->server->listen_after_bind(); });
    for (int i = 0; i < 500 && !d->server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return d->server->is_running();
}

// stopping is set and waiters are woken before server->stop, so held transfers return instead of
// blocking the shutdown. A second call, as from the destructor, finds the thread already joined.
void UpgradeServer::stop()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->changed.notify_all();
    d->server->stop();
    if (d->thread.joinable())
        d->thread.join();
}

int UpgradeServer::port() const
{
    return d->port;
}

bool UpgradeServer::signs() const
{
    return bool(d->signingKey);
}

bool UpgradeServer::isTls() const
{
    return d->tls;
}

std::string UpgradeServer::address() const
{
    return "127.0.0.1:" + std::to_string(d->port);
}

std::string UpgradeServer::baseUrl() const
{
    return (isTls() ? "https://" : "http://") + address();
}

void UpgradeServer::setVersionReply(const std::string& body)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->generated = false;
    d->reply = body;
}

void UpgradeServer::setReplyEncoding(const std::string& encoding)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->replyEncoding = encoding;
}

void UpgradeServer::answerBusy(int times, int retryAfterSeconds)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->busyAnswers = times;
    d->busyRetryAfter = retryAfterSeconds;
}

std::int64_t UpgradeServer::packageBytesSent() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->bytesSent;
}

void UpgradeServer::useGeneratedReply()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->generated = true;
    d->reply.clear();
}

// Built on a fresh Impl with the same options, so any set reply is ignored and the live lock is
// not taken; with a feed it is the feed's file.
std::string UpgradeServer::generatedReply() const
{
    Impl copy;
    copy.options = d->options;
    copy.signingKey = readSigningKey(d->options.signingKeyPem);
    return copy.currentReply(baseUrl());
}

void UpgradeServer::holdPackagesAt(std::int64_t offset)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->holdAt = offset;
}

// Returns true at once if a transfer is already held, false on timeout.
bool UpgradeServer::waitUntilHeld(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    return d->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return d->held; });
}

void UpgradeServer::releasePackages()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->holdAt = -1;
    }
    d->changed.notify_all();
}

std::vector<VersionQueryRecord> UpgradeServer::queries() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->queries;
}

std::vector<std::string> UpgradeServer::packageRequests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    std::vector<std::string> names;
    for (const PackageRequestRecord& record : d->packageRequests)
        names.push_back(record.name);
    return names;
}

std::vector<PackageRequestRecord> UpgradeServer::packageRequestRecords() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->packageRequests;
}

}  // namespace kovara::tools
