#pragma once
// Bounded copies into fixed-size text buffers: text that does not fit is a failure, and the buffer is then
// left empty, so a cut path is never mistaken for a whole one.

#include <cstddef>
#include <cstring>

namespace Core {
namespace Text {

// Copies `length` bytes of `source` and a terminator. False (buffer emptied when it has room for that) when
// they do not fit.
inline bool copyBounded(char* destination, size_t capacity, const char* source, size_t length)
{
    if (destination == nullptr || capacity == 0)
        return false;
    if (length >= capacity) {
        destination[0] = '\0';
        return false;
    }
    if (length > 0)
        std::memmove(destination, source, length);
    destination[length] = '\0';
    return true;
}

inline bool copyBounded(char* destination, size_t capacity, const char* source)
{
    return copyBounded(destination, capacity, source ? source : "", source ? std::strlen(source) : 0);
}

// Appends `source` to the text already in `destination`; false (buffer emptied) when the whole does not fit.
inline bool appendBounded(char* destination, size_t capacity, const char* source)
{
    if (destination == nullptr || capacity == 0)
        return false;
    const size_t used = strnlen(destination, capacity);
    const size_t length = source ? std::strlen(source) : 0;
    if (used >= capacity || length >= capacity - used) {
        destination[0] = '\0';
        return false;
    }
    if (length > 0)
        std::memcpy(destination + used, source, length);
    destination[used + length] = '\0';
    return true;
}

// Where to cut text[0, length) to keep at most maxBytes bytes without splitting a UTF-8 character: text that
// fits is kept whole, otherwise the cut moves back to the start of the character it would split.
inline size_t utf8CutLength(const char* text, size_t length, size_t maxBytes)
{
    if (length <= maxBytes)
        return length;
    size_t cut = maxBytes;
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back)
        --cut;
    return cut;
}

// text[0, length) without a UTF-8 character that an earlier cut left incomplete at its end.
inline size_t utf8CompleteLength(const char* text, size_t length)
{
    size_t start = length;
    for (int back = 0; back < 3 && start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80; ++back)
        --start;
    if (start == 0)
        return length;
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    if (lead < 0xC0)
        return length;
    const size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return length - (start - 1) < needed ? start - 1 : length;
}

} // namespace Text
} // namespace Core
