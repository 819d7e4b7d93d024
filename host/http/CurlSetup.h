#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>

namespace kovara::http {

// Creates an easy handle after the once-per-process libcurl initialisation; null
// when libcurl cannot create one (or a test forces that).
CURL* createEasyHandle();

// Options every handle of the class carries, the temporary size-query handle
// included: only http and https (also on redirects, whose targets come from server
// replies), redirects followed, no signals, verified peers and host names, and the
// CA bundle named by KOVARA_CA_BUNDLE when set.
void applyCommonOptions(CURL* handle);

// The settings a caller gives an object, repeated on the size query's own handle.
struct TransferSettings
{
    long connectTimeoutMs = 10000;
    long lowSpeedLimit = 512;
    long lowSpeedTime = 30;
    bool hasProxy = false;
    std::string proxy;
    bool hasProxyPassword = false;
    std::string proxyPassword;
    curl_proxytype proxyType = CURLPROXY_HTTP;
    std::int64_t maxResponseBytes = 0;  // 0: no limit
    // What the last request ended with.
    CURLcode lastCode = CURLE_OK;
};

// Sets timeouts and proxy on a handle.
void applyTransferSettings(CURL* handle, const TransferSettings& settings);

// The exported class's layout is fixed, so its settings live beside it, keyed by
// the object's address, from construction to destruction.
void rememberSettings(const void* owner, const TransferSettings& settings);
TransferSettings settingsOf(const void* owner);
void forgetSettings(const void* owner);

}  // namespace kovara::http
