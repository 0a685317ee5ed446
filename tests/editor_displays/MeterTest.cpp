// LED level meters: ballistics on a stepped clock, the LED extents the drawing lights, the hand-over
// from the audio thread, and bad values kept off the scale's ends.
#include "ControlHarness.h"
#include "DisplayImages.h"
#include "Scenes.h"
#include "tests/support/PixelChecks.h"

#include "editor/CLEDVUMeter.h"
#include "editor/CLimiterGainReductionVU.h"
#include "gui/controls/Ambri_AnimKnob.h"
#include "gui/drawing/CBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Ambri;

namespace {

// The editor's level meter: 55 x 147, two channels of 28 LEDs of 5 pixels, range 48.
CLEDVUMeter* levelMeter(CBitmap* left, CBitmap* right)
{
    auto* m = new CLEDVUMeter(CRect(10, 10, 65, 157), 2, 5, 5, 2, left, right);
    m->setRange(48);
    return m;
}

// The left channel gets v, the right half of it (6 dB less), so a meter that mixes up its channels shows.
void feed(CLEDVUMeter& m, float v, int64_t now)
{
    float values[2] = {v, 0.5f * v};
    m.setVUValueAt(values, 2, now);
}

float levelOf(float amplitude)
{
    return std::clamp(20.0f * std::log10(amplitude) + 48.0f, 0.0f, 54.0f);
}

} // namespace

TEST(LevelMeter, BallisticsOnASteppedClock)
{
    CLEDVUMeter* m = levelMeter(nullptr, nullptr);
    struct Step {
        int64_t now;
        float input;
        float value;
        float peak;       // left
        float rightPeak;  // right, 6 dB below
    };
    // Attack at once, 30 % release per update, the peak held 1000 ms, then 24 dB/s (0.96 dB per 40 ms).
    const float half = levelOf(0.5f);
    const Step steps[] = {
        {1000, 1.0f, 1.0f, 48.0f, half},
        {1040, 0.0f, 0.7f, 48.0f, half},
        {1080, 0.0f, 0.49f, 48.0f, half},
        {2000, 0.0f, 0.343f, 48.0f, half},  // held: 1000 + 1000 is not < 2000
        {2040, 0.0f, 0.2401f, 47.04f, half - 0.96f},
        {2080, 2.0f, 2.0f, 54.0f, 48.0f},  // +6 dB: the top, and the peak rises at once
        {2120, 8.0f, 8.0f, 54.0f, 54.0f},  // clamped at range + headroom
    };
    for (const Step& s : steps) {
        feed(*m, s.input, s.now);
        SCOPED_TRACE(s.now);
        EXPECT_NEAR(m->getInfo(0).value.load(), s.value, 1e-4);
        EXPECT_NEAR(m->getInfo(0).level.load(), levelOf(s.value), 1e-3);
        EXPECT_NEAR(m->getInfo(0).peak.load(), s.peak, 1e-3);
        EXPECT_NEAR(m->getInfo(1).value.load(), 0.5f * s.value, 1e-4);
        EXPECT_NEAR(m->getInfo(1).level.load(), levelOf(0.5f * s.value), 1e-3);
        EXPECT_NEAR(m->getInfo(1).peak.load(), s.rightPeak, 1e-3);
    }
    m->forget();
}

TEST(LevelMeter, DecayLandsExactlyOnTheInputAndSilenceLightsNothing)
{
    CLEDVUMeter* m = levelMeter(nullptr, nullptr);
    feed(*m, 1.0f, 100);
    int64_t now = 100;
    for (int i = 0; i < 40; ++i)
        feed(*m, 0.0f, now += 40);
    EXPECT_EQ(m->getInfo(0).value.load(), 0.0f);
    EXPECT_EQ(m->getInfo(0).level.load(), 0.0f);
    // Held until 1100 ms, then 0.96 dB per update from 1140 ms to 1700 ms.
    EXPECT_NEAR(m->getInfo(0).peak.load(), 48.0f - 0.96f * 15, 1e-2);
    m->forget();
}

TEST(LevelMeter, AClockGoingBackFallsNothing)
{
    CLEDVUMeter* m = levelMeter(nullptr, nullptr);
    feed(*m, 1.0f, 5000);
    feed(*m, 0.0f, 6000);
    feed(*m, 0.0f, 6040);
    const float peak = m->getInfo(0).peak.load();
    EXPECT_NEAR(peak, 48.0f - 0.96f, 1e-3);
    feed(*m, 0.0f, 6020);  // a tick earlier than the last one
    EXPECT_EQ(m->getInfo(0).peak.load(), peak);
    m->forget();
}

TEST(LevelMeter, BadValuesStayOnTheScale)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float input;
        float level;
    };
    const Case cases[] = {{nan, 0.0f}, {-1.0f, 0.0f}, {-inf, 0.0f}, {inf, 54.0f}, {1e30f, 54.0f}};
    for (const Case& c : cases) {
        CLEDVUMeter* m = levelMeter(nullptr, nullptr);
        feed(*m, c.input, 1000);
        EXPECT_EQ(m->getInfo(0).level.load(), c.level) << c.input;
        EXPECT_FALSE(std::isnan(m->getInfo(0).value.load()));
        m->forget();
    }
    CLimiterGainReductionVU gr(CRect(0, 0, 10, 46), 1, 1, 11, 10, nullptr, nullptr);
    gr.setRange(24);
    gr.setHeadroom(0);
    float bad[1] = {nan};
    gr.setVUValueAt(bad, 1, 1000);
    EXPECT_EQ(gr.getInfo(0).level.load(), -24.0f);
}

TEST(LevelMeter, MoreValuesThanChannelsUseTheFirstAndFewerKeepTheRest)
{
    CLEDVUMeter* m = levelMeter(nullptr, nullptr);
    float three[3] = {0.5f, 0.25f, 1.0f};
    m->setVUValueAt(three, 3, 1000);
    float one[1] = {1.0f};
    m->setVUValueAt(one, 1, 1040);
    EXPECT_EQ(m->getInfo(0).value.load(), 1.0f);
    EXPECT_EQ(m->getInfo(1).value.load(), 0.25f);
    m->setVUValueAt(nullptr, 2, 1080);
    m->setVUValueAt(three, -3, 1080);
    EXPECT_EQ(m->getInfo(0).value.load(), 1.0f);
    m->forget();
}

class MeterDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        resources.add("VU_Left.png", DisplayTest::ledColumnPng(20, 147, 5, 40, 220, 60));
        resources.add("VU_Right.png", DisplayTest::ledColumnPng(20, 147, 5, 40, 60, 220));
        resources.add("VU_Limiter_GR.png", DisplayTest::ledColumnPng(10, 46, 1, 230, 60, 40));
        left = getCBitmap("VU_Left.png");
        right = getCBitmap("VU_Right.png");
        limiter = getCBitmap("VU_Limiter_GR.png");
    }
    void TearDown() override
    {
        left->forget();
        right->forget();
        limiter->forget();
    }
    Scenes::MemoryResources resources;
    CBitmap* left = nullptr;
    CBitmap* right = nullptr;
    CBitmap* limiter = nullptr;
};

// A redraw is asked for only when the lit LEDs change: the same level again or a rise within the partly lit
// LED's eighth asks for none; the partial LED's next eighth, more LEDs and a falling peak LED do; a meter that
// has fallen silent asks for nothing more.
TEST(LevelMeter, RedrawOnlyWhenTheLitLedsChange)
{
    CLEDVUMeter* m = levelMeter(nullptr, nullptr);
    struct Step {
        float input;
        bool redraw;
        const char* why;
    };
    // 0.5262 is -5.58 dB: LED position 20.45, the 21st LED lit to 114/255.
    const float a = 0.5262f;
    const Step steps[] = {
        {a, true, "the first value"},
        {a, false, "the same level again"},
        {a * 1.0035f, false, "0.03 dB more: the same eighth of the partly lit LED"},
        {a * 1.03f, true, "0.26 dB more: the partly lit LED an eighth brighter"},
        {0.8f, true, "more LEDs"},
        {0.8f, false, "steady"},
    };
    int64_t now = 1000;
    for (const Step& step : steps) {
        m->takeDirtyFromAnyThread();
        feed(*m, step.input, now += 40);
        EXPECT_EQ(m->takeDirtyFromAnyThread(), step.redraw) << step.why;
    }
    // Silence: the column falls and the held peak falls after a second, each asking for redraws ...
    int redraws = 0;
    for (int i = 0; i < 100; ++i) {
        feed(*m, 0.0f, now += 40);
        redraws += m->takeDirtyFromAnyThread();
    }
    EXPECT_GT(redraws, 10);
    EXPECT_EQ(m->getInfo(0).peak.load(), 0.0f);
    // ... until nothing is lit any more.
    for (int i = 0; i < 20; ++i) {
        feed(*m, 0.0f, now += 40);
        EXPECT_FALSE(m->takeDirtyFromAnyThread()) << i;
    }
    m->forget();

    // The gain-reduction meter by its own scale: no reduction lights nothing, whatever the clock.
    auto* gr = new CLimiterGainReductionVU(CRect(5, 5, 15, 51), 1, 1, 11, 10, nullptr, nullptr);
    gr->setRange(24);
    gr->setHeadroom(0);
    float none[1] = {1.0f};
    float deep[1] = {0.25f};
    gr->setVUValueAt(none, 1, 1000);
    EXPECT_TRUE(gr->takeDirtyFromAnyThread());
    gr->setVUValueAt(none, 1, 1040);
    EXPECT_FALSE(gr->takeDirtyFromAnyThread());
    gr->setVUValueAt(deep, 1, 1080);
    EXPECT_TRUE(gr->takeDirtyFromAnyThread());
    // The reading glides to -12 dB, then holds still.
    int64_t at = 1080;
    for (int i = 0; i < 60; ++i)
        gr->setVUValueAt(deep, 1, at += 40);
    gr->takeDirtyFromAnyThread();
    gr->setVUValueAt(deep, 1, at += 40);
    EXPECT_FALSE(gr->takeDirtyFromAnyThread());
    gr->forget();
}

TEST_F(MeterDrawing, LedExtentsFollowTheLevel)
{
    ControlTest::Harness h(120, 180);
    h.frame->setBackgroundColor(MakeCColor(0, 0, 0));
    CLEDVUMeter* m = levelMeter(left, right);
    h.add(m);
    EXPECT_EQ(m->getLedCount(), 28);
    struct Case {
        float input;
        int litLength;
        bool peak;
    };
    // Full scale: 0 dB at 85.7 % of the 27 positions (LED 23); +6 dB lights the whole column.
    const Case cases[] = {{1.0f, 5 + 24 * 5, true}, {2.0f, 5 + 28 * 5, true}, {0.0f, 0, false}};
    int64_t now = 1000;
    for (const Case& c : cases) {
        CLEDVUMeter* fresh = levelMeter(left, right);
        h.add(fresh);
        feed(*fresh, c.input, now += 40);
        h.idle();
        EXPECT_EQ(fresh->getInfo(0).litLength, c.litLength) << c.input;
        EXPECT_EQ(fresh->getInfo(0).peakVisible, c.peak) << c.input;
        // The right channel, 6 dB lower, lights about three LEDs less.
        EXPECT_LT(fresh->getInfo(1).litLength, std::max(1, c.litLength - 10)) << c.input;
        h.frame->removeView(fresh, true);
    }
    // The lit part is cut from each channel's own bitmap, each as high as its own level; the rest shows the
    // background.
    float levels[2] = {1.0f, 0.1f};
    m->setVUValueAt(levels, 2, now += 40);
    h.idle();
    const uint8_t* px = h.pixels();
    const int stride = h.stride();
    auto at = [&](int x, int y) { return px + y * stride + x * 4; };
    EXPECT_GT(at(15, 148)[1], 150);  // left channel, green (BGRA)
    EXPECT_GT(at(60, 148)[0], 150);  // right channel, blue
    EXPECT_EQ(at(15, 12)[1], 0);     // above the lit part
    const TestSupport::Picture picture{px, stride};
    const int green = TestSupport::countPixels(picture, 10, 10, 37, 157, [](const uint8_t* p) { return p[1] > 150; });
    const int blue = TestSupport::countPixels(picture, 38, 10, 65, 157, [](const uint8_t* p) { return p[0] > 150; });
    EXPECT_GT(green, 0);
    EXPECT_LT(blue, green * 4 / 5) << "the right column is lit 20 dB lower";
    EXPECT_GT(blue, green / 4);
}

TEST_F(MeterDrawing, GainReductionGrowsDownFromTheTop)
{
    ControlTest::Harness h(40, 60);
    auto* gr = new CLimiterGainReductionVU(CRect(5, 5, 15, 51), 1, 1, 11, 10, limiter, nullptr);
    gr->setRange(24);
    gr->setHeadroom(0);
    h.add(gr);
    float half[1] = {0.5f};
    gr->setVUValueAt(half, 1, 1000);
    h.idle();
    // A first update of about -6 dB: the 11-pixel margin and 7 one-pixel steps, the eighth partly lit.
    EXPECT_EQ(gr->getInfo(0).litLength, 18);
    EXPECT_GT(gr->getInfo(0).partialAlpha, 0);
    EXPECT_EQ(gr->getInfo(0).partialStart, 18);
    EXPECT_GT(h.pixels()[(5 + 15) * h.stride() + 8 * 4 + 2], 150);  // lit rows from the top (BGRA red)
    EXPECT_LT(h.pixels()[(5 + 30) * h.stride() + 8 * 4 + 2], 100);
    // A recovery shows at once; the deepest value stays marked for 1000 ms, then recovers 12 dB/s.
    float one[1] = {1.0f};
    gr->setVUValueAt(one, 1, 1040);
    h.idle();
    EXPECT_EQ(gr->getInfo(0).level.load(), 0.0f);
    EXPECT_EQ(gr->getInfo(0).litLength, 0);
    EXPECT_TRUE(gr->getInfo(0).peakVisible);
    gr->setVUValueAt(one, 1, 2000);
    EXPECT_NEAR(gr->getInfo(0).peak.load(), -6.02f, 0.01f);
    gr->setVUValueAt(one, 1, 2040);
    EXPECT_NEAR(gr->getInfo(0).peak.load(), -6.02f + 0.48f, 0.01f);
}

TEST_F(MeterDrawing, MissingBitmapDrawsPlainLeds)
{
    ControlTest::Harness h(80, 160);
    h.frame->setBackgroundColor(MakeCColor(0, 0, 0));
    CBitmap* missing = getCBitmap("no such image.png");
    CLEDVUMeter* m = levelMeter(missing, nullptr);
    missing->forget();
    h.add(m);
    feed(*m, 1.0f, 1000);
    h.idle();
    EXPECT_GT(h.pixels()[150 * h.stride() + 15 * 4 + 1], 100);
}
