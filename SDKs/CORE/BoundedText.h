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

} // namespace Text
} // namespace Core
