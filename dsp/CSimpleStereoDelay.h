#pragma once
// Per-sample stereo delay line; the limiter's look-ahead.

#include "dsp/CStereoDelayBase.h"

namespace DSP {
namespace DELAY {

class CSimpleStereoDelay : public CStereoDelayBase {
public:
    CSimpleStereoDelay() = default;
    ~CSimpleStereoDelay() override = default;

    // Each output channel is its input channel or a separate buffer.
    void process(float** in, float** out, long n);

    inline void processReplace(float& left, float& right)
    {
        left = left_.processReplace(left);
        right = right_.processReplace(right);
    }
};

} // namespace DELAY
} // namespace DSP
