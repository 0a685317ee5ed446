/*
 * Checks that audio-processing calls allocate no memory. Each test arms a counter from the support
 * header, runs code, and reads the count when disarming; setup that may allocate, such as building
 * vectors or preparing the limiter, happens before arming. The first two tests show that the
 * counter sees each allocator in turn, and the rest expect zero allocations while processing.
 */
#include "dsp/CFilter_StateVariable.h"
#include "dsp/CGain.h"
#include "dsp/CSimpleDelay.h"
#include "dsp/CSimpleStereoDelay.h"
#include "dsp/FXLimiter.h"
#include "platform/ipp/ipps.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using TestSupport::armAllocationCounter;
using TestSupport::disarmAllocationCounter;

// A sine with a period of 2π / 0.05, about 126 samples, scaled by amplitude.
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

// Every allocator the audio code could reach is counted, not only operator new.
TEST(NoAllocation, CounterSeesEveryAllocator)
{
    void* volatile sink = nullptr;  // observed, so no allocation is elided
    struct Case {
        const char* what;
        void (*allocateAndFree)(void* volatile&);
    };
    // calloc(3, 8) asks for 24 bytes and realloc of nullptr acts as malloc, so every case requests
    // at least 24 bytes, which the largest-allocation check relies on.
    const Case cases[] = {
        {"malloc", [](void* volatile& out) { out = std::malloc(24); std::free(out); }},
        {"calloc", [](void* volatile& out) { out = std::calloc(3, 8); std::free(out); }},
        {"realloc", [](void* volatile& out) { out = std::realloc(nullptr, 24); std::free(out); }},
        {"posix_memalign", [](void* volatile& out) {
             void* p = nullptr;
             // On failure p stays null and free(nullptr) does nothing, but the expected count of 1
             // then fails.
             if (::posix_memalign(&p, 64, 128) == 0)
                 out = p;
             std::free(p);
         }},
        {"aligned_alloc", [](void* volatile& out) { out = std::aligned_alloc(64, 128); std::free(out); }},
        {"ippsMalloc_32f", [](void* volatile& out) {
             Ipp32f* p = ippsMalloc_32f(100);
             out = p;
             ippsFree(p);
         }},
        {"aligned new", [](void* volatile& out) {
             struct alignas(64) Wide {
                 float lanes[16];
             };
             // 16 floats of 4 bytes make 64 bytes, and alignas(64) makes make_unique use the
             // aligned form of operator new.
             auto p = std::make_unique<Wide>();
             out = p.get();
         }},
    };
    for (const Case& c : cases) {
        armAllocationCounter();
        c.allocateAndFree(sink);
        // Exactly one per case, so the matching free must not be counted as an allocation.
        EXPECT_EQ(disarmAllocationCounter(), 1u) << c.what;
        EXPECT_GE(TestSupport::largestAllocationSinceArming(), 24u) << c.what;
    }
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
    // Built before arming, so only the limiter's own calls are counted.
    std::vector<float> l = tone(3000, m.amplitude), r = tone(3000, -m.amplitude);
    armAllocationCounter();
    lim.process(l.data(), r.data(), 100);
    lim.process(l.data(), r.data(), 3000); // more than the block size
    // A parameter change inside the window must not allocate either; 50.25 stays a fixed time and
    // 0.75 stays automatic.
    lim.setParameter(FXLimiter::kRelease, m.release + 0.25f);
    lim.process(l.data(), r.data(), 256);
    EXPECT_EQ(disarmAllocationCounter(), 0u);
}

// Silent and loud input with fixed release, loud input with automatic release, and pass-through.
INSTANTIATE_TEST_SUITE_P(Modes, LimiterNoAllocation,
                         ::testing::Values(LimiterMode{50.0f, 0.0f, 0.0f}, LimiterMode{50.0f, 0.0f, 3.0f},
                                           LimiterMode{0.5f, 0.0f, 3.0f}, LimiterMode{50.0f, 1.0f, 3.0f}));

TEST(NoAllocation, FilterGainAndDelays)
{
    // All objects are built and configured before arming.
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
    // Modes -1 through 12, each with both saturation settings: 28 update and process calls, all
    // inside the armed window.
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
