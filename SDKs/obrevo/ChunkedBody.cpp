#include "SDKs/obrevo/ChunkedBody.h"

#include "platform/text/HexDigit.h"

#include <cstring>

namespace Obrevo {

namespace {

// Position just after the next "\n" at or after `at`, or `length` + 1 when there is none.
size_t afterLine(const char* data, size_t length, size_t at)
{
    const void* nl = at < length ? std::memchr(data + at, '\n', length - at) : nullptr;
    return nl ? static_cast<size_t>(static_cast<const char*>(nl) - data) + 1 : length + 1;
}

} // namespace

bool decodeChunkedBody(const char* data, size_t length, size_t maxLength, std::string& out)
{
    size_t at = 0;
    size_t decoded = 0;
    for (;;) {
        // Size line: hex digits, then optional extensions after ';'.
        size_t size = 0;
        size_t digits = 0;
        while (at < length && Platform::hexValue(data[at]) >= 0) {
            size = size * 16 + static_cast<size_t>(Platform::hexValue(data[at]));
            if (++digits > 8)
                return false;
            ++at;
        }
        if (digits == 0)
            return false;
        at = afterLine(data, length, at);
        if (at > length)
            return false;
        if (size == 0)
            return true; // trailers, if any, are not needed
        if (size > length - at || size > maxLength - decoded)
            return false;
        out.append(data + at, size);
        decoded += size;
        at += size;
        // The chunk ends with a line end.
        if (at < length && data[at] == '\r')
            ++at;
        if (at >= length || data[at] != '\n')
            return false;
        ++at;
    }
}

} // namespace Obrevo
