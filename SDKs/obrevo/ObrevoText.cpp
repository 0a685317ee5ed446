/*
 * Formats packed versions and reads leading decimal numbers.
 */
#include "SDKs/obrevo/ObrevoText.h"

#include <cstdio>

namespace Obrevo {

void convert_int_version_to_string(char* out, unsigned int version)
{
    // 0x010203 gives "1.2.3". The longest text, "255.255.255", fits 12 bytes with its terminator.
    std::snprintf(out, 12, "%i.%i.%i", static_cast<int>((version >> 16) & 0xff), static_cast<int>((version >> 8) & 0xff),
                  static_cast<int>(version & 0xff));
}

uint64_t read_ASCII_Number(const char* text)
{
    uint64_t value = 0;
    if (text == nullptr)
        return 0;
    // Reading stops at the first non-digit: "42abc" gives 42, and "abc" gives 0.
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p)
        value = value * 10u + static_cast<uint64_t>(*p - '0');
    return value;
}

} // namespace Obrevo
