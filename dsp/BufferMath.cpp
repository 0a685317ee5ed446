/*
 * Copies float buffers: a plain stereo copy, and a copy that replaces every non-finite sample with
 * 0 and can also return the copy's largest magnitude. Both finite-copy entry points share one
 * template; the Measure flag only adds the peak tracking to the four-lane loop.
 */
#include "dsp/BufferMath.h"

#include "platform/ipp/ipps.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace DSP {
namespace BufferMath {

void copyStereoBuffer(float** destination, float** source, long n)
{
    if (!destination || !source || n < 1)
        return;
    // IPP takes an int length, so a count above INT_MAX is cut to INT_MAX.
    const int len = n > INT_MAX ? INT_MAX : static_cast<int>(n);
    for (int ch = 0; ch < 2; ++ch)
        ippsCopy_32f(source[ch], destination[ch], len);
}

namespace {

template <bool Measure>
float copyFiniteSamples(const float* source, float* destination, long n)
{
    // GCC vector types let four samples be tested and masked at once; memcpy moves them in and out
    // without alignment requirements.
    typedef float v4f __attribute__((vector_size(16)));
    typedef int v4i __attribute__((vector_size(16)));
    const v4f largest = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
    v4f peak = {0.0f, 0.0f, 0.0f, 0.0f};
    long i = 0;
    for (; i + 4 <= n; i += 4) {
        v4i bits;
        std::memcpy(&bits, source + i, sizeof bits);
        const v4i magnitude = bits & 0x7FFFFFFF;
        // The lane comparison yields all ones where the magnitude is at most FLT_MAX and zero for
        // infinities and NaN, since NaN compares false; ANDing clears every bit of those lanes.
        bits &= reinterpret_cast<v4f>(magnitude) <= largest; // non-finite lanes become +0
        std::memcpy(destination + i, &bits, sizeof bits);
        if (Measure) {
            // The peak is taken from the cleaned lanes with the sign bit masked off, so a replaced
            // sample adds 0.
            const v4f a = reinterpret_cast<v4f>(bits & 0x7FFFFFFF);
            peak = a > peak ? a : peak;
        }
    }
    // Lane peaks are folded into one scalar before the tail; for n < 4 all lanes stay 0.
    float result = 0.0f;
    for (int k = 0; k < 4; ++k)
        result = peak[k] > result ? peak[k] : result;
    // The last n % 4 samples, or all of them when n < 4, use the same rule in scalar form and
    // always update the peak.
    for (; i < n; ++i) {
        const float x = source[i];
        const float y = std::fabs(x) <= FLT_MAX ? x : 0.0f;
        destination[i] = y;
        result = std::fabs(y) > result ? std::fabs(y) : result;
    }
    return result;
}

} // namespace

void copyFinite(const float* source, float* destination, long n)
{
    copyFiniteSamples<false>(source, destination, n);
}

float copyFiniteWithPeak(const float* source, float* destination, long n)
{
    return copyFiniteSamples<true>(source, destination, n);
}

} // namespace BufferMath
} // namespace DSP
