// The limiter's parameters and read-outs, and the gain stage's meters, are used from another thread
// while the audio thread processes.

#include "dsp/CGain.h"
#include "dsp/FXLimiter.h"
#include "tests/support/StopAndJoin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

TEST(DspConcurrency, ParametersAndMetersWhileProcessing)
{
    // The limiter is set up completely and reset before the control thread starts.
    FXLimiter lim;
    lim.setSampleRate(44100.0f);
    lim.setLookAhead(2.0f);
    lim.setBlocksize(128);
    lim.reset();
    DSP::CGain gain;
    std::atomic<bool> done{false};
    std::atomic<int> badReadings{0};

    // Until told to stop, the control thread cycles the release through four values, turns
    // pass-through on every seventh pass, steps the gain target through 0, 0.5 and 1, and reads
    // both the limiter gain and the gain meter.
    std::thread control([&] {
        const float releases[] = {0.5f, 45.0f, 1.0f, 300.0f};
        for (int k = 0; !done.load(); ++k) {
            lim.setParameter(FXLimiter::kRelease, releases[k % 4]);
            lim.setParameter(FXLimiter::kPassThrough, (k % 7) == 0 ? 1.0f : 0.0f);
            gain.setGainCoeff((k % 3) * 0.5f);
            const float g = lim.getCurrentGain();
            float l = 0, r = 0;
            gain.getAbsMax(l, r);
            // The limiter gain must stay in (0, 1]. The input is noise below magnitude 2 and the
            // gain target is at most 1, so a meter reading in [0, 4] leaves room. Readings outside
            // these ranges are counted in an atomic and checked after the join.
            if (!(g > 0.0f && g <= 1.0f) || !(l >= 0.0f && l <= 4.0f))
                badReadings.fetch_add(1);
            // Clearing the meters while the audio thread writes them is part of what this test
            // exercises.
            gain.resetMinMax();
            std::this_thread::yield();
        }
    });
    TestSupport::StopAndJoin stopControl(done, control);

    std::vector<float> left(128), right(128);
    unsigned seed = 5;
    for (int block = 0; block < 3000; ++block) {
        for (size_t i = 0; i < left.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Noise in [−2, 2), with the right channel the negated left.
            left[i] = (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f) * 2.0f;
            right[i] = -left[i];
        }
        float* ch[2] = {left.data(), right.data()};
        // The gain stage runs first, and the limiter then processes its output.
        gain.processReplaceMinMax(ch, 128);
        lim.process(left.data(), right.data(), 128);
        // Only finiteness is checked here, because the parameters change unpredictably while the
        // audio thread runs.
        for (float v : left)
            ASSERT_TRUE(std::isfinite(v));
    }
    done.store(true);
    control.join();
    EXPECT_EQ(badReadings.load(), 0);
}

} // namespace
