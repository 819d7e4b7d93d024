// The HTTP class's decoders and text helpers, on text a server or a caller hands in.
#include "fuzz/FuzzSupport.h"
#include "host/http/TorvianHttp.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    (void)CTorvianHttp::sc_base64Decode(text.data(), int(text.size()));
    const std::string encoded = CTorvianHttp::sc_base64Encode(data, int(size));
    if (CTorvianHttp::sc_base64Decode(encoded.data(), int(encoded.size())) != text)
        kovara::fuzz::fail("Base64 does not decode what it encoded");

    std::string url = text;
    CTorvianHttp::sc_urlDecodeUtf8(url);
    url = text;
    CTorvianHttp::sc_urlDecodeAnsi(url);

    // The first bytes, up to a NUL, are the delimiter and markers; the rest the text.
    const size_t cut = text.find('\0');
    const std::string delimiter = cut == std::string::npos ? std::string(",") : text.substr(0, cut);
    const std::string body = cut == std::string::npos ? text : text.substr(cut + 1);
    std::vector<std::string> pieces;
    CTorvianHttp::sc_split(body, delimiter, pieces);
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i)
        joined += (i ? delimiter : std::string()) + pieces[i];
    if (!delimiter.empty() && joined != body)
        kovara::fuzz::fail("split pieces do not join back to the text");

    std::string out;
    int from = 0;
    for (int guard = 0; guard < 64 && from >= 0; ++guard)
        from = CTorvianHttp::sc_getMidString(body, out, "<", ">", from);
    std::string replaced = body;
    if (!delimiter.empty())
        CTorvianHttp::sc_replace(replaced, delimiter.c_str(), "++");
    return 0;
}
