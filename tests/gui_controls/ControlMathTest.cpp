// The arithmetic under the controls: film-strip frames, the knob's angle model, vertical drags with fine
// mode, snap and steps, the beat-time choices and the typed-entry gate.
#include "gui/controls/BeatTimeChoices.h"
#include "gui/controls/FilmStrip.h"
#include "gui/controls/KnobAngleModel.h"
#include "gui/controls/TypedEntry.h"
#include "gui/controls/VerticalDrag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Ambri;

namespace {

// Non-finite inputs check that each function below still returns a value inside its range.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One strip lookup. count is the stored frame count and available is the number of frames the
// image holds. The two alphas are the expected floors of 255 minus the fraction and of the
// fraction itself.
struct FrameCase {
    double value;
    int64_t count;
    int64_t available;
    int64_t frame;
    int alphaFirst;
    int alphaNext; // -1: no second frame
};

class BlendFrames : public ::testing::TestWithParam<FrameCase> {};

// The upper bound is at least 1, so when count or available is zero or negative, frame 0 is the
// only accepted answer.
TEST_P(BlendFrames, StayInsideTheStrip)
{
    const FrameCase& c = GetParam();
    const FilmStrip::Blend b = FilmStrip::blend(c.value, c.count, c.available);
    EXPECT_EQ(b.frame, c.frame);
    EXPECT_GE(b.frame, 0);
    EXPECT_LT(b.frame, std::max<int64_t>(1, std::min(c.count, c.available)));
    // The fraction is on a 0 to 255 scale. For 0.51 over 65 frames: 0.51 * 64 = 32.64, so frame
    // 32. The fraction is 0.64 * 255 = 163.2, so the next frame gets 163 and frame 32 gets
    // floor(91.8) = 91.
    EXPECT_EQ(static_cast<int>(std::floor(255 - b.fraction)), c.alphaFirst);
    if (c.alphaNext < 0) {
        EXPECT_FALSE(b.hasNext);
    } else {
        // A second frame is blended only when it exists in both the stored count and the image.
        ASSERT_TRUE(b.hasNext);
        EXPECT_LT(b.frame + 1, std::min(c.count, c.available));
        EXPECT_EQ(static_cast<int>(std::floor(b.fraction)), c.alphaNext);
    }
}

// 0.5 over 65 frames lands exactly on frame 32 with fraction 0, so there is no second frame.
// Values outside 0 to 1, NaN and the infinities pin to frame 0 or 64.
INSTANTIATE_TEST_SUITE_P(Table, BlendFrames, ::testing::Values(
    FrameCase{0.0, 65, 65, 0, 255, -1}, FrameCase{0.5, 65, 65, 32, 255, -1},
    FrameCase{0.51, 65, 65, 32, 91, 163}, FrameCase{1.0, 65, 65, 64, 255, -1},
    FrameCase{1.5, 65, 65, 64, 255, -1}, FrameCase{-0.25, 65, 65, 0, 255, -1},
    FrameCase{kNaN, 65, 65, 0, 255, -1}, FrameCase{kInf, 65, 65, 64, 255, -1},
    FrameCase{-kInf, 65, 65, 0, 255, -1},
    // A count the bitmap cannot hold (wrapped, zero or larger than the image) never leaves the image.
    FrameCase{1.0, 65, 10, 9, 255, -1}, FrameCase{0.7, -25536, 40000, 0, 255, -1},
    FrameCase{0.7, 0, 9, 0, 255, -1}, FrameCase{0.7, 9, 0, 0, 255, -1}));

TEST(FilmStrip, SteppedSourceTopIsTheFrameAtOrBelowTheValue)
{
    struct Case {
        double value;
        double top;
    };
    // 9 frames of 32 rows.
    const Case cases[] = {{0, 0}, {0.1, 0}, {0.125, 32}, {0.5, 128}, {0.99, 224}, {1, 256},
                          {2, 256}, {-1, 0}, {kNaN, 0}, {kInf, 256}};
    // The top row is the frame times 32, where the frame is the whole part of value times 8 (9
    // frames minus one). So 0.1 gives 0.8 and row 0, 0.125 gives exactly 1 and row 32, and 0.99
    // gives 7.92 and row 224.
    for (const Case& c : cases)
        EXPECT_EQ(FilmStrip::sourceTop(c.value, 9, 32, 9), c.top) << c.value;
    // A stored count beyond the image is limited to what the image holds.
    EXPECT_EQ(FilmStrip::sourceTop(1.0, 100, 32, 9), 256);
}

TEST(FilmStrip, CountFromBitmapWrapsThroughSixteenBits)
{
    // The count is image height over frame height: 288 / 32 = 9, and 300 / 32 rounds down to 9. It
    // comes back as a signed 16-bit count, so 40000 single-row frames give 40000 - 65536. A zero
    // frame height or a false first argument gives the fallback 5. framesInImage keeps the full
    // count and gives 0 for zero height.
    EXPECT_EQ(FilmStrip::countFromBitmap(true, 288, 32, 5), 9);
    EXPECT_EQ(FilmStrip::countFromBitmap(true, 300, 32, 5), 9);
    EXPECT_EQ(FilmStrip::countFromBitmap(true, 40000, 1, 5), 40000 - 65536);
    EXPECT_EQ(FilmStrip::countFromBitmap(true, 288, 0, 5), 5);
    EXPECT_EQ(FilmStrip::countFromBitmap(false, 288, 32, 5), 5);
    EXPECT_EQ(FilmStrip::framesInImage(40000, 1), 40000);
    EXPECT_EQ(FilmStrip::framesInImage(288, 0), 0);
}

class AngleModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As a knob builds it: start angle with a range of 1 in place, then the range.
        model.setRadius(20);
        // 3.9269907 rad is 225 degrees, and the range -4.712389 rad sweeps 270 degrees the other
        // way. That leaves a 90-degree dead zone whose half, 0.785398 rad, is checked below.
        model.setStartAngle(3.9269907f, 0, 1);
        model.setRangeAngle(-4.712389f, 0, 1);
    }
    KnobAngleModel model;
};

TEST_F(AngleModel, PointsAndValuesRoundTrip)
{
    EXPECT_NEAR(model.getHalfDeadAngle(), 0.785398f, 1e-5);
    for (float v : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f}) {
        // valueToPoint lands half a pixel past the exact position (20.5 for the middle), so the
        // round trip moves the point back by 0.5 before reading the value.
        const CPoint p = model.valueToPoint(v, 0);
        EXPECT_NEAR(model.valueFromPoint(CPoint(p.x - 0.5, p.y - 0.5), 0, 1), v, 1e-4) << v;
    }
    // Minimum at the lower left, middle at the top, maximum at the lower right.
    const CPoint lo = model.valueToPoint(0, 3), mid = model.valueToPoint(0.5f, 3), hi = model.valueToPoint(1, 3);
    EXPECT_LT(lo.x, 20);
    EXPECT_GT(lo.y, 20);
    EXPECT_NEAR(mid.x, 20.5, 1e-4);
    EXPECT_NEAR(mid.y, 3.5, 1e-4);
    EXPECT_GT(hi.x, 20);
    EXPECT_GT(hi.y, 20);
}

TEST_F(AngleModel, DeadZoneGivesTheNearerEnd)
{
    // Both points are straight below the centre, inside the dead zone; one pixel to either side
    // decides which end is nearer.
    EXPECT_FLOAT_EQ(model.valueFromPoint(CPoint(19, 40), 0, 1), 0.0f); // just left of straight down
    EXPECT_FLOAT_EQ(model.valueFromPoint(CPoint(21, 40), 0, 1), 1.0f); // just right of it
}

TEST(VerticalDrag, FullRangeTakesTwoHundredPixelsOrTwoThousandFine)
{
    VerticalDrag d;
    // Here the arguments are the start y, start value, buttons, pixel setting, fine factor and
    // range. Moving from y 300 to 100 is 200 pixels up, the whole range.
    d.begin(300, 0, 2, 200, 10, 0, 1);
    EXPECT_FLOAT_EQ(d.move(100, 2), 1.0f);
    // With 0x10 the range needs ten times as many pixels, 2000, so the same 200 pixels give 0.1.
    d.begin(300, 0, 2 | 0x10, 200, 10, 0, 1);
    EXPECT_NEAR(d.move(100, 2 | 0x10), 0.1f, 1e-6);
    d.begin(3000, 0, 8, 0, 10, 0, 1); // right button, setting 0 means 200
    EXPECT_NEAR(d.move(1000, 8), 1.0f, 1e-6);
    // A press with other buttons never takes the fine range.
    d.begin(300, 0, 4 | 0x10, 200, 10, 0, 1);
    EXPECT_FLOAT_EQ(d.pixelRange(), 200.0f);
}

TEST(VerticalDrag, SwitchingFineModeKeepsTheValue)
{
    VerticalDrag d;
    // From 0.2, 50 pixels up adds 50 / 200 = 0.25, giving 0.45. After the switch, 100 fine pixels
    // add 100 / 2000 = 0.05, and releasing Shift keeps that value.
    d.begin(300, 0.2f, 2, 200, 10, 0, 1);
    const float before = d.move(250, 2);
    EXPECT_NEAR(before, 0.45f, 1e-6);
    EXPECT_NEAR(d.move(250, 2 | 0x10), before, 1e-6); // Shift pressed, pointer still
    EXPECT_NEAR(d.move(150, 2 | 0x10), before + 0.05f, 1e-5);
    EXPECT_NEAR(d.move(150, 2), before + 0.05f, 1e-5); // Shift released
}

TEST(VerticalDrag, ZeroFineFactorStaysFinite)
{
    VerticalDrag d;
    // Fine factor 0 on a button-8 press leaves no usable fine range; the test asks only that both
    // moves return finite values.
    d.begin(300, 0.5f, 8, 200, 0, 0, 1);
    EXPECT_TRUE(std::isfinite(d.move(200, 8)));
    EXPECT_TRUE(std::isfinite(d.move(100, 2)));
}

TEST(VerticalDrag, SnapHoldsTheMiddleForTwiceTheSnapSize)
{
    // Snap point 0.5, size 0.1: from 0 the drag reaches the zone at 80 px and leaves it at 120 px.
    int held = 0;
    for (int px = 0; px <= 200; ++px) {
        // snapStart turns the start value into a drag position, and snapDrag turns that position
        // plus pixels / 200 back into a value. Pixels 80 through 120 inclusive are 41 positions.
        const float u = VerticalDrag::snapDrag(VerticalDrag::snapStart(0, 0.5f, 0.1f) + px / 200.0f, 0.5f, 0.1f);
        held += u == 0.5f;
    }
    EXPECT_EQ(held, 41);
    // From exactly 0.5 the value stays for 20 px either way.
    const float start = VerticalDrag::snapStart(0.5f, 0.5f, 0.1f);
    // 20 pixels is 0.1 of drag, exactly the snap size, so the value still holds; 21 pixels leaves
    // the zone in either direction.
    EXPECT_EQ(VerticalDrag::snapDrag(start + 20 / 200.0f, 0.5f, 0.1f), 0.5f);
    EXPECT_GT(VerticalDrag::snapDrag(start + 21 / 200.0f, 0.5f, 0.1f), 0.5f);
    EXPECT_LT(VerticalDrag::snapDrag(start - 21 / 200.0f, 0.5f, 0.1f), 0.5f);
}

TEST(VerticalDrag, StepsAndIntegerSteps)
{
    // The results match rounding the value times (steps - 1): 0.16 * 3 = 0.48 gives 0, 0.17 * 3 =
    // 0.51 gives 1, and 1.0 gives 3.
    EXPECT_EQ(VerticalDrag::stepIndex(0.0f, 4), 0);
    EXPECT_EQ(VerticalDrag::stepIndex(0.16f, 4), 0);
    EXPECT_EQ(VerticalDrag::stepIndex(0.17f, 4), 1);
    EXPECT_EQ(VerticalDrag::stepIndex(1.0f, 4), 3);
    float n = -1;
    // 0.5 of 15 is 7.5, written as step 7, and n receives the normalised step 7 / 15.
    EXPECT_EQ(VerticalDrag::integerStep(0.5f, 0, 15, n), 7);
    EXPECT_FLOAT_EQ(n, 7.0f / 15.0f);
    // The steps follow the range itself, not the sum of the bounds' sizes.
    EXPECT_EQ(VerticalDrag::integerStep(1.0f, 5, 15, n), 10);
    EXPECT_FLOAT_EQ(n, 1.0f);
    // Bounds -5 and 15 span 20, so 0.5 is step 10. The empty range 3 to 3 gives step 0 and n 0,
    // with no division.
    EXPECT_EQ(VerticalDrag::integerStep(0.5f, -5, 15, n), 10);
    EXPECT_EQ(VerticalDrag::integerStep(0.5f, 3, 3, n), 0);
    EXPECT_EQ(n, 0.0f);
}

// Collects the titles of one group so a whole group can be compared as one vector.
std::vector<std::string> titles(const std::vector<BeatTimeChoices::Choice>& group)
{
    std::vector<std::string> out;
    for (const auto& c : group)
        out.push_back(c.title);
    return out;
}

TEST(BeatTimeChoices, GroupsAtTempo120)
{
    // Three groups, straight, dotted and triplet, each limited to 10 to 1000 ms. At 120 a quarter
    // is 500 ms. So 1/256 (7.8 ms) drops below 10 while 1/256D (11.7 ms) stays, and 1/2D (1500 ms)
    // and 1/256T (5.2 ms) fall outside.
    const auto groups = BeatTimeChoices::build(120, 10, 1000);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(titles(groups[0]), (std::vector<std::string>{"1/128", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2"}));
    EXPECT_EQ(titles(groups[1]),
              (std::vector<std::string>{"1/256D", "1/128D", "1/64D", "1/32D", "1/16D", "1/8D", "1/4D"}));
    EXPECT_EQ(titles(groups[2]),
              (std::vector<std::string>{"1/128T", "1/64T", "1/32T", "1/16T", "1/8T", "1/4T", "1/2T"}));
    // 1/4D is 500 * 1.5 = 750 ms. Its tag 105 is the straight 1/4 tag 5 plus 100; triplets add
    // 200, so 1/128T is 210.
    EXPECT_FLOAT_EQ(groups[1].back().milliseconds, 750);
    EXPECT_EQ(groups[1].back().tag, 105);
    EXPECT_EQ(groups[2].front().tag, 210);
}

TEST(BeatTimeChoices, LengthPerTagAtTwoTempi)
{
    struct Case {
        float tempo;
        long tag;
        float ms;
    };
    // At 90 a quarter is 60000 / 90 = 666.67 ms. Tag 106 (1/8D) is 333.33 * 1.5 = 500, tag 204
    // (1/2T) is 1333.33 * 2 / 3 = 888.89, and tag 1 is sixteen quarters, 10666.67 ms.
    const Case cases[] = {{120, 5, 500}, {120, 105, 750}, {120, 205, 1000.0f / 3}, {120, 11, 7.8125f},
                          {90, 5, 666.6667f}, {90, 106, 500}, {90, 204, 888.8889f}, {90, 1, 10666.667f},
                          {120, 300, 1}, {0, 5, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(BeatTimeChoices::milliseconds(c.tempo, c.tag), c.ms, 1e-3) << c.tempo << " " << c.tag;
    // At tempo 0 only a range holding 0 lists anything.
    for (const auto& g : BeatTimeChoices::build(0, 10, 1000))
        EXPECT_TRUE(g.empty());
    // With a range starting at 0, the straight group lists 11 choices, all of length 0 at tempo 0.
    EXPECT_EQ(BeatTimeChoices::build(0, 0, 1000)[0].size(), 11u);
}

TEST(TypedEntry, OnlyTextWithAValueIsPassedOn)
{
    using namespace Zentil;
    struct Case {
        ParameterUnitType unit;
        const char* text;
        bool readable;
    };
    const Case cases[] = {
        {kUnitMilliseconds, "100", true}, {kUnitMilliseconds, "  -2.5", true}, {kUnitMilliseconds, ".5", true},
        {kUnitMilliseconds, "1/8D", true}, {kUnitMilliseconds, "abc", false}, {kUnitMilliseconds, "", false},
        {kUnitMilliseconds, "-", false}, {kUnitMilliseconds, "nan", false}, {kUnitGainDecibels, "+6", true},
        {kUnitText, "", true}, {kUnitText, "any name", true}, {kUnitNoteName, "C#3", true},
        {kUnitNoteName, "c", false}, {kUnitNoteName, "x3", false}, {kUnitNoteName, "60", true},
        {kUnitRatio, " 1 : 4.5", true}, {kUnitRatio, "ratio", false}};
    // Numbers may carry spaces and a sign or start with a point. Beat names such as 1/8D count for
    // milliseconds. Note names need an octave or a number, a ratio needs numbers, as in " 1 :
    // 4.5", and text units take anything, even an empty string.
    for (const Case& c : cases)
        EXPECT_EQ(TypedEntry::readable(c.unit, c.text), c.readable) << c.unit << " '" << c.text << "'";
    // A null pointer is unreadable even for the text unit.
    EXPECT_FALSE(TypedEntry::readable(kUnitText, nullptr));
}

TEST(TypedEntry, RefusedTextKeepsTheOldValue)
{
    Zentil::ParameterProperty p;
    p.setUnitType(Zentil::kUnitMilliseconds);
    p.setMin(0);
    p.setMax(1000);
    p.setValue(250.0f);
    // Unreadable text returns false and leaves 250 untouched.
    EXPECT_FALSE(TypedEntry::apply(&p, "abc"));
    EXPECT_FLOAT_EQ(p.getCurrentValue(), 250.0f);
    EXPECT_FALSE(TypedEntry::apply(&p, "nan"));
    EXPECT_FLOAT_EQ(p.getCurrentValue(), 250.0f);
    // Readable but out of float range: the parameter's entry refuses it.
    EXPECT_TRUE(TypedEntry::apply(&p, "1e999"));
    EXPECT_FLOAT_EQ(p.getCurrentValue(), 250.0f);
    // 5000 is readable and lands at the maximum, 1000.
    EXPECT_TRUE(TypedEntry::apply(&p, "5000"));
    EXPECT_FLOAT_EQ(p.getCurrentValue(), 1000.0f);
}

} // namespace
