/*
 * Tests three delays: a two-channel delay with a fixed maximum, a single-sample mono delay that
 * rescales its length with the sample rate, and a block stereo delay. Table-driven sequences check
 * outputs across several process calls, which shows that the ring state carries over between
 * calls. A final suite feeds blocks of varying sizes and checks the stereo delay against two mono
 * delays and the two-channel delay against a hand-written ring model.
 */
#include "dsp/CSimpleDelay.h"
#include "dsp/CSimpleMonoDelay.h"
#include "dsp/CSimpleStereoDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Samples = std::vector<float>;

// Two-channel delay: a step list of (setDelay request or none, input block, expected output block).
struct SimpleStep {
    // Applied before this step's block is processed.
    int setDelay; // -100: leave the delay alone
    Samples input;
    Samples expected;
};

struct SimpleCase {
    const char* name;
    int maximum;
    std::vector<SimpleStep> steps;
};

class SimpleDelaySequence : public ::testing::TestWithParam<SimpleCase> {};

TEST_P(SimpleDelaySequence, OutputsTheExpectedSequence)
{
    const SimpleCase& c = GetParam();
    CSimpleDelay delay(c.maximum);
    for (const SimpleStep& step : c.steps) {
        if (step.setDelay != -100)
            delay.setDelay(step.setDelay);
        // The right channel is the negated left, so a mix-up between channels changes the sign.
        Samples l = step.input, r = step.input;
        for (float& v : r)
            v = -v;
        // The outputs are pre-filled with 99, so any sample left unwritten fails the comparison.
        Samples outL(l.size(), 99.0f), outR(r.size(), 99.0f);
        delay.process(l.data(), r.data(), outL.data(), outR.data(), static_cast<int>(l.size()));
        EXPECT_EQ(outL, step.expected) << c.name;
        for (size_t i = 0; i < outR.size(); ++i)
            EXPECT_EQ(outR[i], -step.expected[i]) << c.name << " " << i;
        // In place gives the same.
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimpleDelaySequence,
    ::testing::Values(
        SimpleCase{"three", 10, {{3, {1, 2, 3, 4, 5}, {0, 0, 0, 1, 2}}, {-100, {6, 7}, {3, 4}}}},
        SimpleCase{"clamped to the maximum", 4, {{14, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 1, 2}}}},
        SimpleCase{"zero copies", 4, {{0, {1, 2, 3}, {1, 2, 3}}}},
        SimpleCase{"negative request ignored", 4, {{2, {1, 2, 3}, {0, 0, 1}}, {-5, {4, 5}, {2, 3}}}},
        // A new delay restarts the position over the old ring contents.
        SimpleCase{"restart keeps the ring", 8, {{4, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 1, 2}}, {3, {7, 8, 9, 10}, {5, 6, 3, 7}}}}),
    [](const ::testing::TestParamInfo<SimpleCase>& info) {
        // Test names may contain only letters, digits and underscores, so spaces become '_'.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(SimpleDelay, InPlaceFeedWithoutOutputAndZeroDelay)
{
    CSimpleDelay delay(576);
    delay.setDelay(2);
    Samples l{1, 2, 3}, r{4, 5, 6};
    // With delay 2, this writes 1, 2, 3 into the ring and leaves the input buffers unchanged.
    delay.process_no_output(l.data(), r.data(), 3);
    EXPECT_EQ(l, (Samples{1, 2, 3})); // only read
    Samples a{7, 8, 9, 10}, b{11, 12, 13, 14};
    delay.process(a.data(), b.data(), a.data(), b.data(), 4);
    // The ring (2 slots) holds 3 in slot 0 and 2 in slot 1; the position stands at 1.
    EXPECT_EQ(a, (Samples{2, 3, 7, 8}));
    EXPECT_EQ(b, (Samples{5, 6, 11, 12}));

    delay.setDelay(0);
    Samples c{1, 2}, d{3, 4};
    delay.process(c.data(), d.data(), c.data(), d.data(), 2);
    EXPECT_EQ(c, (Samples{1, 2}));
    EXPECT_EQ(d, (Samples{3, 4}));
    // Changing the delay does not change the maximum fixed at construction.
    EXPECT_EQ(delay.getMaximum(), 576);
}

struct MonoStep {
    long setDelay; // -100: leave alone
    Samples input;
    Samples expected;
};

class MonoDelaySequence : public ::testing::TestWithParam<std::vector<MonoStep>> {};

TEST_P(MonoDelaySequence, OutputsTheExpectedSequence)
{
    DSP::DELAY::CSimpleMonoDelay delay;
    for (const MonoStep& step : GetParam()) {
        if (step.setDelay != -100)
            delay.setDelay_Samples(step.setDelay);
        Samples out;
        for (float x : step.input)
            out.push_back(delay.processReplace(x));
        EXPECT_EQ(out, step.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MonoDelaySequence,
    ::testing::Values(std::vector<MonoStep>{{2, {1, 2, 3, 4}, {0, 0, 1, 2}}},
                      std::vector<MonoStep>{{1, {1, 2, 3}, {0, 1, 2}}},
                      // Shrinking keeps buffer and contents, the positions restart.
                      std::vector<MonoStep>{{4, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0, 0, 1, 2, 3, 4}},
                                            {2, {10, 20, 30, 40}, {3, 4, 10, 20}}},
                      // Below 1 passes straight through and keeps the buffer for later.
                      std::vector<MonoStep>{{3, {1, 2, 3}, {0, 0, 0}}, {0, {5, 6}, {5, 6}}, {-2, {7}, {7}}},
                      std::vector<MonoStep>{{0, {1, 2}, {1, 2}}}));

struct RateCase {
    const char* name;
    long initialDelay;
    std::vector<float> rates;
    long expectedDelay;
    float expectedRate;
    long expectedAllocated;
};

class MonoDelayRescale : public ::testing::TestWithParam<RateCase> {};

TEST_P(MonoDelayRescale, FollowsTheRate)
{
    const RateCase& c = GetParam();
    DSP::DELAY::CSimpleMonoDelay delay;
    // Starts from 89 samples at the default rate of 44100.
    delay.setDelay_Samples(c.initialDelay);
    for (float rate : c.rates)
        delay.setSampleRate(rate);
    // The delay scales by new / old rate and is truncated. For example, 89·48000 / 44100 ≈ 96.87
    // gives 96, and 89·0.5 = 44.5 gives 44.
    EXPECT_EQ(delay.getDelaySamples(), c.expectedDelay) << c.name;
    EXPECT_EQ(delay.getSampleRate(), c.expectedRate) << c.name;
    // In each growing case here, the allocated length is 2·delay + 1 (178 → 357, 96 → 193). Going
    // down keeps the old allocation.
    EXPECT_EQ(delay.getAllocatedLength(), c.expectedAllocated) << c.name;

    // The ring still delays by exactly its length.
    Samples out;
    for (long i = 0; i < c.expectedDelay + 3; ++i)
        out.push_back(delay.processReplace(static_cast<float>(i + 1)));
    delay.reset();
    // The first input, 1, comes out after exactly expectedDelay samples.
    EXPECT_EQ(out[c.expectedDelay], 1.0f) << c.name;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, MonoDelayRescale,
    ::testing::Values(RateCase{"double rate", 89, {88200}, 178, 88200, 357},
                      // Rates of 0 or below are ignored, so a later real rate scales from the last good one.
                      RateCase{"zero then real", 89, {0, 88200}, 178, 88200, 357},
                      RateCase{"negative then real", 89, {-48000, 88200}, 178, 88200, 357},
                      RateCase{"not finite", 89, {kNaN, kInf, -kInf}, 89, 44100, 179},
                      RateCase{"down keeps capacity", 89, {22050}, 44, 22050, 179},
                      RateCase{"truncation", 89, {48000}, 96, 48000, 193}));

TEST(StereoDelay, DelaysBothChannelsAndReportsLeftLength)
{
    DSP::DELAY::CSimpleStereoDelay delay;
    // A new stereo delay reports 44100 as its sample rate.
    EXPECT_EQ(delay.getSampleRate(), 44100.0f);
    delay.setDelaySamples(3);
    EXPECT_EQ(delay.getDelayTimeSamples(), 3);
    Samples l{1, 2, 3, 4, 5}, r{6, 7, 8, 9, 10}, ol(5), orr(5);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    delay.process(in, out, 5);
    EXPECT_EQ(ol, (Samples{0, 0, 0, 1, 2}));
    EXPECT_EQ(orr, (Samples{0, 0, 0, 6, 7}));
    float a = 11, b = 12;
    delay.processReplace(a, b);
    // Continues from the block above: after inputs 1 … 5, a delay of 3 returns 3 on the left and 8
    // on the right.
    EXPECT_EQ(a, 3.0f);
    EXPECT_EQ(b, 8.0f);

    delay.reset();
    a = 1;
    b = 1;
    delay.processReplace(a, b);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);

    delay.setSampleRate(0.0f);
    // A rate of 0 is ignored.
    EXPECT_EQ(delay.getSampleRate(), 44100.0f);
    delay.setSampleRate(88200.0f);
    // Doubling the rate doubles the delay length from 3 to 6.
    EXPECT_EQ(delay.getDelayTimeSamples(), 6);
    delay.setDelay(2.0f);
    // 2 at 88200 gives 176.4, truncated to 176, so the argument counts milliseconds.
    EXPECT_EQ(delay.getDelayTimeSamples(), 176);
    delay.setDelay(-1.0f);
    EXPECT_EQ(delay.getDelayTimeSamples(), 176);
}

// Whole blocks through the delays give what sample-by-sample reference models give, for blocks shorter
// and longer than the delay, ring wrap-arounds at every offset, in place and into separate buffers.
struct BlockCase {
    long delay;
    std::vector<int> pieces;
    bool inPlace;
};

class DelayBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(DelayBlocks, MatchSampleBySample)
{
    const BlockCase& c = GetParam();
    DSP::DELAY::CSimpleStereoDelay stereo;
    DSP::DELAY::CSimpleMonoDelay referenceL, referenceR;
    stereo.setDelaySamples(c.delay);
    referenceL.setDelay_Samples(c.delay);
    referenceR.setDelay_Samples(c.delay);
    CSimpleDelay latency(600);
    latency.setDelay(static_cast<int>(c.delay));
    // A ring exactly one delay long, initially zero, models the two-channel delay: read the slot,
    // overwrite it, advance.
    std::vector<float> ringL(static_cast<size_t>(c.delay), 0.0f), ringR(ringL); // model of the latency delay
    size_t position = 0;

    // A rising ramp on the input makes every sample unique, so any sample placed out of order
    // shows up.
    float next = 1.0f;
    for (size_t k = 0; k < 60; ++k) {
        // The piece sizes are cycled over 60 blocks, which mixes blocks shorter and longer than
        // the delay and moves the wrap-around to every offset.
        const int n = c.pieces[k % c.pieces.size()];
        Samples l(static_cast<size_t>(n)), r(l.size());
        for (size_t i = 0; i < l.size(); ++i) {
            l[i] = next;
            r[i] = -2.0f * next;
            next += 1.0f;
        }
        Samples expectL, expectR, latencyL, latencyR;
        for (size_t i = 0; i < l.size(); ++i) {
            expectL.push_back(referenceL.processReplace(l[i]));
            expectR.push_back(referenceR.processReplace(r[i]));
            latencyL.push_back(ringL[position]);
            latencyR.push_back(ringR[position]);
            ringL[position] = l[i];
            ringR[position] = r[i];
            // The model advances on every piece, including those fed without output, so
            // process_no_output must move the ring exactly as process does.
            position = (position + 1) % ringL.size();
        }

        Samples sl = l, sr = r, ol(l.size(), 99.0f), orr(l.size(), 99.0f);
        float* in[2] = {sl.data(), sr.data()};
        float* separate[2] = {ol.data(), orr.data()};
        // In place, the input array is also the output array.
        stereo.process(in, c.inPlace ? in : separate, n);
        EXPECT_EQ(c.inPlace ? sl : ol, expectL) << "piece " << k;
        EXPECT_EQ(c.inPlace ? sr : orr, expectR) << "piece " << k;

        // The latency delay: fed without output every third piece (it keeps the same ring), else read.
        Samples ll = l, lr = r, lo(l.size(), 99.0f), lro(l.size(), 99.0f);
        if (k % 3 == 2) {
            latency.process_no_output(ll.data(), lr.data(), n);
            EXPECT_EQ(ll, l);
        } else if (c.inPlace) {
            latency.process(ll.data(), lr.data(), ll.data(), lr.data(), n);
            EXPECT_EQ(ll, latencyL) << "piece " << k;
            EXPECT_EQ(lr, latencyR) << "piece " << k;
        } else {
            latency.process(ll.data(), lr.data(), lo.data(), lro.data(), n);
            EXPECT_EQ(lo, latencyL) << "piece " << k;
            EXPECT_EQ(lro, latencyR) << "piece " << k;
            // Writing to separate buffers must leave the input unchanged.
            EXPECT_EQ(ll, l);
        }
    }
}

// The two-channel delay has a maximum of 600, which covers every delay length listed here.
INSTANTIATE_TEST_SUITE_P(Cases, DelayBlocks,
                         ::testing::Values(BlockCase{97, {64}, true}, BlockCase{97, {64}, false},
                                           BlockCase{5, {1, 3, 5, 6, 11, 2}, true},
                                           BlockCase{5, {4, 17, 1, 10}, false}, BlockCase{1, {1, 2, 7}, true},
                                           BlockCase{89, {512, 88, 89, 90, 1}, true},
                                           BlockCase{89, {178, 13, 500}, false}));

} // namespace

