/*
 * Converts text between the plug-in's UTF-8 and the format's fixed char and UTF-16 fields.
 * vst3CopyUtf16 walks the input with decodeUtf8 one code point at a time and writes single units
 * or surrogate pairs, while vst3Utf8 goes the other way and encodes each UTF-16 unit or pair as
 * one to four UTF-8 bytes. Both copies into fields clear the whole field first, so the last
 * element always stays zero as the terminator.
 */
#include "platform/vst3/Vst3Text.h"

#include <cstring>

namespace Steinberg {

void vst3CopyAscii(char8* field, size_t size, const char* text)
{
    if (!field || size == 0)
        return;
    // Clearing the whole field matters: strncpy copies at most size - 1 bytes, so the last byte
    // keeps this zero even when the text is longer.
    std::memset(field, 0, size);
    if (text)
        std::strncpy(field, text, size - 1);
}

// Decodes one UTF-8 sequence at s (n bytes left); a malformed one counts as one byte of U+FFFD.
static size_t decodeUtf8(const unsigned char* s, size_t n, char32_t& out)
{
    const unsigned char c = s[0];
    // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4.
    // A continuation byte or 0xF8 and above gives 0, and a sequence running past the string's end
    // fails the len > n test. Both cases cost only one byte, so decoding resumes at the next byte.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || len > n) {
        out = 0xFFFD;
        return 1;
    }
    char32_t v = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            out = 0xFFFD;
            return 1;
        }
        v = (v << 6) | (s[i] & 0x3F);
    }
    // Rejects overlong forms, surrogates and values above U+10FFFF, but still consumes the whole
    // sequence. For example, C0 80 decodes to 0, which is below lowest[2] = 0x80, so it yields
    // U+FFFD and advances 2 bytes.
    static const char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    out = (v < lowest[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) ? 0xFFFD : v;
    return len;
}

void vst3CopyUtf16(char16* field, size_t size, const char* text)
{
    if (!field || size == 0)
        return;
    std::memset(field, 0, size * sizeof(char16));
    if (!text)
        return;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t n = std::strlen(text);
    size_t at = 0;
    while (n > 0) {
        char32_t cp = 0;
        const size_t used = decodeUtf8(s, n, cp);
        s += used;
        n -= used;
        // The limit is size - 1 so the last unit stays the terminator. A pair that no longer fits
        // stops the copy instead of writing half of it. For example, with size 4 and at = 2: 2 + 2
        // > 3 breaks.
        if (cp >= 0x10000) {
            if (at + 2 > size - 1)
                break;
            cp -= 0x10000;
            // For U+1F600, cp - 0x10000 = 0xF600, giving high unit 0xD800 + 0x3D = 0xD83D and low
            // unit 0xDC00 + 0x200 = 0xDE00.
            field[at++] = char16(0xD800 + (cp >> 10));
            field[at++] = char16(0xDC00 + (cp & 0x3FF));
        } else {
            if (at + 1 > size - 1)
                break;
            field[at++] = char16(cp);
        }
    }
}

std::string vst3Utf8(const char16* text, size_t maxUnits)
{
    std::string out;
    if (!text)
        return out;
    for (size_t i = 0; i < maxUnits && text[i]; ++i) {
        char32_t cp = text[i];
        // A high surrogate joins only when its low partner is still inside maxUnits. Otherwise it
        // falls to the next branch and becomes U+FFFD. Example: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < maxUnits && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        // Chooses the encoded length from the code point's range: below 0x80 one byte, below 0x800
        // two, below 0x10000 three, else four, with each continuation byte carrying 6 bits.
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

} // namespace Steinberg
