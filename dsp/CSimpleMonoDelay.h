#pragma once

#include "dsp/CMonoDelayBase.h"

namespace DSP {
namespace DELAY {

class CSimpleMonoDelay : public CMonoDelayBase {
public:
    CSimpleMonoDelay() = default;

    // Stores x and returns the sample written d calls ago.
    inline float processReplace(float x)
    {
        if (delay_ < 1)
            return x;
        *write_ = x;
        const float y = *read_;
        if (++write_ >= end_)
            write_ = buffer_;
        if (++read_ >= end_)
            read_ = buffer_;
        return y;
    }

    // n samples at once, the same as n calls of processReplace. out may be in itself, not a part of it.
    void process(const float* in, float* out, long n);
};

} // namespace DELAY
} // namespace DSP
