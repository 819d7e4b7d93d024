/*
 * Asks a cluster's upgrade servers for their module list and turns the JSON reply into
 * ModuleVersion records. queryServerModules calls queryServers, which walks the servers from
 * currServerIndex onward, wrapping round. For each server it has askServer send a GET through
 * CUpgradeHttpClient with a fresh nonce in the path and a token header; a busy answer with a short
 * Retry-After is asked once more after waitUnlessStopped. The first server that answers decides:
 * parseJson, readVersionReply and readModule read its body, and resolveModuleAddresses makes
 * relative package and icon addresses absolute against the address that answered. UpgradeFailure
 * is updated along the way, so its last reason and detail say why the query ended.
 */
#include "host/upgrade/net/VersionQuery.h"

#include "host/upgrade/net/UpgradeHttpClient.h"
#include "host/upgrade/UpgradeLog.h"

#include <QCryptographicHash>
#include <QRandomGenerator64>
#include <QThread>
#include <QUrl>

#include <json/json.h>

#include <cmath>
#include <limits>
#include <memory>

namespace kovara::upgrade {

namespace {

// jsoncpp throws on mismatched conversions; these read any value without throwing.
QString readText(const Json::Value& value)
{
    // Strings are returned as they are and booleans as "true" or "false"; numbers, null, arrays
    // and objects all give an empty string, so a numeric "ID" counts as missing.
    if (value.isString())
        return QString::fromStdString(value.asString());
    if (value.isBool())
        return value.asBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

// An integer value is returned as it is. A fractional double is truncated toward zero (2.5 gives
// 2, -3.9 gives -3) and clamped at 2^63 in either direction, NaN gives 0, booleans give 1 or 0,
// and anything else (strings included) gives 0.
qint64 readInt64(const Json::Value& value)
{
    if (value.isInt64())
        return value.asInt64();
    if (value.isUInt64())
        return qint64(value.asUInt64());
    if (value.isDouble()) {
        const double real = std::trunc(value.asDouble());
        if (std::isnan(real))
            return 0;
        if (real >= 9.2233720368547758e18)
            return std::numeric_limits<qint64>::max();
        if (real <= -9.2233720368547758e18)
            return std::numeric_limits<qint64>::min();
        return qint64(real);
    }
    if (value.isBool())
        return value.asBool() ? 1 : 0;
    return 0;
}

// A missing name and any non-object give a null value, so callers can chain reads without checking
// types first.
Json::Value member(const Json::Value& object, const char* name)
{
    return object.isObject() ? object.get(name, Json::Value()) : Json::Value();
}

// A SHA-256 checksum in hex, and how deep a reply may nest (far deeper than any reply
// has reason to; jsoncpp's own recursion stays well inside the thread's stack).
constexpr int kSha256HexDigits = 64;
constexpr int kJsonNestingLimit = 256;

// Fills module from one element of "upgrade"; a false here makes readVersionReply reject the whole
// reply. A null element passes this first check but then has no ID, so it is rejected too.
bool readModule(const Json::Value& element, ModuleVersion& module)
{
    if (!element.isObject() && !element.isNull())
        return false;
    module.strID = readText(member(element, "ID"));
    if (module.strID.isEmpty())
        return false;
    // OutUrl wins; Url is read only when OutUrl is missing, empty or neither a string nor a bool.
    module.strUrl = readText(member(element, "OutUrl"));
    if (module.strUrl.isEmpty())
        module.strUrl = readText(member(element, "Url"));
    if (module.strUrl.isEmpty())
        return false;
    module.strIconUrl = readText(member(element, "IconUrl"));
    if (module.strIconUrl.isEmpty())
        return false;
    // A checksum that is given must be one (a string of 64 hex digits); a package
    // that cannot be checked is not taken on a promise. Null counts as not given.
    const Json::Value sha256Value = member(element, "Sha256");
    // A non-string Sha256, such as a number, gives empty text, which isSha256Hex rejects, so the
    // checksum can stay empty only when the member is null or absent.
    const QString sha256 = sha256Value.isString() ? readText(sha256Value) : QString();
    if (!sha256Value.isNull() && !isSha256Hex(sha256))
        return false;
    // Stored in lower case, so an exact comparison with a release document's sha256, which
    // parseReleaseDocument only accepts in lower case, does not depend on the case the server
    // sent.
    module.strSha256 = sha256.toLower();
    // Kept as sent and judged at download time, and only where a public key is set:
    // without one a reply is read exactly as before.
    const Json::Value release = member(element, "Release");
    module.strRelease = release.isString() ? readText(release) : QString();
    const Json::Value signature = member(element, "Signature");
    module.strSignature = signature.isString() ? readText(signature) : QString();
    module.strDesc = readText(member(element, "Desc"));
    // Goes through readInt64, so a number or a bool is taken, while a date sent as a string gives
    // 0.
    module.releaseDate = readInt64(member(element, "ReleaseDate"));
    // Size goes through readText, so it is taken only from a string ("1048576" gives 1048576.0); a
    // number, or text that is not a number, gives 0.
    module.size = readText(member(element, "Size")).toDouble();
    module.strVersion = readText(member(element, "Version"));
    module.state = 0;
    return true;
}

}  // namespace

// The high word supplies the top 32 bits. For example, low 1 and high 0 give "1"; low 0 and high
// 0x80000000 set only the sign bit, so the result is "-9223372036854775808".
QString requestNonce(quint32 low, quint32 high)
{
    const quint64 bits = (quint64(high) << 32) | low;
    return QString::number(qint64(bits));
}

QString drawRequestNonce()
{
    // QRandomGenerator64::generate() returns 64 bits; each draw keeps only its low 32 when stored
    // in a quint32.
    QRandomGenerator64* generator = QRandomGenerator64::global();
    const quint32 low = generator->generate();
    const quint32 high = generator->generate();
    return requestNonce(low, high);
}

QString requestTokenLine(const QString& requestPath, const QString& key)
{
    // The hash covers the UTF-8 bytes of requestPath followed directly by key, with no separator;
    // toHex gives 32 lower-case hex digits.
    const QByteArray digest = QCryptographicHash::hash((requestPath + key).toUtf8(), QCryptographicHash::Md5);
    return QStringLiteral("token:") + QString::fromLatin1(digest.toHex());
}

QString requestAddress(const ServerClusterInfo& info, const QString& requestPath)
{
    return requestAddress(info, info.currServerIndex, requestPath);
}

QString requestAddress(const ServerClusterInfo& info, int serverIndex, const QString& requestPath)
{
    // at() requires a valid serverIndex; queryServers only passes indices taken modulo the server
    // count.
    const ServerInfo& current = info.servers.at(serverIndex);
    // Names are compared exactly and case-sensitively; every other name, an empty one included,
    // gets HTTPS.
    const bool plain = current.name == QLatin1String("test") || current.name == QLatin1String("inter");
    const QString scheme = plain ? QStringLiteral("http://") : QStringLiteral("https://");
    // No slash is added or removed at the joins, so svrurl, prefix and requestPath must carry
    // their own separators.
    return scheme + current.svrurl + info.prefix + requestPath;
}

bool isSha256Hex(const QString& text)
{
    // Both cases of the hex digits pass here; readModule lower-cases the checksum afterwards.
    if (text.size() != kSha256HexDigits)
        return false;
    for (const QChar c : text) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                         || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                         || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!hex)
            return false;
    }
    return true;
}

// jsoncpp throws where a document nests beyond its stack limit (and on its own
// internal errors); for the engine that is a reply it cannot parse, never a crash.
bool parseJson(const QByteArray& body, Json::Value& root)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = kJsonNestingLimit;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        // On a parse exception, root is reset to null so no caller works on a half-built document;
        // the error text is not passed on.
        return reader->parse(body.constData(), body.constData() + body.size(), &root, &errors);
    } catch (const std::exception&) {
        root = Json::Value();
        return false;
    }
}

namespace {

// The reply's modules from its parsed document. Each element is released once read,
// so the document and the records are not both held whole.
bool readVersionReply(Json::Value& root, QVector<ModuleVersion>& serverModules, UpgradeFailureReason& reason)
{
    // Starts as ReplyMalformed, so every early false except a nonzero retcode reports a malformed
    // reply.
    reason = UpgradeFailureReason::ReplyMalformed;
    // The reply is an object; any other document has nothing the query could read.
    if (!root.isObject()) {
        debugLog() << "json format error failed!";
        return false;
    }
    const Json::Value retcode = member(root, "retcode");
    // Only an int retcode is judged: a missing retcode, a non-int one or 0 lets reading go on.
    if (retcode.isInt() && retcode.asInt() != 0) {
        debugLog() << "get json error failed!";
        reason = UpgradeFailureReason::ServerReportedError;
        return false;
    }
    // Non-const operator[] on the object root adds a null "value" when none was sent; a null
    // "value" then reads as an empty module list and succeeds.
    Json::Value& value = root["value"];
    if (!value.isObject() && !value.isNull()) {
        debugLog() << "json format error failed!";
        return false;
    }
    Json::Value none;
    // none stands in for a null "value", so that value's operator[] is never called and it is not
    // turned into an object.
    Json::Value& upgrade = value.isObject() ? value["upgrade"] : none;
    if (!upgrade.isArray() && !upgrade.isNull()) {
        debugLog() << "json format error failed!";
        return false;
    }
    // A null "upgrade" fails isArray at once, so the loop runs zero times and the reply succeeds
    // with no modules.
    for (Json::ArrayIndex i = 0; upgrade.isArray() && i < upgrade.size(); ++i) {
        ModuleVersion module;
        if (!readModule(upgrade[i], module)) {
            debugLog() << "json format error failed!";
            return false;
        }
        // Nulling the element frees its contents before the next is read, which leaves root with
        // nulls; callers treat root as used up afterwards.
        upgrade[i] = Json::Value();
        serverModules.append(module);
    }
    reason = UpgradeFailureReason::None;
    return true;
}

}  // namespace

// Reads a raw body the same way queryServers does. If an element is rejected, the modules read
// before it stay appended to serverModules.
bool parseVersionReply(const QByteArray& body, QVector<ModuleVersion>& serverModules, UpgradeFailureReason* reason)
{
    UpgradeFailureReason why = UpgradeFailureReason::ReplyMalformed;
    Json::Value root;
    bool ok = parseJson(body, root);
    if (!ok)
        debugLog() << "parse json failed!";
    else
        ok = readVersionReply(root, serverModules, why);
    if (reason)
        *reason = ok ? UpgradeFailureReason::None : why;
    return ok;
}

void resolveModuleAddresses(const QString& queryAddress, QVector<ModuleVersion>& modules)
{
    const QUrl base(queryAddress);
    for (ModuleVersion& module : modules) {
        for (QString* address : {&module.strUrl, &module.strIconUrl}) {
            // Only non-empty addresses without a scheme are resolved by the usual URL rules:
            // "pkg/a.zip" replaces the last path segment of the query address, and "/pkg/a.zip"
            // replaces its whole path.
            const QUrl url(*address, QUrl::TolerantMode);
            if (url.isRelative() && !address->isEmpty())
                *address = base.resolved(url).toString();
        }
    }
}

namespace {

// Answered: a 2xx body is in hand. Refused: the whole query ends. Unreachable: the next server is
// tried.
enum class Answer { Answered, Refused, Unreachable };

// How often a wait looks whether it should end early.
constexpr int kStopPollMs = 100;

}  // namespace

bool waitUnlessStopped(qint64 seconds, const std::function<bool()>& stopRequested)
{
    // The wait is counted in whole 100 ms steps, so 3 seconds gives 30 sleeps; zero or negative
    // seconds give none, leaving only the final check.
    const qint64 steps = seconds * 1000 / kStopPollMs;
    for (qint64 step = 0; step < steps; ++step) {
        if (stopRequested && stopRequested())
            return false;
        QThread::msleep(kStopPollMs);
    }
    // Checked once more after the last sleep so a stop that arrives during that sleep is still
    // reported.
    return !(stopRequested && stopRequested());
}

namespace {

// One server: its answer, or why there is none (in failure). A 429 or 503 that names
// a short Retry-After is asked once more after that wait.
Answer askServer(const ServerClusterInfo& info, int index, const HttpTimeouts& timeouts,
                 const std::function<bool()>& stopRequested, QByteArray& body, QString& address,
                 UpgradeFailure& failure)
{
    const ServerInfo& server = info.servers.at(index);
    debugLog() << "asking upgrade server" << server.name << "at" << server.svrurl;
    // One client serves both attempts, so initData, the timeouts and the 8 MiB body limit are set
    // only once.
    CUpgradeHttpClient client;
    client.initData();
    client.setTimeOut(timeouts.connectTimeoutMs, timeouts.lowSpeedLimit, timeouts.lowSpeedTime);
    client.setMaxResponseSize(kMaxVersionReplyBytes);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each attempt draws a new nonce, so a retry sends a new path and a new token.
        const QString requestPath = info.path + QLatin1Char('/') + drawRequestNonce();
        address = requestAddress(info, index, requestPath);
        if (client.get(address, {requestTokenLine(requestPath, info.key)}) == 0) {
            // responseBytes gives the body as it came, without the text conversion of response().
            body = client.responseBytes();
            return Answer::Answered;
        }
        debugLog() << "get " << address << " failed!" << " result is " << client.response();
        // Overwritten on each failed attempt, so the detail describes the last one.
        failure.detail = QStringLiteral("%1 at %2: %3").arg(server.name, server.svrurl, client.lastFailureText());
        // A reply that is too large ends the whole query; it is not asked of another server.
        if (client.lastBodyTooLarge()) {
            failure.reason = UpgradeFailureReason::ReplyTooLarge;
            return Answer::Refused;
        }
        const long status = client.lastStatus();
        const bool busy = isBusyStatus(status);
        const qint64 wait = client.lastRetryAfter();
        // A retry happens only on the first attempt and only for a wait of 1 to 60 seconds. For
        // example, a 503 with Retry-After 30 waits 30 s and asks again, while Retry-After 120 or
        // none goes straight to Unreachable.
        if (busy && attempt == 0 && wait > 0 && wait <= kMaxRetryAfterSeconds) {
            debugLog() << "upgrade server" << server.name << "asks to wait" << wait << "s; asking once more then";
            if (!waitUnlessStopped(wait, stopRequested)) {
                failure.reason = UpgradeFailureReason::Cancelled;
                return Answer::Refused;
            }
            continue;
        }
        // No answer (status 0), any 5xx and a busy answer, retried or not, move on to the next
        // server; any other status, such as 404 or 401, is Refused and ends the query.
        const bool unreachable = status == 0 || isServerErrorStatus(status) || busy;
        failure.reason = unreachable ? UpgradeFailureReason::ServerUnreachable : UpgradeFailureReason::ServerRefused;
        return unreachable ? Answer::Unreachable : Answer::Refused;
    }
    return Answer::Unreachable;
}

}  // namespace

namespace {

bool queryServers(const ServerClusterInfo& info, const HttpTimeouts& timeouts, QVector<ModuleVersion>& serverModules,
                  int* answeredIndex, const std::function<bool()>& stopRequested, UpgradeFailure& failure)
{
    // Set to -1 first, so every false return leaves it naming no server.
    if (answeredIndex)
        *answeredIndex = -1;
    if (!info.isValid()) {
        debugLog() << "Curr Server Info InValid";
        failure.reason = UpgradeFailureReason::ServerConfigUnreadable;
        return false;
    }
    // This reason stays if every server is skipped for an empty address or none can be reached.
    failure.reason = UpgradeFailureReason::ServerUnreachable;
    const int count = int(info.servers.size());
    for (int step = 0; step < count; ++step) {
        // The order wraps round: with 3 servers and currServerIndex 2, the servers are asked in
        // the order 2, 0, 1.
        const int index = (info.currServerIndex + step) % count;
        if (info.servers.at(index).svrurl.isEmpty())
            continue;
        QByteArray body;
        QString address;
        const Answer answer = askServer(info, index, timeouts, stopRequested, body, address, failure);
        if (answer == Answer::Refused)
            return false;
        if (answer == Answer::Unreachable) {
            // A stop is looked at only between servers, after one proved unreachable.
            if (stopRequested && stopRequested()) {
                failure.reason = UpgradeFailureReason::Cancelled;
                return false;
            }
            continue;
        }
        if (answeredIndex)
            *answeredIndex = index;
        // The detail now names the server that answered, replacing text left by earlier failures.
        failure.detail = QStringLiteral("%1 at %2").arg(info.servers.at(index).name, info.servers.at(index).svrurl);
        // The body goes as soon as it is parsed: a reply of megabytes is held once at a time.
        Json::Value root;
        const bool wellFormed = parseJson(body, root);
        body.clear();
        if (!wellFormed) {
            debugLog() << "parse json failed!";
            failure.reason = UpgradeFailureReason::ReplyMalformed;
            return false;
        }
        QVector<ModuleVersion> modules;
        // readVersionReply sets failure.reason itself, to None on success.
        const bool parsed = readVersionReply(root, modules, failure.reason);
        root = Json::Value();
        // address is the one used by the attempt that answered, so relative addresses resolve
        // against that server.
        resolveModuleAddresses(address, modules);
        // Appended even when parsed is false, so modules read before a rejected element still
        // reach the caller.
        serverModules += modules;
        return parsed;
    }
    if (count > 1)
        debugLog() << "no upgrade server of the cluster could be reached";
    return false;
}

}  // namespace

bool queryServerModules(const ServerClusterInfo& info, const HttpTimeouts& timeouts,
                        QVector<ModuleVersion>& serverModules, int* answeredIndex,
                        const std::function<bool()>& stopRequested, UpgradeFailure* failure)
{
    UpgradeFailure why;
    // Every failure, a malformed reply or a cancelled wait included, carries
    // UpgradeOpNetworkFailed; on success the caller receives a default UpgradeFailure.
    why.code = UpgradeOpNetworkFailed;
    const bool ok = queryServers(info, timeouts, serverModules, answeredIndex, stopRequested, why);
    if (failure)
        *failure = ok ? UpgradeFailure() : why;
    return ok;
}

}  // namespace kovara::upgrade
