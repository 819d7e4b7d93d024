#pragma once

#include "host/upgrade/catalogue/ModuleCatalogue.h"
#include "host/upgrade/config/ServerClusterInfo.h"
#include "host/upgrade/net/UpgradeTypes.h"

#include <QString>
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

// Appends the reply's modules; false, with the log line, for a bad reply.
bool parseVersionReply(const QByteArray& body, QVector<ModuleVersion>& serverModules);

// The whole query against the current server of info.
bool queryServerModules(const ServerClusterInfo& info, const HttpTimeouts& timeouts,
                        QVector<ModuleVersion>& serverModules);

// 64 hex digits, the form of a package checksum.
bool isSha256Hex(const QString& text);

}  // namespace kovara::upgrade
