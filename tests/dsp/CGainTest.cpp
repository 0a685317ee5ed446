/*
 * Tests the gain stage on stereo blocks: the per-sample glide from the current gain to the target,
 * plain multiplication once reset has snapped the current gain to the target, and extreme-value
 * meters that build up across blocks until reset or resetMinMax. It also checks that null or empty
 * input leaves both samples and gain untouched. A new stage starts at gain 1 with both meters at
 * 0.
 */
#include "dsp/CGain.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// ptr points into the block's own vectors, so a block must not be resized or copied while ptr is
// in use.
struct StereoBlock {
    std::vector<float> left, right;
    float* ptr[2];
    StereoBlock(std::vector<float> l, std::vector<float> r)
        : left(std::move(l)), right(std::move(r))
    {
        ptr[0] = left.data();
        ptr[1] = right.data();
    }
    long size() const { return static_cast<long>(left.size()); }
};

TEST(CGain, GlideStartsAtHalfPercentOfTheGapAndRunsTheWholeBlock)
{
    DSP::CGain gain;
    // The current gain starts at 1, so the glide runs from 1 towards 0.5.
    gain.setGainCoeff(0.5f);
    StereoBlock block(std::vector<float>(600, 1.0f), std::vector<float>(600, -2.0f));
    gain.processReplaceMinMax(block.ptr, block.size());

    // The first sample has already moved 0.5 % of the gap: 1 + (0.5 − 1)·0.005 = 0.9975.
    EXPECT_FLOAT_EQ(block.left[0], 0.9975f);
    // The same gain is applied to both channels on each sample.
    EXPECT_FLOAT_EQ(block.right[0], -2.0f * 0.9975f);
    // The block keeps gliding even after coming within 1e-4 of the target part-way.
    float expected = 1.0f;
    for (size_t i = 0; i < block.left.size(); ++i) {
        // The recurrence is computed in double and rounded to float on every sample, which is why
        // the exact comparison below holds.
        expected = static_cast<float>(expected + static_cast<double>(0.5f - expected) * 0.005);
        ASSERT_EQ(block.left[i], expected) << i;
    }
    EXPECT_EQ(gain.getCurrentGain(), expected);
    // After 600 samples the gap has shrunk only to 0.995^600 ≈ 0.049 of its start, so the gain is
    // still near 0.525 and has not reached the target.
    EXPECT_GT(gain.getCurrentGain(), 0.5f);
}

struct SettledCase {
    float target;
    float input;
};

class CGainSettled : public ::testing::TestWithParam<SettledCase> {};

TEST_P(CGainSettled, MultipliesByTheTargetAndKeepsTheCurrentGain)
{
    const SettledCase c = GetParam();
    DSP::CGain gain;
    gain.setGainCoeff(c.target);
    // reset snaps the current gain to the target, so this block does no gliding.
    gain.reset();
    StereoBlock block(std::vector<float>(64, c.input), std::vector<float>(64, -c.input));
    gain.processReplaceMinMax(block.ptr, block.size());
    for (long i = 0; i < block.size(); ++i) {
        ASSERT_EQ(block.left[i], c.input * c.target);
        ASSERT_EQ(block.right[i], -c.input * c.target);
    }
    EXPECT_EQ(gain.getCurrentGain(), c.target);
}

INSTANTIATE_TEST_SUITE_P(Targets, CGainSettled,
                         ::testing::Values(SettledCase{1.0f, 0.25f}, SettledCase{0.5f, 0.8f},
                                           SettledCase{0.0f, 1.0f}, SettledCase{2.0f, 0.3f}));

TEST(CGain, ExtremesAccumulateAcrossBlocksUntilReset)
{
    DSP::CGain gain;
    float l = -1, r = -1;
    gain.getAbsMax(l, r);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 0.0f);

    // Silence keeps the extremes at 0.
    StereoBlock silence(std::vector<float>(32, 0.0f), std::vector<float>(32, 0.0f));
    gain.processReplaceMinMax(silence.ptr, silence.size());
    gain.getAbsMax(l, r);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 0.0f);
    gain.getAbsMin(l, r);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 0.0f);

    StereoBlock a({0.5f, -0.25f, 0.1f}, {0.2f, 0.3f, -0.9f});
    gain.processReplaceMinMax(a.ptr, a.size());
    StereoBlock b({0.7f, -0.1f}, {0.1f, -0.2f});
    gain.processReplaceMinMax(b.ptr, b.size());
    gain.getAbsMax(l, r);
    // The meters keep the largest and the most negative value, both as magnitudes. Left: the
    // largest is 0.7 and the most negative is −0.25. Right: the largest is 0.3 and the most
    // negative is −0.9. Gain is still 1 here, so the outputs equal the inputs.
    EXPECT_FLOAT_EQ(l, 0.7f);
    EXPECT_FLOAT_EQ(r, 0.3f);
    gain.getAbsMin(l, r);
    EXPECT_FLOAT_EQ(l, 0.25f);
    EXPECT_FLOAT_EQ(r, 0.9f);

    // Extremes are taken from the gliding output too.
    gain.setGainCoeff(0.0f);
    gain.resetMinMax();
    StereoBlock c({1.0f}, {-1.0f});
    gain.processReplaceMinMax(c.ptr, c.size());
    gain.getAbsMax(l, r);
    // One glide step from 1 towards 0 gives 0.995. The right output −0.995 leaves the maximum at
    // 0, because the maximum starts at 0 and not at the first sample.
    EXPECT_FLOAT_EQ(l, 0.995f);
    EXPECT_EQ(r, 0.0f);

    // reset clears both meters and snaps the gain to its target of 0.
    gain.reset();
    gain.getAbsMax(l, r);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(gain.getCurrentGain(), 0.0f);
}

TEST(CGain, EmptyOrMissingBuffersAreIgnored)
{
    DSP::CGain gain;
    gain.setGainCoeff(0.5f);
    float* none[2] = {nullptr, nullptr};
    gain.processReplaceMinMax(none, 16);
    gain.processReplaceMinMax(nullptr, 16);
    float x = 1.0f, y = 1.0f;
    float* one[2] = {&x, &y};
    gain.processReplaceMinMax(one, 0);
    // Null pointer arrays and zero-length calls do not advance the glide, so the gain stays at its
    // starting value of 1.
    EXPECT_EQ(gain.getCurrentGain(), 1.0f);
    EXPECT_EQ(x, 1.0f);
}

} // namespace
