/*
 * Moves a bus between three states: empty, external (pointing at caller memory) and owned (two
 * zero-filled ipps allocations). release returns any bus to empty and frees only owned memory, and
 * both create calls release first, so memory from an earlier create is never leaked.
 */
#include "framework/AudioStereoBus.h"

#include "platform/ipp/ipps.h"

namespace Zentil {

void AudioStereoBus::release()
{
    if (ownership == kOwned) {
        ippsFree(left);
        ippsFree(right);
    }
    left = right = nullptr;
    length = lengthInBytes = 0;
    ownership = kEmpty;
}

void AudioStereoBus::createBusWithOwnBuffer(long n)
{
    release();
    // Sizes above 2^28 samples are refused, which keeps the sample count within int and the byte
    // count (length * 4) at most 2^30.
    if (n < 1 || n > (1L << 28))
        return;
    left = ippsMalloc_32f(static_cast<int>(n));
    right = ippsMalloc_32f(static_cast<int>(n));
    // If either allocation failed, both are dropped and the bus stays empty, so a bus is never
    // owned with one channel.
    if (!left || !right) {
        ippsFree(left);
        ippsFree(right);
        left = right = nullptr;
        return;
    }
    ippsZero_32f(left, static_cast<int>(n));
    ippsZero_32f(right, static_cast<int>(n));
    length = static_cast<int>(n);
    lengthInBytes = length * 4;
    ownership = kOwned;
}

void AudioStereoBus::createBusWithExternalBuffer(float** pair, long n)
{
    release();
    if (pair)
        pointAt(pair[0], pair[1], n);
}

void AudioStereoBus::pointAt(float* leftChannel, float* rightChannel, long n)
{
    if (ownership == kOwned)
        return;
    if (n < 0 || n > (1L << 28)) {
        left = right = nullptr;
        length = lengthInBytes = 0;
        ownership = kEmpty;
        return;
    }
    left = leftChannel;
    right = rightChannel;
    length = static_cast<int>(n);
    lengthInBytes = length * 4;
    ownership = kExternal;
}

void AudioStereoBus::clear(long n)
{
    // An n outside 1..length means the whole bus: clear(0) and clear(length + 5) both zero length
    // samples.
    if (n <= 0 || n > length)
        n = length;
    if (n < 1)
        return;
    if (left)
        ippsZero_32f(left, static_cast<int>(n));
    if (right)
        ippsZero_32f(right, static_cast<int>(n));
}

} // namespace Zentil
