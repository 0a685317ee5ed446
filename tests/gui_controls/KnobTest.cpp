// Knobs on the headless frame: vertical drags with fine mode, snap and steps, resets, spring-back, the
// wheel and keys, the hit test, the film-strip frame choice and independent copies.
#include "ControlHarness.h"
#include "Scenes.h"

#include "gui/controls/Ambri_AnimKnob.h"
#include "gui/controls/CKnob.h"
#include "gui/drawing/CBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Ambri;
using namespace ControlTest;

namespace {

// One dial on parameter K, range 0 to 1 with default 0.25, plus a listener; enabled is set up only
// where a test needs it.
class DialTest : public ::testing::Test {
protected:
    void SetUp() override { setUp(param, "K", Zentil::kUnitPercentOfRange, 0, 1, 0, 0.25f); }

    Ambri_AnimKnob* addDial(float value = 0)
    {
        param.setValue(value);
        // Square 10 to 50 on both axes, centre (30, 30). Tag 7 gets replaced by the parameter's
        // number, as the first test checks. There is no bitmap, so these tests cover behaviour,
        // not drawing.
        dial = new Ambri_AnimKnob(CRect(10, 10, 50, 50), &listener, 7, 0, 0, nullptr, CPoint(), &param);
        h.add(dial);
        return dial;
    }

    Zentil::ParameterProperty param;
    Zentil::ParameterProperty enabled;
    RecordingListener listener;
    Harness h;
    Ambri_AnimKnob* dial = nullptr;
};

TEST_F(DialTest, TwoHundredPixelsCoverTheRangeAndFineModeTwoThousand)
{
    struct Case {
        long buttons;
        double pixels;
        float expected;
    };
    // 200 pixels cover the range, while Shift or the right button needs 2000, so 200 Shift pixels
    // give 0.1. Moving 50 pixels down from 0 pins the value at 0.
    const Case cases[] = {{kButtonLeft, 200, 1.0f}, {kButtonLeft, 100, 0.5f}, {kButtonLeft | kModShift, 200, 0.1f},
                          {kButtonRight, 200, 0.1f}, {kButtonRight, 2000, 1.0f}, {kButtonLeft, -50, 0.0f}};
    addDial();
    for (const Case& c : cases) {
        // Reset to 0, and let the idle deliver it, before each press.
        param.setValue(0.0f);
        h.idle();
        ASSERT_EQ(h.down(30, 30, c.buttons), kMouseHandled);
        // Moves up from y 30 by c.pixels; a negative count moves down.
        h.move(30, 30 - c.pixels, c.buttons);
        EXPECT_NEAR(param.getCurrentValue(), c.expected, 1e-5) << c.buttons << " " << c.pixels;
        EXPECT_NEAR(dial->getValue(), c.expected, 1e-5);
        h.up(30, 30 - c.pixels, c.buttons);
    }
    EXPECT_TRUE(closedGestures(h.editor.log));
    EXPECT_EQ(dial->getTag(), 0); // the parameter's number replaced the tag
}

TEST_F(DialTest, ShiftInTheMiddleOfADragKeepsTheValue)
{
    addDial();
    h.down(30, 30, kButtonLeft);
    // 50 pixels up from 0 is 50 / 200 = 0.25.
    h.move(30, -20, kButtonLeft);
    EXPECT_NEAR(param.getCurrentValue(), 0.25f, 1e-5);
    // The step on which the buttons change still moves at the old rate; no jump either way.
    h.move(30, -21, kButtonLeft | kModShift);
    EXPECT_NEAR(param.getCurrentValue(), 0.255f, 1e-5);
    // Then 10 fine pixels add 10 / 2000 = 0.005, giving 0.26. Dropping Shift at y -32 still counts
    // that one pixel at the fine rate, 0.0005, before 20 normal pixels add 0.1.
    h.move(30, -31, kButtonLeft | kModShift);
    EXPECT_NEAR(param.getCurrentValue(), 0.26f, 1e-5);
    h.move(30, -32, kButtonLeft);
    EXPECT_NEAR(param.getCurrentValue(), 0.2605f, 1e-5);
    h.move(30, -52, kButtonLeft);
    EXPECT_NEAR(param.getCurrentValue(), 0.3605f, 1e-5);
    h.up(30, -52, kButtonLeft);
    EXPECT_TRUE(closedGestures(h.editor.log));
}

TEST_F(DialTest, SnapHoldsTheSnapPointForFortyPixels)
{
    // From 0.3 the drag reaches 0.4, the edge of the zone around 0.5 with size 0.1, after 20
    // pixels. It then holds 0.5 through pixel 60, which is 41 positions.
    addDial(0.3f);
    dial->setUseSnap(true);
    dial->setSnapSize(0.1f);
    h.down(30, 30, kButtonLeft);
    int held = 0;
    for (int px = 1; px <= 100; ++px) {
        h.move(30, 30 - px, kButtonLeft);
        held += dial->getValue() == 0.5f;
    }
    h.up(30, -70, kButtonLeft);
    EXPECT_EQ(held, 41);
    // Starting exactly at the snap point the value stays for 20 pixels.
    param.setValue(0.5f);
    h.down(30, 30, kButtonLeft);
    ASSERT_EQ(dial->getValue(), 0.5f);
    h.move(30, 10, kButtonLeft);
    // y 10 is 20 pixels up, a drag of 0.1, still inside the zone; y 9 is 21 pixels and leaves it.
    EXPECT_EQ(dial->getValue(), 0.5f);
    h.move(30, 9, kButtonLeft);
    EXPECT_GT(dial->getValue(), 0.5f);
    h.up(30, 9, kButtonLeft);
}

TEST_F(DialTest, StepsWriteOnlyWholePlainValues)
{
    // Set up again as a stepped parameter from 0 to 3, so a normalised value times 3 is the plain
    // value.
    setUp(param, "K", Zentil::kUnitSteps, 0, 3, 0);
    addDial();
    dial->setUseSteps(true);
    dial->setNumSteps(4);
    std::vector<float> written;
    h.down(30, 30, kButtonLeft);
    for (int y = 29; y >= -180; --y) {
        h.move(30, y, kButtonLeft);
        const float v = param.getCurrentValue();
        if (written.empty() || written.back() != v)
            written.push_back(v);
        // The dial's own value stays on a multiple of 1/3 at every pixel of the drag.
        EXPECT_EQ(dial->getValue() * 3, std::round(dial->getValue() * 3));
    }
    h.up(30, -180, kButtonLeft);
    EXPECT_EQ(written, (std::vector<float>{0, 1, 2, 3}));
    // A host value lands on the nearest step.
    param.setValue(2.2f);
    EXPECT_FLOAT_EQ(dial->getValue(), 2.0f / 3.0f);
    // Fewer than two steps never divide by zero: the dial stays unstepped.
    dial->setNumSteps(1);
    param.setValue(1.0f);
    EXPECT_TRUE(std::isfinite(dial->getValue()));
}

TEST_F(DialTest, ResetWordsResetAndOtherWordsDoNot)
{
    struct Case {
        long buttons;
        bool resets;
        CMouseEventResult answer;
    };
    // 0x22 reaches the dial as 4 (the frame's translation); middle with Command stays 0x24.
    const Case cases[] = {{kButtonMiddle, true, kMouseHandledNoTracking},
                          {kButtonLeft | kModCommand, true, kMouseHandledNoTracking},
                          {kButtonMiddle | kModCommand, false, kMouseHandled},
                          {kButtonLeft, false, kMouseHandled}};
    addDial(0.8f);
    for (const Case& c : cases) {
        param.setValue(0.8f);
        h.editor.log.clear();
        // Reset presses answer kMouseHandledNoTracking, write the default 0.25 inside one gesture
        // and leave the dial unpressed. Other presses are tracked, and since they move nothing,
        // they log nothing.
        EXPECT_EQ(h.down(30, 30, c.buttons), c.answer) << c.buttons;
        EXPECT_FLOAT_EQ(param.getCurrentValue(), c.resets ? 0.25f : 0.8f) << c.buttons;
        EXPECT_EQ(dial->isPressed(), !c.resets);
        h.up(30, 30, c.buttons);
        EXPECT_TRUE(closedGestures(h.editor.log)) << c.buttons;
        if (c.resets) {
            EXPECT_EQ(h.editor.log.front(), "begin K");
            EXPECT_EQ(h.editor.log.back(), "end K");
        } else {
            EXPECT_TRUE(h.editor.log.empty()) << c.buttons << ": a press that changes nothing sends no gesture";
        }
    }
}

// A click and a double-click that move nothing open no gesture; the drag that follows opens exactly one.
TEST_F(DialTest, PressesThatChangeNothingOpenNoGesture)
{
    addDial(0.5f);
    h.down(30, 30, kButtonLeft);
    h.up(30, 30, kButtonLeft);
    h.down(30, 30, kButtonLeft | kDoubleClick);
    h.up(30, 30, kButtonLeft | kDoubleClick);
    EXPECT_TRUE(h.editor.log.empty());
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 0.5f);

    h.down(30, 30, kButtonLeft);
    h.move(30, 20, kButtonLeft);
    h.move(30, 10, kButtonLeft);
    h.up(30, 10, kButtonLeft);
    // At least four entries: begin, writes from the moves, and end.
    ASSERT_GE(h.editor.log.size(), 4u);
    EXPECT_EQ(h.editor.log.front(), "begin K");
    EXPECT_EQ(h.editor.log.back(), "end K");
    EXPECT_EQ(std::count(h.editor.log.begin(), h.editor.log.end(), "begin K"), 1);
    EXPECT_TRUE(closedGestures(h.editor.log));
    EXPECT_GT(param.getCurrentValue(), 0.5f);
}

TEST_F(DialTest, SpringBackWritesTheDefaultBeforeTheGestureEnds)
{
    // Dragging 20 pixels up from 0.5 writes higher values; then the release writes the default
    // 0.25 as the last perform before end.
    addDial(0.5f);
    dial->setSpringBack(true);
    h.down(30, 30, kButtonLeft);
    h.move(30, 10, kButtonLeft);
    h.up(30, 10, kButtonLeft);
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 0.25f);
    const auto& log = h.editor.log;
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 2], "perform K=0.25");
    EXPECT_EQ(log.back(), "end K");
}

// Spring back writes the default inside a gesture on every release, also after a click that moved
// nothing; without it a click sends nothing.
TEST_F(DialTest, SpringBackOnClickAndDrag)
{
    using Log = std::vector<std::string>;
    struct Case {
        bool springBack;
        bool drag;
        float value;
        Log log;
    };
    // 10 pixels is 10 / 200 = 0.05, so the moves write 0.55 and then 0.6. With spring back, the
    // default 0.25 follows before end.
    const Case cases[] = {
        {true, false, 0.25f, Log{"begin K", "perform K=0.25", "end K"}},
        {true, true, 0.25f, Log{"begin K", "perform K=0.55", "perform K=0.6", "perform K=0.25", "end K"}},
        {false, false, 0.5f, Log{}},
        {false, true, 0.6f, Log{"begin K", "perform K=0.55", "perform K=0.6", "end K"}},
    };
    addDial(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "spring back " << c.springBack << ", drag " << c.drag);
        param.setValue(0.5f);
        // The idle delivers 0.5 to the dial before the press.
        h.idle();
        h.editor.log.clear();
        dial->setSpringBack(c.springBack);
        ASSERT_EQ(h.down(30, 30, kButtonLeft), kMouseHandled);
        if (c.drag) {
            h.move(30, 20, kButtonLeft);
            h.move(30, 10, kButtonLeft);
        }
        h.up(30, c.drag ? 10 : 30, kButtonLeft);
        h.idle();
        EXPECT_EQ(h.editor.log, c.log);
        EXPECT_FLOAT_EQ(param.getCurrentValue(), c.value);
        EXPECT_FLOAT_EQ(dial->getValue(), c.value);
        EXPECT_FALSE(dial->isPressed());
    }
}

TEST_F(DialTest, WheelStepsAreOneTenthOrOneHundredthWithShift)
{
    // Each wheel step is its own gesture: 1 adds 0.1, -1 with Shift takes 0.01, and 10 would add
    // 1.0 but stops at the maximum.
    addDial(0.5f);
    EXPECT_TRUE(h.wheel(30, 30, 1));
    EXPECT_NEAR(param.getCurrentValue(), 0.6f, 1e-6);
    EXPECT_TRUE(h.wheel(30, 30, -1, kModShift));
    EXPECT_NEAR(param.getCurrentValue(), 0.59f, 1e-6);
    EXPECT_TRUE(h.wheel(30, 30, 10));
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 1.0f);
    EXPECT_EQ(h.editor.log, (std::vector<std::string>{"begin K", "perform K=0.6", "end K", "begin K",
                                                       "perform K=0.59", "end K", "begin K", "perform K=1", "end K"}));
    // Outside the round hit area (a corner) and on a disabled dial the wheel does nothing.
    EXPECT_FALSE(h.wheel(11, 11, 1));
    dial->setEnabled(false);
    EXPECT_FALSE(h.wheel(30, 30, -1));
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 1.0f);
}

TEST_F(DialTest, WheelInsideADragJoinsTheDragsGesture)
{
    addDial(0.5f);
    // The wheel event inside the drag carries the left button; the test expects its write to fall
    // within the drag's single begin and end.
    h.down(30, 30, kButtonLeft);
    h.wheel(30, 30, 1, kButtonLeft);
    h.move(30, 20, kButtonLeft);
    h.up(30, 20, kButtonLeft);
    EXPECT_TRUE(closedGestures(h.editor.log));
    EXPECT_EQ(std::count(h.editor.log.begin(), h.editor.log.end(), "begin K"), 1);
}

TEST_F(DialTest, HitTestIsInclusiveAndRound)
{
    addDial();
    dial->setRoundHit(false);
    // The square hit is inclusive on both edges: (10, 10) and (50, 50) hit, while (50.5, 30) is
    // past the right edge.
    EXPECT_TRUE(dial->hitTest(CPoint(50, 50)));
    EXPECT_TRUE(dial->hitTest(CPoint(10, 10)));
    EXPECT_FALSE(dial->hitTest(CPoint(50.5, 30)));
    dial->setRoundHit(true);
    // The round hit uses the circle inside the square: (50, 30) is exactly 20 from the centre, and
    // the corner (50, 50) is about 28 away.
    EXPECT_TRUE(dial->hitTest(CPoint(50, 30)));
    EXPECT_FALSE(dial->hitTest(CPoint(50, 50)));
}

TEST_F(DialTest, HostValuesDoNotOverrideADrag)
{
    addDial();
    // While the button is down a host value is ignored; after release the same value is taken.
    h.down(30, 30, kButtonLeft);
    h.move(30, 10, kButtonLeft);
    const float dragged = dial->getValue();
    param.setValue(0.9f);
    EXPECT_FLOAT_EQ(dial->getValue(), dragged);
    h.up(30, 10, kButtonLeft);
    param.setValue(0.9f);
    EXPECT_FLOAT_EQ(dial->getValue(), 0.9f);
}

TEST_F(DialTest, CopiesOwnTheirBufferAndMouseOverBitmap)
{
    addDial(0.4f);
    // The copy has its own pixel buffer and takes the value 0.4 but not the parameter, so the
    // later 0.7 reaches neither copy.
    auto* copy = static_cast<Ambri_AnimKnob*>(dial->newCopy());
    EXPECT_NE(copy->getPixels(), dial->getPixels());
    EXPECT_FLOAT_EQ(copy->getValue(), 0.4f);
    EXPECT_EQ(copy->getAttachedProperty(), nullptr);
    auto* second = static_cast<Ambri_AnimKnob*>(copy->newCopy());
    copy->forget();
    param.setValue(0.7f); // the copies listen to nothing
    EXPECT_FLOAT_EQ(second->getValue(), 0.4f);
    second->forget();
    // The class name is the dial's own; isTypeOf accepts the CKnob base but not an unrelated
    // control.
    EXPECT_EQ(std::string(dial->getClassName()), "Ambri_AnimKnob");
    EXPECT_TRUE(dial->isTypeOf("CKnob"));
    EXPECT_FALSE(dial->isTypeOf("Ambri_ActionButton"));
}

TEST_F(DialTest, DescriptorRecordBuildsTheDial)
{
    setUp(enabled, "E", Zentil::kUnitOnOff, 0, 1, 0);
    param.setValue(0.6f);
    // The record's fields become the dial. createObject fills info.object, the hit radius 7.9
    // becomes 7, and the fine factor 4 is read back as the zoom factor.
    Ambri_AnimKnob::CInfo info;
    info.rect = CRect(100, 10, 140, 50);
    info.tag = 12;
    info.attachedProperty = &param;
    info.enabledProperty = &enabled;
    info.fineFactor = 4;
    info.snapPoint = 0.3f;
    info.hitRadius = 7.9f;
    info.springBack = true;
    ASSERT_NE(info.createObject(), nullptr);
    auto* made = static_cast<Ambri_AnimKnob*>(info.object);
    EXPECT_FLOAT_EQ(made->getValue(), 0.6f);
    EXPECT_EQ(made->getHitRadius(), 7);
    EXPECT_FLOAT_EQ(made->getZoomFactor(), 4);
    EXPECT_FALSE(made->isEnabled()); // follows the enabled property at once
    h.add(made);
    h.idle();
    // Enabling goes through the property and is checked after an idle.
    enabled.setValue(1.0f);
    h.idle();
    EXPECT_TRUE(made->isEnabled());
    // Fine drag with the record's factor: 800 pixels for the range.
    h.down(120, 30, kButtonRight);
    h.move(120, 30 - 80, kButtonRight);
    // 80 of those 800 pixels add 0.1, taking 0.6 to 0.7.
    EXPECT_NEAR(param.getCurrentValue(), 0.7f, 1e-5);
    h.up(120, -50, kButtonRight);
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 0.25f); // sprung back to the default
}

TEST_F(DialTest, MouseOverBitmapsAreHeldOnceEach)
{
    Scenes::MemoryResources resources;
    resources.add("over.png", Scenes::picturePng(8, 8));
    addDial();
    // Two separate bitmaps for the same resource, each holding the test's own reference.
    CBitmap* first = getCBitmap("over.png");
    CBitmap* second = getCBitmap("over.png");
    dial->setMouseOverBitmap(first);
    dial->setMouseOverBitmap(second);
    dial->setMouseOverBitmap(nullptr);
    // Replacing the first gives back the dial's reference to it, leaving only the test's. The
    // second still counts one reference for the dial beside the test's.
    EXPECT_EQ(first->getNbReference(), 1);
    EXPECT_EQ(second->getNbReference(), 2);
    first->forget();
    second->forget();
}

class CircularKnob : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 40 by 40 at the origin, centre (20, 20), with no bitmap.
        knob = new CKnob(CRect(0, 0, 40, 40), &listener, 3, nullptr);
        h.add(knob);
    }
    RecordingListener listener;
    Harness h;
    CKnob* knob = nullptr;
};

TEST_F(CircularKnob, APressJumpsToItsAngleAndTheDeadZoneHoldsTheEnd)
{
    // Top centre is the middle of the range.
    h.down(20, 2, kButtonLeft);
    EXPECT_NEAR(knob->getValue(), 0.5f, 1e-3);
    // A move across the dead zone from the maximum side pins the value instead of wrapping.
    h.move(39, 30, kButtonLeft);
    const float nearMax = knob->getValue();
    EXPECT_GT(nearMax, 0.9f);
    // (1, 30) lies on the minimum side; crossing the dead zone to it keeps the value at 1.
    h.move(1, 30, kButtonLeft);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f);
    h.up(1, 30, kButtonLeft);
    EXPECT_EQ(listener.log.front(), "controlBegin");
    EXPECT_EQ(listener.log.back(), "controlEnd");
}

TEST_F(CircularKnob, LinearDragWithOptionAndFineShift)
{
    knob->setValue(0.5f);
    // Option drags linearly: up 10 and right 10 count as 20 pixels at 1 / 200 each, adding 0.1.
    h.down(20, 20, kButtonLeft | kModOption);
    h.move(30, 10, kButtonLeft | kModOption); // up 10 and right 10
    EXPECT_NEAR(knob->getValue(), 0.6f, 1e-5);
    // The step on which Shift arrives still counts at the old rate, the next ones at a tenth of it.
    h.move(40, 10, kButtonLeft | kModOption | kModShift);
    EXPECT_NEAR(knob->getValue(), 0.65f, 1e-5);
    // Each of these 10 pixels adds 1 / 2000, 0.005 in all.
    h.move(50, 10, kButtonLeft | kModOption | kModShift);
    EXPECT_NEAR(knob->getValue(), 0.655f, 1e-5);
    h.up(40, 10, kButtonLeft);
}

TEST_F(CircularKnob, ArrowKeysStepOnlyWithFocus)
{
    knob->setValue(0.5f);
    // Without focus the key is not handled. With focus, Up adds 0.1, Shift+Left takes 0.01, and a
    // code outside the known keys is refused.
    EXPECT_FALSE(h.key(kVKeyUp));
    h.frame->setFocusView(knob);
    EXPECT_TRUE(h.key(kVKeyUp));
    EXPECT_NEAR(knob->getValue(), 0.6f, 1e-6);
    EXPECT_TRUE(h.key(kVKeyLeft, kKeyModShift));
    EXPECT_NEAR(knob->getValue(), 0.59f, 1e-6);
    EXPECT_FALSE(h.key(kVKeyTab + 100));
}

class FilmStripKnob : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nine frames of 32 rows, 288 rows in all.
        resources.add("strip.png", Scenes::filmStripPng(32, 32, 9));
        strip = getCBitmap("strip.png");
        ASSERT_TRUE(strip->isLoaded());
    }
    void TearDown() override { strip->forget(); }

    Scenes::MemoryResources resources;
    CBitmap* strip = nullptr;
};

TEST_F(FilmStripKnob, FrameStaysInsideTheStripForAnyValue)
{
    struct Case {
        float value;
        double top;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {{0, 0}, {0.1f, 0}, {0.125f, 32}, {0.5f, 128}, {1, 256}, {1.5f, 256}, {-3, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0}, {inf, 256}, {-inf, 0}};
    // With a frame count of 0, the knob derives 9 from the bitmap, and the source top is the frame
    // times 32.
    CAnimKnob knob(CRect(0, 0, 32, 32), nullptr, 0, 0, 32, strip);
    EXPECT_EQ(knob.getImageCount(), 9);
    for (const Case& c : cases) {
        knob.setValue(c.value);
        EXPECT_EQ(knob.frameSourceTop(), c.top) << c.value;
    }
    // A count larger than the strip holds (set by hand) is limited to the strip.
    CAnimKnob wrong(CRect(0, 0, 32, 32), nullptr, 0, 40, 32, nullptr);
    wrong.setBackground(strip);
    wrong.setValue(1.0f);
    EXPECT_EQ(wrong.frameSourceTop(), 256);
}

TEST_F(FilmStripKnob, OutOfRangeValuesDrawTheEndFrames)
{
    Harness h(100, 50);
    auto* dial = new Ambri_AnimKnob(CRect(0, 0, 32, 32), nullptr, 0, 9, 32, strip, CPoint(), nullptr);
    h.add(dial);
    // Sets a value, redraws, and copies the dial's 32 by 32 area row by row, 4 bytes a pixel,
    // stepping by the frame stride.
    auto shot = [&](float value) {
        dial->setValue(value);
        h.idle();
        std::vector<uint8_t> out;
        for (int y = 0; y < 32; ++y)
            out.insert(out.end(), h.pixels() + y * h.stride(), h.pixels() + y * h.stride() + 32 * 4);
        return out;
    };
    // The first and last frames differ; values past either end, the infinities and NaN must each
    // draw one of these two.
    const auto first = shot(0), last = shot(1);
    EXPECT_NE(first, last);
    EXPECT_EQ(shot(1.5f), last);
    EXPECT_EQ(shot(std::numeric_limits<float>::infinity()), last);
    EXPECT_EQ(shot(-0.5f), first);
    EXPECT_EQ(shot(std::numeric_limits<float>::quiet_NaN()), first);
    EXPECT_EQ(shot(0), first);
}

} // namespace
