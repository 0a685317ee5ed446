/*
 * Owns equal-length float channels allocated with ipps and zeroed on allocation, plus a critical
 * section that the buffer only creates and destroys for its users. Callers copy blocks in and out,
 * and each copy is clamped to the buffer's channel and frame counts. Every alloc frees what was
 * held before.
 */
#include "framework/CNChannelBuffer.h"

#include "platform/ipp/ipps.h"

#include <climits>
#include <new>

namespace Zentil {

CNChannelBuffer::CNChannelBuffer()
{
    section_.initSection();
}

CNChannelBuffer::~CNChannelBuffer()
{
    release();
    section_.freeSection();
}

void CNChannelBuffer::release()
{
    for (unsigned long c = 0; c < channelCount_; ++c)
        ippsFree(channels_[c]);
    delete[] channels_;
    channels_ = nullptr;
    channelCount_ = 0;
    frames_ = 0;
}

bool CNChannelBuffer::alloc(unsigned long frames, unsigned long channels)
{
    release();
    // Frames must fit the int the ipps calls take, and at most 1024 channels are accepted.
    if (frames == 0 || channels == 0 || frames > static_cast<unsigned long>(INT_MAX) || channels > 1024)
        return false;
    channels_ = new (std::nothrow) float*[channels]();
    if (!channels_)
        return false;
    for (unsigned long c = 0; c < channels; ++c) {
        channels_[c] = ippsMalloc_32f(static_cast<int>(frames));
        if (!channels_[c]) {
            // Setting the count to c makes release free only the channels allocated before the
            // failure. The entries after them are still null from the value-initialised array.
            channelCount_ = c;
            release();
            return false;
        }
        ippsZero_32f(channels_[c], static_cast<int>(frames));
    }
    channelCount_ = channels;
    frames_ = frames;
    return true;
}

void CNChannelBuffer::copy_from(float** source, unsigned long count, unsigned long frames)
{
    if (!source)
        return;
    // Example: with 2 channels of 256 frames, copy_from(src, 4, 512) copies 2 channels of 256
    // samples; a buffer with no channels copies nothing.
    const unsigned long n = count < channelCount_ ? count : channelCount_;
    const unsigned long f = frames < frames_ ? frames : frames_;
    for (unsigned long c = 0; c < n && f > 0; ++c)
        ippsCopy_32f(source[c], channels_[c], static_cast<int>(f));
}

void CNChannelBuffer::copy_to(float** target, unsigned long count, unsigned long frames)
{
    if (!target)
        return;
    const unsigned long n = count < channelCount_ ? count : channelCount_;
    const unsigned long f = frames < frames_ ? frames : frames_;
    for (unsigned long c = 0; c < n && f > 0; ++c)
        ippsCopy_32f(channels_[c], target[c], static_cast<int>(f));
}

} // namespace Zentil
