#include "framework/SlotTemplate.h"

#include <cstdio>
#include <cstring>

bool fillSlotTemplate(const char* text, const int* values, int valueCount, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return false;
    // An empty result for a null template, and the cleared output on failure, leave no partial
    // text in out.
    out[0] = 0;
    if (!text)
        return true;
    size_t used = 0;
    int next = 0;
    for (const char* p = text; *p; ++p) {
        char number[16];
        const char* piece = p;
        size_t length = 1;
        if (p[0] == '%' && p[1] == 'i') {
            const int value = next < valueCount ? values[next] : 0;
            ++next;
            length = static_cast<size_t>(std::snprintf(number, sizeof number, "%d", value));
            piece = number;
            ++p;
        }
        // The >= keeps a byte for the terminator. With outSize 4, "ab%i" and value 7 reaches used
        // 3 and fits as "ab7"; value 12 needs 2+2=4 and fails.
        if (used + length >= outSize) {
            out[0] = 0;
            return false;
        }
        std::memcpy(out + used, piece, length);
        used += length;
    }
    out[used] = 0;
    return true;
}
