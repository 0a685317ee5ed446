// The vector mini dial: drag rate, fine mode without a jump, snap zone, steps, reset, the check box.
#include "ControlHarness.h"

#include "editor/Ambri_MiniDial.h"

#include <gtest/gtest.h>

using namespace Ambri;
using namespace ControlTest;

namespace {

struct MiniDialFixture : ::testing::Test {
    void SetUp() override { setUp(p, "zoom", Zentil::kUnitPercentOfRange, 0, 1, 0, 0.25f); }
    Ambri_MiniDial* make(bool snap = false, int steps = 0)
    {
        Ambri_MiniDial::CInfo info;
        info.rect = CRect(10, 10, 40, 40);
        info.knobRect = CRect(0, 0, 15, 15);
        info.knobOffsetX = 5;
        info.knobOffsetY = 5;
        info.parameter = &p;
        info.useSnap = snap;
        info.snapPoint = 0.5f;
        info.snapSize = 0.1f;
        info.useSteps = steps > 0;
        info.numSteps = steps;
        auto* dial = static_cast<Ambri_MiniDial*>(info.createObject());
        h.add(dial);
        return dial;
    }
    void drag(double dy, long buttons = 2)
    {
        h.down(20, 20, buttons);
        h.move(20, 20 - dy, buttons);
        h.up(20, 20 - dy, buttons);
    }
    Zentil::ParameterProperty p;
    Zentil::ParameterProperty box;
    Harness h;
};

TEST_F(MiniDialFixture, TwoHundredPixelsCoverTheRangeAndShiftTwoThousand)
{
    Ambri_MiniDial* dial = make();
    EXPECT_EQ(CRect(15, 15, 30, 30), dial->getKnobRect());
    drag(200);
    EXPECT_FLOAT_EQ(1.0f, p.getCurrentValue_normalized());
    EXPECT_TRUE(closedGestures(h.editor.log));
    p.setValue_Normalized(0.0f);
    drag(200, 2 | 0x10);
    EXPECT_NEAR(0.1f, p.getCurrentValue_normalized(), 1e-5);

    // Shift pressed in the middle of a drag: the value goes on from where it is, at the fine rate.
    p.setValue_Normalized(0.0f);
    h.down(20, 20, 2);
    h.move(20, 0, 2);
    EXPECT_NEAR(0.1f, p.getCurrentValue_normalized(), 1e-5);
    h.move(20, -20, 2 | 0x10);
    EXPECT_NEAR(0.2f, p.getCurrentValue_normalized(), 1e-5);
    h.move(20, -40, 2 | 0x10);
    EXPECT_NEAR(0.21f, p.getCurrentValue_normalized(), 1e-5);
    h.up(20, -40, 2 | 0x10);
}

TEST_F(MiniDialFixture, SnapZoneHoldsTheValueAndStepsQuantise)
{
    make(true);
    p.setValue_Normalized(0.3f);
    // From 0.3 the first 40 pixels rise to 0.5, the next 40 stay there, then the value moves on.
    h.down(20, 35, 2);
    h.move(20, -5, 2);
    EXPECT_NEAR(0.5f, p.getCurrentValue_normalized(), 1e-5);
    h.move(20, -44, 2);
    EXPECT_NEAR(0.5f, p.getCurrentValue_normalized(), 1e-5);
    h.move(20, -55, 2);
    EXPECT_NEAR(0.55f, p.getCurrentValue_normalized(), 1e-5);
    h.up(20, -55, 2);
}

TEST_F(MiniDialFixture, StepsResetAndCheckBox)
{
    make(false, 4);
    p.setValue_Normalized(0.0f);
    drag(60);
    EXPECT_FLOAT_EQ(0.25f, p.getCurrentValue_normalized());

    // Middle click: back to the default, gesture closed at once.
    h.editor.log.clear();
    h.down(20, 20, 4);
    EXPECT_FLOAT_EQ(0.25f, p.getDefaultValue_normalized());
    EXPECT_FLOAT_EQ(0.25f, p.getCurrentValue_normalized());
    EXPECT_TRUE(closedGestures(h.editor.log));

    setUp(box, "box", Zentil::kUnitOnOff, 0, 1, 0);
    Ambri_MiniDial::CInfo info;
    info.rect = CRect(60, 10, 80, 30);
    info.knobRect = CRect(0, 0, 10, 10);
    info.parameter = &box;
    h.add(info.createObject());
    h.down(65, 15, 2);
    h.up(65, 15, 2);
    EXPECT_EQ(1.0f, box.getCurrentValue());
    h.down(65, 15, 2);
    h.up(65, 15, 2);
    EXPECT_EQ(0.0f, box.getCurrentValue());
}

} // namespace
