// The cookie engine: the cookie file, cookies read from libcurl's list, and the
// extra cookies the caller sets.
#include "host/http/TorvianHttp.h"

#include <cstdio>
#include <cstring>

namespace {

// Tab-separated fields of one line of libcurl's cookie list (Netscape layout).
std::vector<std::string> cookieFields(const char* pszLine)
{
    std::vector<std::string> fields;
    std::string field;
    for (const char* p = pszLine; *p; ++p) {
        if (*p == '\t') {
            fields.push_back(field);
            field.clear();
        } else {
            field.push_back(*p);
        }
    }
    fields.push_back(field);
    return fields;
}

}  // namespace

std::string CTorvianHttp::sc_getCookie()
{
    std::string strLine;
    if (!curl)
        return strLine;
    curl_slist* pCookies = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_COOKIELIST, &pCookies) != CURLE_OK)
        return strLine;
    for (const curl_slist* p = pCookies; p; p = p->next)
        strLine = p->data;
    curl_slist_free_all(pCookies);
    return strLine;
}

std::string CTorvianHttp::sc_getCookie(const std::string& strName)
{
    std::string strValue;
    if (!curl)
        return strValue;
    curl_slist* pCookies = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_COOKIELIST, &pCookies) != CURLE_OK)
        return strValue;
    // Compare the name field itself: a plain search would match names inside
    // domains, paths or values of other cookies.
    constexpr size_t kNameField = 5;
    constexpr size_t kValueField = 6;
    for (const curl_slist* p = pCookies; p; p = p->next) {
        const std::vector<std::string> fields = cookieFields(p->data);
        if (fields.size() > kValueField && fields[kNameField] == strName) {
            strValue = fields[kValueField];
            break;
        }
    }
    curl_slist_free_all(pCookies);
    return strValue;
}

void CTorvianHttp::sc_setCookie(const std::string& strName, const std::string& strValue)
{
    (*exCookies)[strName] = strValue;
}

void CTorvianHttp::sc_cleanExCookie()
{
    exCookies->clear();
}

void CTorvianHttp::_checkExCookies()
{
    if (!curl)
        return;
    std::string strCookies;
    for (const auto& cookie : *exCookies) {
        if (!strCookies.empty())
            strCookies += ";";
        strCookies += cookie.first + "=" + cookie.second;
    }
    // Cleared when the map is empty, so removed cookies are not sent again.
    curl_easy_setopt(curl, CURLOPT_COOKIE, strCookies.empty() ? nullptr : strCookies.c_str());
}

void CTorvianHttp::sc_setCookieFile(const char* pszPath)
{
    if (!curl || !pszPath)
        return;
    cookieFile = pszPath;
    curl_easy_setopt(curl, CURLOPT_COOKIEJAR, cookieFile.c_str());
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, cookieFile.c_str());
}

void CTorvianHttp::sc_delCookieFile()
{
    if (!curl || cookieFile.empty())
        return;
    std::remove(cookieFile.c_str());
}
