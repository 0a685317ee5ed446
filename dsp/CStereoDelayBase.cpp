/*
 * Drives two mono delay lines as one stereo pair: times in ms become whole samples at the stored
 * rate, and delay, rate and reset changes go to both channels.
 */
#include "dsp/CStereoDelayBase.h"

#include <cmath>

namespace DSP {
namespace DELAY {

void CStereoDelayBase::setDelay(float ms)
{
    // For example, 10 ms at 44100 Hz gives 441 samples; a NaN fails both comparisons and is
    // ignored.
    const double samples = static_cast<double>(ms) * sampleRate_ * 0.001;
    if (!(samples >= 0.0) || !(samples < static_cast<double>(CMonoDelayBase::kMaxDelaySamples)))
        return;
    setDelaySamples(static_cast<long>(samples));
}

void CStereoDelayBase::setDelaySamples(long n)
{
    left_.setDelay_Samples(n);
    right_.setDelay_Samples(n);
}

void CStereoDelayBase::setSampleRate(float rate)
{
    if (!(rate > 0.0f) || !std::isfinite(rate))
        return;
    sampleRate_ = rate;
    left_.setSampleRate(rate);
    right_.setSampleRate(rate);
}

float CStereoDelayBase::getSampleRate() const
{
    return sampleRate_;
}

long CStereoDelayBase::getDelayTimeSamples() const
{
    return left_.getDelaySamples();
}

void CStereoDelayBase::reset()
{
    left_.reset();
    right_.reset();
}

} // namespace DELAY
} // namespace DSP
