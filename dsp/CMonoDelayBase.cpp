#include "dsp/CMonoDelayBase.h"

#include "dsp/MEMORY.h"

#include <cmath>

namespace DSP {
namespace DELAY {

CMonoDelayBase::~CMonoDelayBase()
{
    MEMORY::freeBuffer(buffer_);
}

bool CMonoDelayBase::setDelay_Samples(long d)
{
    if (d > kMaxDelaySamples)
        return false;
    if (d < 1) {
        // Pass-through; the buffer and its contents stay for a later delay.
        delay_ = 0;
        read_ = write_ = end_ = buffer_;
        return true;
    }
    if (d > capacity_) {
        const long length = 2 * d + 1;
        float* fresh = MEMORY::getEmptyBufferFloat(length);
        if (!fresh)
            return false;
        MEMORY::freeBuffer(buffer_);
        buffer_ = fresh;
        allocated_ = length;
        capacity_ = d;
    }
    delay_ = d;
    write_ = buffer_;
    read_ = buffer_ + d;
    end_ = buffer_ + 2 * d;
    return true;
}

void CMonoDelayBase::setSampleRate(float rate)
{
    // A rate of 0 would make the next ratio infinite; such rates carry no information, so skip them.
    if (!(rate > 0.0f) || !std::isfinite(rate))
        return;
    const float ratio = rate / sampleRate_;
    sampleRate_ = rate;
    const float scaled = static_cast<float>(delay_) * ratio;
    if (!(scaled < static_cast<float>(kMaxDelaySamples)))
        return;
    setDelay_Samples(static_cast<long>(scaled));
}

void CMonoDelayBase::reset()
{
    MEMORY::clearBuffer(buffer_, allocated_);
}

} // namespace DELAY
} // namespace DSP
