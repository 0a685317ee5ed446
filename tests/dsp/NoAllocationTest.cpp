#include "dsp/CFilter_StateVariable.h"
#include "dsp/CGain.h"
#include "dsp/CSimpleDelay.h"
#include "dsp/CSimpleStereoDelay.h"
#include "dsp/FXLimiter.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using TestSupport::armAllocationCounter;
using TestSupport::disarmAllocationCounter;

std::vector<float> tone(size_t n, float amplitude)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = amplitude * std::sin(static_cast<float>(i) * 0.05f);
    return v;
}

TEST(NoAllocation, CounterSeesAllocations)
{
    armAllocationCounter();
    auto p = std::make_unique<int>(3);
    int* volatile seen = p.get(); // observed, so the compiler may not elide the allocation
    (void)seen;
    EXPECT_GE(disarmAllocationCounter(), 1u);
}

struct LimiterMode {
    float release;
    float passThrough;
    float amplitude;
};

class LimiterNoAllocation : public ::testing::TestWithParam<LimiterMode> {};

TEST_P(LimiterNoAllocation, ProcessNeverAllocates)
{
    const LimiterMode m = GetParam();
    FXLimiter lim;
    lim.setSampleRate(44100.0f);
    lim.setLookAhead(2.0f);
    lim.setBlocksize(256);
    lim.setSampleRate(96000.0f);
    lim.reset();
    lim.setParameter(FXLimiter::kRelease, m.release);
    lim.setParameter(FXLimiter::kPassThrough, m.passThrough);
    std::vector<float> l = tone(3000, m.amplitude), r = tone(3000, -m.amplitude);
    armAllocationCounter();
    lim.process(l.data(), r.data(), 100);
    lim.process(l.data(), r.data(), 3000); // more than the block size
    lim.setParameter(FXLimiter::kRelease, m.release + 0.25f);
    lim.process(l.data(), r.data(), 256);
    EXPECT_EQ(disarmAllocationCounter(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, LimiterNoAllocation,
                         ::testing::Values(LimiterMode{50.0f, 0.0f, 0.0f}, LimiterMode{50.0f, 0.0f, 3.0f},
                                           LimiterMode{0.5f, 0.0f, 3.0f}, LimiterMode{50.0f, 1.0f, 3.0f}));

TEST(NoAllocation, FilterGainAndDelays)
{
    DSP::Filter::CFilter_StateVariable filter;
    filter.setSamplerate(48000.0f);
    DSP::CGain gain;
    CSimpleDelay simple(576);
    simple.setDelay(96);
    DSP::DELAY::CSimpleStereoDelay stereo;
    stereo.setDelaySamples(96);
    std::vector<float> l = tone(1024, 0.8f), r = tone(1024, 0.4f);
    float* ch[2] = {l.data(), r.data()};

    armAllocationCounter();
    for (int mode = -1; mode < 13; ++mode) {
        filter.mode = mode;
        for (float saturation : {0.0f, 0.5f}) {
            filter.setParameter(0, 0.4f);
            filter.setParameter(1, 0.6f);
            filter.setParameter(2, saturation);
            filter.update(0);
            filter.process(ch, 1024, 0);
        }
    }
    gain.setGainCoeff(0.5f);
    gain.processReplaceMinMax(ch, 1024);
    gain.reset();
    gain.processReplaceMinMax(ch, 1024);
    simple.process(l.data(), r.data(), l.data(), r.data(), 1024);
    simple.process_no_output(l.data(), r.data(), 1024);
    stereo.process(ch, ch, 1024);
    EXPECT_EQ(disarmAllocationCounter(), 0u);
}

} // namespace
