#include "dsp/CSimpleMonoDelay.h"

#include <algorithm>
#include <cstring>

namespace DSP {
namespace DELAY {

namespace {

// Copies n floats into (or out of) the ring [begin, end) from at, continuing at begin past the end.
void toRing(const float* from, float* at, float* begin, float* end, long n)
{
    const long first = std::min(n, static_cast<long>(end - at));
    std::memcpy(at, from, sizeof(float) * static_cast<size_t>(first));
    if (first < n)
        std::memcpy(begin, from + first, sizeof(float) * static_cast<size_t>(n - first));
}

void fromRing(const float* at, const float* begin, const float* end, float* to, long n)
{
    const long first = std::min(n, static_cast<long>(end - at));
    std::memcpy(to, at, sizeof(float) * static_cast<size_t>(first));
    if (first < n)
        std::memcpy(to + first, begin, sizeof(float) * static_cast<size_t>(n - first));
}

float* advanced(float* at, float* begin, float* end, long n)
{
    at += n;
    return at >= end ? at - (end - begin) : at;
}

} // namespace

void CSimpleMonoDelay::process(const float* in, float* out, long n)
{
    if (!in || !out || n < 1)
        return;
    if (delay_ < 1) {
        if (in != out)
            std::memmove(out, in, sizeof(float) * static_cast<size_t>(n));
        return;
    }
    // Pieces of at most d samples: the d slots written and the d slots read never overlap, and everything
    // is read from in before out is written. A piece after the first reads what the one before wrote.
    for (long done = 0; done < n;) {
        const long piece = std::min(n - done, delay_);
        toRing(in + done, write_, buffer_, end_, piece);
        fromRing(read_, buffer_, end_, out + done, piece);
        write_ = advanced(write_, buffer_, end_, piece);
        read_ = advanced(read_, buffer_, end_, piece);
        done += piece;
    }
}

} // namespace DELAY
} // namespace DSP
