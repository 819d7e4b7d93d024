/*
 * Shared libcurl setup for the HTTP client. It creates handles behind a once-only global
 * initialisation, applies the options every handle carries, and keeps a mutex-guarded map of each
 * client object's TransferSettings keyed by the object's address. Callers remember settings at
 * construction, read and rewrite them through settingsOf and rememberSettings, and forget them at
 * destruction. A test switch makes handle creation fail.
 */
#include "host/http/CurlSetup.h"
#include "host/http/TorvianHttpSeam.h"

#include <QByteArray>

#include <atomic>
#include <map>
#include <mutex>

namespace kovara::http {

namespace {

// Set only through seam::setHandleCreationFails; it is atomic so a test can flip it while other
// threads create handles.
std::atomic<bool> g_handleCreationFails{false};

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<const void*, TransferSettings>& registry()
{
    // Function-local statics, so the map and its mutex do not depend on the order of static
    // initialisation across files.
    static std::map<const void*, TransferSettings> settings;
    return settings;
}

}  // namespace

CURL* createEasyHandle()
{
    // curl_global_init is not safe to race with other libcurl calls; do it once, first.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (g_handleCreationFails.load())
        return nullptr;
    return curl_easy_init();
}

void applyCommonOptions(CURL* handle)
{
    // The string forms of the protocol lists; redirects are held to the same two schemes.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate's name to match the host.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caBundle = qgetenv("KOVARA_CA_BUNDLE");
    if (!caBundle.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caBundle.constData());  // libcurl copies it
}

void applyTransferSettings(CURL* handle, const TransferSettings& settings)
{
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedLimit);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, settings.lowSpeedTime);
    if (settings.hasProxy) {
        curl_easy_setopt(handle, CURLOPT_PROXY, settings.proxy.c_str());
        curl_easy_setopt(handle, CURLOPT_PROXYTYPE, long(settings.proxyType));
        if (settings.hasProxyPassword)
            curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, settings.proxyPassword.c_str());
    }
}

void rememberSettings(const void* owner, const TransferSettings& settings)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    // operator[] inserts or overwrites, so remembering twice keeps the later settings.
    registry()[owner] = settings;
}

TransferSettings settingsOf(const void* owner)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    const auto found = registry().find(owner);
    // An unknown owner gets default settings rather than an error; for example, maxResponseBytes
    // reads 0 and lastCode reads CURLE_OK.
    return found == registry().end() ? TransferSettings() : found->second;
}

void forgetSettings(const void* owner)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    // Erasing an owner that is not in the map does nothing.
    registry().erase(owner);
}

namespace seam {

void setHandleCreationFails(bool bFails)
{
    g_handleCreationFails.store(bFails);
}

}  // namespace seam

}  // namespace kovara::http
