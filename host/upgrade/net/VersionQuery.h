#pragma once

#include "host/upgrade/catalogue/ModuleCatalogue.h"
#include "host/upgrade/config/ServerClusterInfo.h"
#include "host/upgrade/net/UpgradeTypes.h"

#include <KovaraAC/UpgradeReport.h>

#include <QString>

#include <functional>
#include <QVector>

// The version query: request address, token and reply parsing.
namespace kovara::upgrade {

// The 64-bit nonce made of two 32-bit words, the second the high half, as a signed
// decimal number.
QString requestNonce(quint32 low, quint32 high);

// A fresh nonce from the process-wide generator.
QString drawRequestNonce();

// "token:" and the lower-case hex MD5 of requestPath + key; the key never travels.
QString requestTokenLine(const QString& requestPath, const QString& key);

// Scheme (plain HTTP only for servers named "test" or "inter"), the current
// server's address, prefix and requestPath joined verbatim.
QString requestAddress(const ServerClusterInfo& info, const QString& requestPath);
// The same for the server at serverIndex.
QString requestAddress(const ServerClusterInfo& info, int serverIndex, const QString& requestPath);

// The most bytes a version reply may have once decoded; a longer one is refused.
constexpr qint64 kMaxVersionReplyBytes = 8LL * 1024 * 1024;

// The longest wait a 429 or 503 answer's Retry-After is followed for, once.
constexpr int kMaxRetryAfterSeconds = 60;

// Sleeps up to seconds, in short steps, and gives false when stopRequested (when set)
// said so first.
bool waitUnlessStopped(qint64 seconds, const std::function<bool()>& stopRequested);

// Appends the reply's modules; false, with the log line, for a bad reply (reason, when
// given, then says which).
bool parseVersionReply(const QByteArray& body, QVector<ModuleVersion>& serverModules,
                       UpgradeFailureReason* reason = nullptr);

// Package and icon addresses without a scheme are relative to the query's address,
// so a feed can be served from any host (and its mirrors) as it stands.
void resolveModuleAddresses(const QString& queryAddress, QVector<ModuleVersion>& modules);

// The whole query: the current server of info first and, while a server cannot be
// reached (no connection, a timeout, a 5xx answer), the next ones in file order. A
// server that answers decides; its reply is never retried elsewhere. answeredIndex
// receives the server that answered, -1 when none did. stopRequested, when set, ends
// a wait for Retry-After early. failure, when given, receives why a query failed.
bool queryServerModules(const ServerClusterInfo& info, const HttpTimeouts& timeouts,
                        QVector<ModuleVersion>& serverModules, int* answeredIndex = nullptr,
                        const std::function<bool()>& stopRequested = {}, UpgradeFailure* failure = nullptr);

// 64 hex digits, the form of a package checksum.
bool isSha256Hex(const QString& text);

}  // namespace kovara::upgrade
