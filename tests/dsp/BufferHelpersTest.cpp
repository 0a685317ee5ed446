/*
 * Tests small DSP helpers: beat-length conversion and labels, zeroed and aligned buffer
 * allocation, the maximum and absolute maximum of a block, stereo copy, core max and min, a
 * cross-fader's values, and copying that silences non-finite samples. Most tests use parameter
 * tables. Expected values are compared exactly, since the inputs are chosen to give representable
 * results.
 */
#include "dsp/Analyse.h"
#include "dsp/BufferMath.h"
#include "dsp/BufferMaxMin.h"
#include "dsp/CCrossFader.h"
#include "dsp/MEMORY.h"
#include "dsp/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

struct BeatCase {
    float bpm;
    int type;
    float ms;
    const char* label;
};

class BeatTime : public ::testing::TestWithParam<BeatCase> {};

TEST_P(BeatTime, DurationAndLabel)
{
    const BeatCase c = GetParam();
    EXPECT_FLOAT_EQ(DSP::Math::getBeatTime_ms(c.bpm, c.type), c.ms);
    EXPECT_STREQ(DSP::Math::getBeatTimeString(c.type), c.label);
}

// At 120 bpm a quarter note (type 5) lasts 60/120 s = 500 ms. Each step up halves the length and
// each step down doubles it, so type 1 is 8000 ms. At 0 bpm the result is 0.
INSTANTIATE_TEST_SUITE_P(
    NoteValues, BeatTime,
    ::testing::Values(BeatCase{120, 1, 8000, "4/1"}, BeatCase{120, 2, 4000, "2/1"},
                      BeatCase{120, 3, 2000, "1/1"}, BeatCase{120, 4, 1000, "1/2"},
                      BeatCase{120, 5, 500, "1/4"}, BeatCase{120, 6, 250, "1/8"},
                      BeatCase{120, 7, 125, "1/16"}, BeatCase{120, 8, 62.5f, "1/32"},
                      BeatCase{120, 9, 31.25f, "1/64"}, BeatCase{120, 10, 15.625f, "1/128"},
                      BeatCase{120, 11, 7.8125f, "1/256"}, BeatCase{90, 5, 60.0f / 90.0f * 1000.0f, "1/4"},
                      // Unknown types count as a whole note and have no label.
                      BeatCase{120, 12, 2000, ""}, BeatCase{120, 0, 2000, ""}, BeatCase{120, -3, 2000, ""},
                      BeatCase{0, 5, 0, "1/4"}));

TEST(Memory, BuffersAreZeroedAlignedAndReplaced)
{
    float* buffer = DSP::MEMORY::getEmptyBufferFloat(1000);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer) % 16, 0u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(buffer[i], 0.0f);
    buffer[3] = 7.0f;
    DSP::MEMORY::clearBuffer(buffer, 1000);
    EXPECT_EQ(buffer[3], 0.0f);

    buffer[0] = 5.0f;
    // The reference form replaces the old buffer with a new zeroed one; a count of zero or less
    // leaves nullptr.
    DSP::MEMORY::getEmptyBufferFloat(buffer, 17);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[0], 0.0f);

    DSP::MEMORY::getEmptyBufferFloat(buffer, 0);
    EXPECT_EQ(buffer, nullptr);
    DSP::MEMORY::getEmptyBufferFloat(buffer, -4);
    EXPECT_EQ(buffer, nullptr);

    EXPECT_EQ(DSP::MEMORY::getEmptyBufferFloat(0L), nullptr);
    // A count beyond 32 bits must not wrap into a small buffer.
    EXPECT_EQ(DSP::MEMORY::getEmptyBufferFloat(0x100000010L), nullptr);
    // Null pointers are passed to free and clear, and the test expects both calls to return.
    DSP::MEMORY::freeBuffer(nullptr);
    DSP::MEMORY::clearBuffer(nullptr, 10);
}

struct ExtremeCase {
    std::vector<float> data;
    float max;
    float absMax;
};

class Extremes : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(Extremes, MaxAndAbsMax)
{
    const ExtremeCase& c = GetParam();
    const long n = static_cast<long>(c.data.size());
    const float* data = c.data.empty() ? nullptr : c.data.data();
    EXPECT_EQ(DSP::Analyse::getMax(data, n), c.max);
    EXPECT_EQ(DSP::Analyse::getAbsMax(data, n), c.absMax);
}

// An empty block gives -99 as the maximum and 0 as the absolute maximum; a count of 0 with a valid
// pointer gives the same results below.
INSTANTIATE_TEST_SUITE_P(Arrays, Extremes,
                         ::testing::Values(ExtremeCase{{}, -99.0f, 0.0f}, ExtremeCase{{0.5f}, 0.5f, 0.5f},
                                           ExtremeCase{{0.2f, -0.7f, 0.4f}, 0.4f, 0.7f},
                                           ExtremeCase{{-3.0f, -1.0f}, -1.0f, 3.0f},
                                           ExtremeCase{{0.0f, 0.0f}, 0.0f, 0.0f}));

TEST(Extremes, EmptyBufferWithAPointerIsSilence)
{
    float one = 5.0f;
    EXPECT_EQ(DSP::Analyse::getAbsMax(&one, 0), 0.0f);
    EXPECT_EQ(DSP::Analyse::getMax(&one, 0), -99.0f);
}

TEST(BufferHelpers, CopyStereoAndCoreExtremes)
{
    std::vector<float> a{1, 2, 3, 4}, b{-1, -2, -3, -4}, c(4, 0.0f), d(4, 0.0f);
    float* src[2] = {a.data(), b.data()};
    float* dst[2] = {c.data(), d.data()};
    // Only the first 3 samples of each channel are copied, so the fourth keeps its zero.
    DSP::BufferMath::copyStereoBuffer(dst, src, 3);
    EXPECT_EQ(c, (std::vector<float>{1, 2, 3, 0}));
    EXPECT_EQ(d, (std::vector<float>{-1, -2, -3, 0}));

    float result = 42.0f;
    Core::BufferMax_32f(b.data(), 4, &result);
    EXPECT_EQ(result, -1.0f);
    Core::BufferMin_32f(a.data(), 4, &result);
    EXPECT_EQ(result, 1.0f);
    // With a count of 0, the result still holds 1.0.
    Core::BufferMin_32f(a.data(), 0, &result);
    EXPECT_EQ(result, 1.0f);

    DSP::CCrossFader fader;
    EXPECT_EQ(fader.getCrossFade(), 1.0f);
    fader.setCrossFade(0.25f);
    EXPECT_EQ(fader.getCrossFade(), 0.25f);
    EXPECT_EQ(fader.getSecondValue(), 1.0f);
}

} // namespace

// The input copy silences non-finite samples wherever they sit (vector part or tail, first or last) and, when
// asked, measures the largest magnitude of what it copied.
TEST(BufferHelpers, CopyFiniteSilencesNonFiniteAndMeasuresThePeak)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> in = {nan, 0.25f, -0.75f, -0.0f, inf, 0.5f, -inf, 1e-30f, 3e38f, -0.9f, nan};
    const std::vector<float> expected = {0.0f, 0.25f, -0.75f, -0.0f, 0.0f, 0.5f, 0.0f, 1e-30f, 3e38f, -0.9f, 0.0f};
    // Lengths 11, 8 and 3 place the NaNs and infinities in different parts of the copy. For n > 8
    // the peak is 3e38 at index 8; otherwise it is 0.75, since the infinities at indices 4 and 6
    // become 0 before measuring.
    for (size_t n : {size_t(11), size_t(8), size_t(3)}) {
        std::vector<float> out(n, 7.0f);
        DSP::BufferMath::copyFinite(in.data(), out.data(), long(n));
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(out[i], expected[i]) << n << " " << i;
        std::vector<float> measured(n, 7.0f);
        const float peak = DSP::BufferMath::copyFiniteWithPeak(in.data(), measured.data(), long(n));
        EXPECT_EQ(measured, out);
        EXPECT_EQ(peak, n > 8 ? 3e38f : 0.75f) << n;
    }
    std::vector<float> same = in; // in place
    EXPECT_EQ(DSP::BufferMath::copyFiniteWithPeak(same.data(), same.data(), 4), 0.75f);
    EXPECT_EQ(same[0], 0.0f);
    // -0.0 equals 0.0 under ==, so signbit is what shows that the sign survived the in-place copy.
    EXPECT_EQ(std::signbit(same[3]), true);
    // A count of 0 copies nothing and reports a peak of 0.
    EXPECT_EQ(DSP::BufferMath::copyFiniteWithPeak(in.data(), same.data(), 0), 0.0f);
}
