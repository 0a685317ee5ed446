#include "dsp/MEMORY.h"

#include "platform/ipp/ipps.h"

#include <climits>

namespace DSP {
namespace MEMORY {

float* getEmptyBufferFloat(long n)
{
    // The library counts in 32-bit ints; a larger request must not wrap into a small buffer.
    if (n < 1 || n > INT_MAX)
        return nullptr;
    float* buffer = ippsMalloc_32f(static_cast<int>(n));
    ippsZero_32f(buffer, static_cast<int>(n));
    return buffer;
}

void getEmptyBufferFloat(float*& buffer, long n)
{
    float* old = buffer;
    buffer = n < 1 ? nullptr : getEmptyBufferFloat(n);
    freeBuffer(old);
}

void freeBuffer(float* buffer)
{
    if (buffer)
        ippsFree(buffer);
}

void clearBuffer(float* buffer, long n)
{
    while (buffer && n > 0) {
        const int part = n > INT_MAX ? INT_MAX : static_cast<int>(n);
        ippsZero_32f(buffer, part);
        buffer += part;
        n -= part;
    }
}

} // namespace MEMORY
} // namespace DSP
