#pragma once

#include "dsp/CSimpleMonoDelay.h"

namespace DSP {
namespace DELAY {

class CStereoDelayBase {
public:
    CStereoDelayBase() = default;
    virtual ~CStereoDelayBase() = default;
    CStereoDelayBase(const CStereoDelayBase&) = delete;
    CStereoDelayBase& operator=(const CStereoDelayBase&) = delete;

    // Truncated to whole samples at the current rate; negative or non-finite times are ignored.
    virtual void setDelay(float ms);
    virtual void setDelaySamples(long n);
    // Rates that are not positive and finite are ignored.
    virtual void setSampleRate(float rate);
    virtual float getSampleRate() const;
    virtual long getDelayTimeSamples() const;
    virtual void reset();

protected:
    float sampleRate_ = 44100.0f;
    CSimpleMonoDelay left_;
    CSimpleMonoDelay right_;
};

} // namespace DELAY
} // namespace DSP
