#include "tests/support/HttpTestServer.h"

#include <charconv>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kovara::test {

namespace {

// Header names compare case-insensitively; bytes are widened to unsigned char before tolower.
bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// size can be lowered for one response through sizeOnFirstRequest while content stays whole.
struct Resource
{
    std::string content;        // used when isPattern is false
    bool isPattern = false;
    std::int64_t size = 0;
    ResourceOptions options;

    // For stored content the offset indexes content directly, so it must be below its length.
    char byteAt(std::int64_t offset) const
    {
        return isPattern ? HttpTestServer::patternByte(offset) : content[size_t(offset)];
    }
};

// "bytes=A-B" or "bytes=A-"; false for anything else (suffix and multiple ranges are not used).
bool parseRange(const std::string& header, std::int64_t& first, std::int64_t& last)
{
    // Example: "bytes=100-199" gives first 100 and last 199; "bytes=100-" gives first 100 and last
    // -1, meaning up to the end.
    const std::string prefix = "bytes=";
    if (header.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rangeText = header.substr(prefix.size());
    const size_t dash = rangeText.find('-');
    // A dash at position 0 is a suffix range such as "bytes=-500", which is refused, as is any
    // list of ranges.
    if (dash == std::string::npos || dash == 0 || rangeText.find(',') != std::string::npos)
        return false;
    // from_chars instead of stoll: a malformed header must not throw inside the server.
    const char* begin = rangeText.data();
    const char* end = begin + rangeText.size();
    if (std::from_chars(begin, begin + dash, first).ec != std::errc())
        return false;
    last = -1;
    // Digits after the dash are optional; with none, last stays -1.
    if (dash + 1 < rangeText.size() && std::from_chars(begin + dash + 1, end, last).ec != std::errc())
        return false;
    return true;
}

}  // namespace

// The first matching header wins; an empty result cannot tell an absent header from an empty
// value, which hasHeader can.
std::string RecordedRequest::header(const std::string& name) const
{
    for (const auto& entry : headers) {
        if (sameName(entry.first, name))
            return entry.second;
    }
    return std::string();
}

bool RecordedRequest::hasHeader(const std::string& name) const
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& entry) { return sameName(entry.first, name); });
}

// Holds the server, its listening thread and the state shared by the route handlers, which run on
// the server's pool threads.
struct HttpTestServer::Impl
{
    std::unique_ptr<httplib::Server> server;
    bool tls = false;
    int port = -1;
    std::thread thread;

    // mutable so that requests() can lock it in a const method.
    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    // Never reset, so once set every later pause passes straight through.
    bool resumed = false;
    std::map<std::string, Resource> resources;
    std::vector<RecordedRequest> log;

    // Marks the response, so the error handler knows the request is in the log.
    void record(const httplib::Request& req, httplib::Response& res)
    {
        // Set before anything else so the error handler can tell this request is already logged.
        res.set_header("X-Test-Recorded", "1");
        RecordedRequest entry;
        entry.method = req.method;
        entry.path = req.path;
        entry.headers.insert(req.headers.begin(), req.headers.end());
        entry.body = req.body;
        for (const auto& file : req.files)
            entry.parts.push_back({file.second.name, file.second.filename, file.second.content});
        // Only the append is locked; the entry is built from the request outside the lock.
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(std::move(entry));
    }

    void serveResource(const httplib::Request& req, httplib::Response& res);
    void installRoutes();
};

void HttpTestServer::Impl::serveResource(const httplib::Request& req, httplib::Response& res)
{
    // The server parsed the Range header already and would apply it on its own;
    // this route decides itself whether and how ranges are honoured. The request
    // object is not const where the server made it.
    const_cast<httplib::Request&>(req).ranges.clear();
    record(req, res);

    Resource resource;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // matches[1] is the part of the path after /files/.
        const auto found = resources.find(req.matches[1].str());
        if (found == resources.end()) {
            res.status = 404;
            res.set_content("no such resource", "text/plain");
            return;
        }
        // Copied under the lock, so a later addResource under the same name does not change this
        // transfer.
        resource = found->second;
        // Applies once: with size 1000 and sizeOnFirstRequest 400 the first response has 400
        // bytes, then the stored option becomes -1 and later requests see all 1000.
        if (resource.options.sizeOnFirstRequest >= 0) {
            resource.size = std::min(resource.size, resource.options.sizeOnFirstRequest);
            found->second.options.sizeOnFirstRequest = -1;
        }
    }

    std::int64_t first = 0;
    std::int64_t last = resource.size - 1;
    if (resource.options.honourRanges && req.has_header("Range")) {
        std::int64_t wantedLast = -1;
        // With size 1000: "bytes=1000-" fails first < size, and "bytes=500-400" ends before it
        // starts, both giving 416; "bytes=500-5000" gives 206 with last clamped to 999.
        if (!parseRange(req.get_header_value("Range"), first, wantedLast) || first >= resource.size
            || (wantedLast >= 0 && wantedLast < first)) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(resource.size));
            res.set_content("range not satisfiable", "text/plain");
            return;
        }
        if (wantedLast >= 0)
            last = std::min(wantedLast, resource.size - 1);
        res.status = 206;
        res.set_header("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/"
                                            + std::to_string(resource.size));
    } else {
        res.status = 200;
    }

    // The provider lambdas are copied by the library; the shared_ptr lets them all use one
    // Resource that outlives this function.
    const auto shared = std::make_shared<Resource>(std::move(resource));
    const std::int64_t begin = first;
    const std::int64_t length = last - first + 1;
    // offset counts bytes already sent in this response; adding begin turns it into a position in
    // the resource.
    auto writeFrom = [this, shared, begin](size_t offset, httplib::DataSink& sink) {
        const std::int64_t position = begin + std::int64_t(offset);
        const ResourceOptions& options = shared->options;
        // Once the position reaches dropAt no further byte is written.
        if (options.dropAt >= 0 && position >= options.dropAt)
            return false;  // drops the connection
        // Blocks this pool thread until resumePausedTransfers or stop is called.
        if (options.pauseAt >= 0 && position >= options.pauseAt) {
            std::unique_lock<std::mutex> lock(mutex);
            stopped.wait(lock, [this] { return resumed || stopping; });
        }
        // Each write is capped at chunkBytes and the bytes left, then cut to end exactly at dropAt
        // or pauseAt: with chunkBytes 4096 and pauseAt 1000, position 0 sends 1000 bytes and the
        // next call pauses.
        std::int64_t count = std::min<std::int64_t>(std::int64_t(options.chunkBytes), shared->size - position);
        if (options.dropAt >= 0)
            count = std::min(count, options.dropAt - position);
        if (options.pauseAt > position)
            count = std::min(count, options.pauseAt - position);
        std::string chunk;
        if (shared->isPattern)
            chunk = HttpTestServer::patternBytes(position, count);
        else
            chunk = shared->content.substr(size_t(position), size_t(count));
        if (!sink.write(chunk.data(), chunk.size()))
            return false;
        // Waits between chunks, waking early only when the server stops.
        if (options.chunkDelayMs > 0) {
            std::unique_lock<std::mutex> lock(mutex);
            stopped.wait_for(lock, std::chrono::milliseconds(options.chunkDelayMs), [this] { return stopping; });
        }
        return true;
    };

    // sendLength chooses a response with Content-Length; otherwise chunked encoding is used, where
    // the end is marked by sink.done().
    if (shared->options.sendLength) {
        res.set_content_provider(size_t(length), "application/octet-stream",
                                 [writeFrom](size_t offset, size_t, httplib::DataSink& sink) {
                                     return writeFrom(offset, sink);
                                 });
    } else {
        res.set_chunked_content_provider(
            "application/octet-stream", [writeFrom, length](size_t offset, httplib::DataSink& sink) {
                // The chunked provider has no length of its own, so it ends the stream once length
                // bytes have gone out.
                if (std::int64_t(offset) >= length) {
                    sink.done();
                    return true;
                }
                return writeFrom(offset, sink);
            });
    }
}

void HttpTestServer::Impl::installRoutes()
{
    httplib::Server& s = *server;
    // Requests the server refuses before any route sees them (an unsatisfiable range).
    s.set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request& req, httplib::Response& res) {
            // Routes already logged their requests; only those refused before routing are recorded
            // here.
            if (!res.has_header("X-Test-Recorded"))
                record(req, res);
            return httplib::Server::HandlerResponse::Unhandled;
        }));
    s.Get(R"(/files/(.+))", [this](const httplib::Request& req, httplib::Response& res) { serveResource(req, res); });

    s.Get(R"(/status/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        record(req, res);
        // Like a real server's error page: sent whole, whatever range was asked for.
        const_cast<httplib::Request&>(req).ranges.clear();
        // The status is the number in the path: /status/503 answers 503 with the body "status
        // 503".
        res.status = std::stoi(req.matches[1].str());
        res.set_content("status " + req.matches[1].str(), "application/octet-stream");
    });
    auto statusWithBody = [this](const httplib::Request& req, httplib::Response& res) {
        record(req, res);
        res.status = std::stoi(req.matches[1].str());
        res.set_content("status " + req.matches[1].str(), "application/octet-stream");
    };
    s.Post(R"(/status/(\d+))", statusWithBody);
    s.Put(R"(/status/(\d+))", statusWithBody);
    s.Delete(R"(/status/(\d+))", statusWithBody);

    // Answers with the method, each header as "name: value" and, after a blank line, the body, so
    // a test sees exactly what the client sent.
    auto echo = [this](const httplib::Request& req, httplib::Response& res) {
        record(req, res);
        std::string text = req.method + "\n";
        for (const auto& header : req.headers)
            text += header.first + ": " + header.second + "\n";
        text += "\n" + req.body;
        res.set_content(text, "application/octet-stream");
    };
    s.Get("/echo", echo);
    s.Post("/echo", echo);
    s.Put("/echo", echo);
    s.Delete("/echo", echo);

    s.Post("/upload", [this](const httplib::Request& req, httplib::Response& res) {
        record(req, res);
        res.set_content("ok", "application/octet-stream");
    });

    // Holds the answer back up to 20 s, returning early only when the server stops; meanwhile it
    // occupies one pool thread.
    auto stall = [this](const httplib::Request& req, httplib::Response& res) {
        record(req, res);
        std::unique_lock<std::mutex> lock(mutex);
        stopped.wait_for(lock, std::chrono::seconds(20), [this] { return stopping; });
        res.set_content("late", "application/octet-stream");
    };
    s.Get("/stall", stall);
    s.Post("/stall", stall);
    s.Put("/stall", stall);
    s.Delete("/stall", stall);

    s.Get("/cookie/set", [this](const httplib::Request& req, httplib::Response& res) {
        record(req, res);
        // For example /cookie/set?name=a&value=b sets "a=b; Path=/; Max-Age=3600", with a Domain
        // attribute added when domain is given.
        std::string cookie = req.get_param_value("name") + "=" + req.get_param_value("value")
            + "; Path=/; Max-Age=3600";
        if (req.has_param("domain"))
            cookie += "; Domain=" + req.get_param_value("domain");
        res.set_header("Set-Cookie", cookie);
        res.set_content("cookie set", "application/octet-stream");
    });

    auto redirect = [this](const httplib::Request& req, httplib::Response& res) {
        record(req, res);
        // The target is taken from the to parameter.
        res.set_redirect(req.get_param_value("to"));
    };
    s.Get("/redirect", redirect);
    s.Post("/redirect", redirect);
    s.Put("/redirect", redirect);
    s.Delete("/redirect", redirect);
}

HttpTestServer::HttpTestServer()
    : d(std::make_unique<Impl>())
{
    // Routes are installed here, before start binds and listens.
    d->server = std::make_unique<httplib::Server>();
    d->installRoutes();
}

HttpTestServer::HttpTestServer(const QString& certFile, const QString& keyFile)
    : d(std::make_unique<Impl>())
{
    // Serves the same routes over TLS; start returns false when the files do not make a valid
    // server.
    d->server = std::make_unique<httplib::SSLServer>(certFile.toLocal8Bit().constData(),
                                                     keyFile.toLocal8Bit().constData());
    d->tls = true;
    d->installRoutes();
}

HttpTestServer::~HttpTestServer()
{
    // Stops and joins the listening thread, so no handler still uses Impl when it is destroyed.
    stop();
}

bool HttpTestServer::start()
{
    if (!d->server->is_valid())
        return false;
    d->server->set_keep_alive_timeout(2);
    // Stalled and paused transfers each hold a thread; leave plenty for the rest.
    d->server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // Large uploads and the 1 s idle check must not limit the tests.
    d->server->set_payload_max_length(size_t(1) << 30);
    // A free port on loopback is chosen; it is kept for port() and url().
    d->port = d->server->bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        return false;
    // listen_after_bind blocks, so it runs on its own thread.
    d->thread = std::thread([this] { d->server->listen_after_bind(); });
    // Polls up to 500 times 10 ms, about 5 s, for the server to be running.
    for (int i = 0; i < 500 && !d->server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return d->server->is_running();
}

void HttpTestServer::stop()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // The flag is set under the lock before notifying, so a waiting handler cannot check its
        // predicate and miss the wakeup.
        d->stopping = true;
    }
    d->stopped.notify_all();
    // Comes after waking paused, delayed and stalled handlers, so their threads can finish.
    d->server->stop();
    // Not joinable when start never created the thread, so stop also works on a server that was
    // not started.
    if (d->thread.joinable())
        d->thread.join();
}

int HttpTestServer::port() const
{
    return d->port;
}

std::string HttpTestServer::url(const std::string& path) const
{
    return std::string(d->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(d->port) + path;
}

void HttpTestServer::addResource(const std::string& name, const std::string& content, const ResourceOptions& options)
{
    Resource resource;
    resource.content = content;
    resource.size = std::int64_t(content.size());
    resource.options = options;
    std::lock_guard<std::mutex> lock(d->mutex);
    // Replacing a name leaves transfers already running on their own copy.
    d->resources[name] = resource;
}

void HttpTestServer::addPatternResource(const std::string& name, std::int64_t size, const ResourceOptions& options)
{
    Resource resource;
    resource.isPattern = true;
    resource.size = size;
    resource.options = options;
    std::lock_guard<std::mutex> lock(d->mutex);
    d->resources[name] = resource;
}

// Depends on the offset alone, so a client can check any range it received without the server's
// data.
char HttpTestServer::patternByte(std::int64_t offset)
{
    // Not periodic at any power of two, so a misplaced offset shows in the bytes.
    return char((offset * 7 + offset / 251) & 0xFF);
}

std::string HttpTestServer::patternBytes(std::int64_t offset, std::int64_t length)
{
    // A negative length gives an empty string.
    std::string bytes(size_t(std::max<std::int64_t>(length, 0)), '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = patternByte(offset + std::int64_t(i));
    return bytes;
}

// Returns a copy taken under the lock, so callers can read it while requests keep arriving.
std::vector<RecordedRequest> HttpTestServer::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->log;
}

std::vector<RecordedRequest> HttpTestServer::requestsTo(const std::string& path) const
{
    std::vector<RecordedRequest> matching;
    // Matches the path exactly; the method is not considered.
    for (const RecordedRequest& request : requests()) {
        if (request.path == path)
            matching.push_back(request);
    }
    return matching;
}

void HttpTestServer::resumePausedTransfers()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Stays set, so transfers that reach their pause point later do not wait either.
        d->resumed = true;
    }
    d->stopped.notify_all();
}

void HttpTestServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Only the log is cleared; resources and flags stay as they are.
    d->log.clear();
}

}  // namespace kovara::test
