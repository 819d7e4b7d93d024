/*
 * Static text helpers for CTorvianHttp: Base64 coding, URL percent-coding, conversions between the
 * ANSI code page, UTF-8 and wide strings, and string, timestamp and file utilities. None of them
 * touch the libcurl handle or any object state. The public Base64 and URL methods check their
 * arguments and then call the byte-level helpers in the anonymous namespace. Every code-page
 * conversion passes through a wide string, using the platform layer for ANSI and QString for
 * UTF-8.
 */
#include "host/http/TorvianHttp.h"

#include "platform/platform.h"

#include <QDateTime>
#include <QString>

#include <cstring>

namespace {

// Each character's index in this table is its 6-bit value; base64Value below is the inverse
// lookup.
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of a Base64 character, or -1 for anything outside the alphabet ("=" included).
int base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Gives a hex digit's value in either case, or -1; urlDecodeBytes relies on the -1 to leave a
// malformed escape untouched.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Only letters, digits, '-', '.' and '~' pass through unchanged; '_' is not among them, so it is
// written as %5F.
bool staysInUrl(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '~';
}

// Both URL forms work on the bytes as they are; no character set is converted.
void urlEncodeBytes(std::string& strText, bool bUpperCase)
{
    const char* pszDigits = bUpperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string strOut;
    // Three output bytes per input byte is the worst case, when every byte is escaped.
    strOut.reserve(strText.size() * 3);
    for (const char ch : strText) {
        const auto c = static_cast<unsigned char>(ch);
        if (staysInUrl(c)) {
            strOut.push_back(ch);
        } else if (c == ' ') {
            // A space becomes '+', as in form encoding; urlDecodeBytes turns it back into a space.
            strOut.push_back('+');
        } else {
            strOut.push_back('%');
            // High nibble first, then low: byte 0x2F becomes "%2F", or "%2f" when bUpperCase is
            // false.
            strOut.push_back(pszDigits[c >> 4]);
            strOut.push_back(pszDigits[c & 0x0F]);
        }
    }
    strText.swap(strOut);
}

void urlDecodeBytes(std::string& strText)
{
    std::string strOut;
    strOut.reserve(strText.size());
    for (size_t i = 0; i < strText.size(); ++i) {
        const char ch = strText[i];
        // Every '+' decodes to a space, so a literal plus has to arrive as %2B.
        if (ch == '+') {
            strOut.push_back(' ');
            continue;
        }
        // Needs two hex digits after the '%': "a%41b" decodes to "aAb", while a trailing "%4" is
        // copied as it is.
        if (ch == '%' && i + 2 < strText.size() && hexValue(strText[i + 1]) >= 0
            && hexValue(strText[i + 2]) >= 0) {
            strOut.push_back(char(hexValue(strText[i + 1]) << 4 | hexValue(strText[i + 2])));
            i += 2;
            continue;
        }
        // A "%" without two hex digits after it stays as it is.
        strOut.push_back(ch);
    }
    strText.swap(strOut);
}

std::wstring utf8ToWide(const std::string& strUtf8)
{
    return QString::fromUtf8(strUtf8.data(), int(strUtf8.size())).toStdWString();
}

std::string wideToUtf8(const std::wstring& wstrText)
{
    return QString::fromStdWString(wstrText).toUtf8().toStdString();
}

}  // namespace

// --- Base64 ----------------------------------------------------------------------------

std::string CTorvianHttp::sc_base64Encode(const unsigned char* pData, int iLength)
{
    // A null pointer or a length of zero or less gives an empty string rather than an error.
    if (!pData || iLength <= 0)
        return std::string();
    return _base64EncodeRaw(pData, pData + iLength);
}

std::string CTorvianHttp::sc_base64Decode(const char* pszText, int iLength)
{
    if (!pszText || iLength <= 0)
        return std::string();
    return _base64DecodeRaw(pszText, pszText + iLength);
}

std::string CTorvianHttp::_base64EncodeRaw(const unsigned char* pBegin, const unsigned char* pEnd)
{
    std::string strOut;
    // Four characters for each started group of three bytes: 5 input bytes give (5+2)/3*4 = 8.
    strOut.reserve(size_t((pEnd - pBegin + 2) / 3 * 4));
    const unsigned char* p = pBegin;
    for (; pEnd - p >= 3; p += 3) {
        // Packs three bytes into 24 bits and emits four 6-bit indexes from the top down; bytes FF
        // FF FF give index 63 four times.
        const unsigned int iGroup = unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
        strOut.push_back(kBase64Alphabet[(iGroup >> 18) & 0x3F]);
        strOut.push_back(kBase64Alphabet[(iGroup >> 12) & 0x3F]);
        strOut.push_back(kBase64Alphabet[(iGroup >> 6) & 0x3F]);
        strOut.push_back(kBase64Alphabet[iGroup & 0x3F]);
    }
    // One leftover byte fills two characters (its 8 bits plus zero padding) followed by "=="; two
    // leftover bytes fill three characters followed by "=".
    if (pEnd - p == 1) {
        const unsigned int iGroup = unsigned(p[0]) << 16;
        strOut.push_back(kBase64Alphabet[(iGroup >> 18) & 0x3F]);
        strOut.push_back(kBase64Alphabet[(iGroup >> 12) & 0x3F]);
        strOut += "==";
    } else if (pEnd - p == 2) {
        const unsigned int iGroup = unsigned(p[0]) << 16 | unsigned(p[1]) << 8;
        strOut.push_back(kBase64Alphabet[(iGroup >> 18) & 0x3F]);
        strOut.push_back(kBase64Alphabet[(iGroup >> 12) & 0x3F]);
        strOut.push_back(kBase64Alphabet[(iGroup >> 6) & 0x3F]);
        strOut.push_back('=');
    }
    return strOut;
}

std::string CTorvianHttp::_base64DecodeRaw(const char* pBegin, const char* pEnd)
{
    std::string strOut;
    unsigned int iGroup = 0;
    int iPending = 0;
    for (const char* p = pBegin; p != pEnd; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        // Bytes up to and including space are skipped, so line breaks inside the text do no harm.
        if (c <= 32)
            continue;  // white space and control bytes between the characters
        const int iValue = base64Value(c);
        // Decoding stops at the first padding or foreign character, and the result holds whatever
        // was decoded before it; no error is reported.
        if (iValue < 0)
            break;  // "=" or any other stranger ends the text
        iGroup = iGroup << 6 | unsigned(iValue);
        // Four characters carry 24 bits, which is exactly three output bytes.
        if (++iPending == 4) {
            strOut.push_back(char((iGroup >> 16) & 0xFF));
            strOut.push_back(char((iGroup >> 8) & 0xFF));
            strOut.push_back(char(iGroup & 0xFF));
            iGroup = 0;
            iPending = 0;
        }
    }
    // Two pending characters carry 12 bits, and dropping the low 4 padding bits leaves one byte;
    // three carry 18 bits, enough for two bytes after shifts of 10 and 2. A single leftover
    // character yields nothing.
    if (iPending == 2) {
        strOut.push_back(char((iGroup >> 4) & 0xFF));
    } else if (iPending == 3) {
        strOut.push_back(char((iGroup >> 10) & 0xFF));
        strOut.push_back(char((iGroup >> 2) & 0xFF));
    }
    return strOut;
}

// --- URL coding ----------------------------------------------------------------------------

bool CTorvianHttp::sc_urlEncodeAnsi(std::string& strText, bool bUpperCase)
{
    // The Ansi and Utf8 variants do the same byte-level work, and every one of these four always
    // returns true.
    urlEncodeBytes(strText, bUpperCase);
    return true;
}

bool CTorvianHttp::sc_urlEncodeUtf8(std::string& strText, bool bUpperCase)
{
    urlEncodeBytes(strText, bUpperCase);
    return true;
}

bool CTorvianHttp::sc_urlDecodeAnsi(std::string& strText)
{
    urlDecodeBytes(strText);
    return true;
}

bool CTorvianHttp::sc_urlDecodeUtf8(std::string& strText)
{
    urlDecodeBytes(strText);
    return true;
}

// --- Code-page conversions ---------------------------------------------------------------

void CTorvianHttp::sc_ansiToUnicode(const std::string& strAnsi, std::wstring& wstrOut)
{
    // Empty input leaves the output parameter as it was; it is not cleared. This holds for every
    // conversion below.
    if (!strAnsi.empty())
        wstrOut = kovara::platform::ansiToWide(strAnsi);
}

void CTorvianHttp::sc_ansiToUtf8(std::string& strText)
{
    if (!strText.empty())
        strText = wideToUtf8(kovara::platform::ansiToWide(strText));
}

void CTorvianHttp::sc_unicodeToAnsi(const std::wstring& wstrText, std::string& strOut)
{
    if (!wstrText.empty())
        strOut = kovara::platform::wideToAnsi(wstrText);
}

void CTorvianHttp::sc_utf8ToAnsi(std::string& strText)
{
    if (!strText.empty())
        strText = kovara::platform::wideToAnsi(utf8ToWide(strText));
}

// Direct: a detour through the ANSI code page would lose every character it lacks.
void CTorvianHttp::sc_unicodeToUtf8(const std::wstring& wstrText, std::string& strOut)
{
    if (!wstrText.empty())
        strOut = wideToUtf8(wstrText);
}

void CTorvianHttp::sc_utf8ToUnicode(const std::string& strUtf8, std::wstring& wstrOut)
{
    if (!strUtf8.empty())
        wstrOut = utf8ToWide(strUtf8);
}

// --- Strings -------------------------------------------------------------------------------

int CTorvianHttp::sc_split(std::string strText, std::string strDelimiter, std::vector<std::string>& vecPieces)
{
    // Adjacent delimiters produce empty pieces: "a,,b" split at "," gives "a", "", "b" (count 3),
    // and "x," gives "x", "". Empty text gives a single empty piece.
    vecPieces.clear();
    if (strDelimiter.empty()) {
        // Nothing to split at: the whole text is the one piece.
        vecPieces.push_back(strText);
        return 1;
    }
    // Delimiters are looked for in the text alone: one appended as an end marker
    // could pair with the text's last bytes ("x," with ",,") and lose the tail.
    size_t iPos = 0;
    for (;;) {
        const size_t iFound = strText.find(strDelimiter, iPos);
        if (iFound == std::string::npos) {
            vecPieces.push_back(strText.substr(iPos));
            break;
        }
        vecPieces.push_back(strText.substr(iPos, iFound - iPos));
        iPos = iFound + strDelimiter.size();
    }
    return int(vecPieces.size());
}

int CTorvianHttp::sc_getMidString(std::string strText, std::string& strOut, const char* pszBegin,
                                  const char* pszEnd, int iFrom)
{
    strOut.clear();
    // On failure the result is -1 and strOut is empty. On success it returns the index just past
    // the end marker, ready to pass as iFrom for the next search.
    if (!pszBegin || !pszEnd || iFrom < 0)
        return -1;
    const size_t iBegin = strText.find(pszBegin, size_t(iFrom));
    if (iBegin == std::string::npos)
        return -1;
    const size_t iStart = iBegin + std::strlen(pszBegin);
    // For "<a>1</a><a>2</a>" with "<a>" and "</a>" from 0: iBegin 0, iStart 3, iEnd 4, strOut "1",
    // and the return is 8.
    const size_t iEnd = strText.find(pszEnd, iStart);
    if (iEnd == std::string::npos)
        return -1;
    strOut = strText.substr(iStart, iEnd - iStart);
    return int(iEnd + std::strlen(pszEnd));
}

void CTorvianHttp::sc_replace(std::string& strText, const char* pszSearch, const char* pszReplacement)
{
    if (!pszSearch || !*pszSearch)
        return;  // an empty search text would match everywhere without end
    const std::string strSearch(pszSearch);
    // A null replacement counts as empty, so every match is deleted.
    const std::string strReplacement(pszReplacement ? pszReplacement : "");
    size_t iPos = 0;
    while ((iPos = strText.find(strSearch, iPos)) != std::string::npos) {
        strText.replace(iPos, strSearch.size(), strReplacement);
        // Skipping past the inserted text keeps a replacement that contains the search text, such
        // as "a" replaced by "aa", from being matched again.
        iPos += strReplacement.size();
    }
}

std::string CTorvianHttp::sc_getTimeStamp(int iOffsetMs)
{
    // Milliseconds since the Unix epoch plus the offset, as a decimal string; a negative offset
    // moves the stamp into the past.
    return std::to_string(QDateTime::currentMSecsSinceEpoch() + iOffsetMs);
}

bool CTorvianHttp::sc_readTextFile(const wchar_t* pwszPath, std::string& strText)
{
    // The file is read whole in 64 KiB chunks. On a read error strText keeps its old contents and
    // the result is false.
    std::FILE* pFile = kovara::platform::openFile(pwszPath, "rb");
    if (!pFile)
        return false;
    std::string strContent;
    char buffer[65536];
    size_t iRead = 0;
    while ((iRead = std::fread(buffer, 1, sizeof(buffer), pFile)) > 0)
        strContent.append(buffer, iRead);
    const bool bOk = !std::ferror(pFile);
    std::fclose(pFile);
    if (bOk)
        strText.swap(strContent);
    return bOk;
}

bool CTorvianHttp::sc_writeLog(const wchar_t* pwszPath, const char* pszText)
{
    // "ab+" appends. Each call adds the text followed by CRLF; a null text writes only the line
    // break.
    std::FILE* pFile = kovara::platform::openFile(pwszPath, "ab+");
    if (!pFile)
        return false;
    const size_t iLength = pszText ? std::strlen(pszText) : 0;
    bool bOk = std::fwrite(pszText ? pszText : "", 1, iLength, pFile) == iLength;
    // bOk comes last, so the line break is still written when the text write failed; the result is
    // true only if both writes and the close succeed.
    bOk = std::fwrite("\r\n", 1, 2, pFile) == 2 && bOk;
    // The line reaches the disk only when the file is closed.
    return std::fclose(pFile) == 0 && bOk;
}
