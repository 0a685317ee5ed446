#pragma once

#include "SDKs/CORE/CriticalSection.h"

namespace Zentil {

// An n-channel float buffer that blocks are copied into and out of.
class CNChannelBuffer {
public:
    CNChannelBuffer();
    virtual ~CNChannelBuffer();
    CNChannelBuffer(const CNChannelBuffer&) = delete;
    CNChannelBuffer& operator=(const CNChannelBuffer&) = delete;

    // Main thread: frees what it holds and allocates zeroed channels. False when allocation failed
    // (the buffer is then empty).
    bool alloc(unsigned long frames, unsigned long channels);
    // Copy min(channels, count) channels of at most the buffer's frames each.
    void copy_from(float** source, unsigned long count, unsigned long frames);
    void copy_to(float** target, unsigned long count, unsigned long frames);

    float* getChannel(unsigned long index) const { return index < channelCount_ ? channels_[index] : nullptr; }
    float** getChannels() const { return channels_; }
    unsigned long getChannelCount() const { return channelCount_; }
    unsigned long getFrames() const { return frames_; }
    Core::Threads::CriticalSection& getSection() { return section_; }

private:
    void release();

    float** channels_ = nullptr;
    unsigned long channelCount_ = 0;
    unsigned long frames_ = 0;
    Core::Threads::CriticalSection section_;
};

} // namespace Zentil
