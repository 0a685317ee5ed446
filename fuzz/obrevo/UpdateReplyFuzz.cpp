// The update server's reply text: key lookups and the chunked body decoder, on any bytes.
#include "SDKs/obrevo/CResultParser.h"
#include "SDKs/obrevo/ChunkedBody.h"
#include "SDKs/obrevo/UpdateCheck.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that any read past the end is caught.
    std::vector<char> text(data, data + size);
    const char* bytes = text.empty() ? nullptr : text.data();
    const Obrevo::UpdateReply reply = Obrevo::parseUpdateReply(bytes, text.size());
    if (reply.url.size() > size || reply.productPage.size() > size)
        __builtin_trap();
    Obrevo::CResultParser parser(bytes, static_cast<int>(size));
    parser.getValueForKey_bool("UPDATE");
    parser.getValueForKey_string("");
    std::string decoded;
    if (Obrevo::decodeChunkedBody(bytes, text.size(), 4096, decoded) && decoded.size() > 4096)
        __builtin_trap();
    return 0;
}
