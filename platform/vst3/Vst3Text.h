#pragma once
// Text conversions between the plug-in's 8-bit (UTF-8) texts and the format's fixed fields. Every copy
// truncates to the field and zero-fills the rest. Any thread.

#include "platform/vst3/Vst3Types.h"

#include <cstddef>
#include <string>

namespace Steinberg {

// 8-bit text into a char field of `size` bytes: at most size - 1 characters; null leaves the field empty.
void vst3CopyAscii(char8* field, size_t size, const char* text);
// UTF-8 text into a UTF-16 field of `size` units: at most size - 1 units, never half a surrogate pair.
void vst3CopyUtf16(char16* field, size_t size, const char* text);
// UTF-16 text (up to a terminator or `maxUnits`) as UTF-8; unpaired surrogates become U+FFFD.
std::string vst3Utf8(const char16* text, size_t maxUnits);

template <size_t N>
void vst3CopyAscii(char8 (&field)[N], const char* text)
{
    vst3CopyAscii(field, N, text);
}
template <size_t N>
void vst3CopyUtf16(char16 (&field)[N], const char* text)
{
    vst3CopyUtf16(field, N, text);
}

} // namespace Steinberg
