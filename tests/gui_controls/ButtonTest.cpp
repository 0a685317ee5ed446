// Action buttons: toggle and momentary presses with their gestures, the image area, the state from
// values and parameters, and copies.
#include "ControlHarness.h"
#include "Scenes.h"

#include "gui/controls/Ambri_ActionButton.h"
#include "gui/controls/Ambri_AnimKnob.h"
#include "gui/controls/CActionButton.h"
#include "gui/drawing/CBitmap.h"

#include <gtest/gtest.h>

using namespace Ambri;
using namespace ControlTest;

namespace {

// Each test gets a fresh 110 x 220 button image registered in memory and loaded as a bitmap, and
// an on/off parameter named B running from 0 to 1 and starting at 0.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resources.add("button.png", Scenes::picturePng(110, 220));
        bitmap = getCBitmap("button.png");
        // A failed load stops the test here, before any button is built.
        ASSERT_TRUE(bitmap->isLoaded());
        setUp(param, "B", Zentil::kUnitOnOff, 0, 1, 0);
    }
    // Releases the reference taken by getCBitmap.
    void TearDown() override { bitmap->forget(); }

    // Style 1 toggles and style 0 is momentary in the tests below; the button is added to the
    // harness and also kept in button for the checks.
    Ambri_ActionButton* addButton(long style)
    {
        button = new Ambri_ActionButton(CRect(10, 10, 130, 140), &param, bitmap, 0, false, 1);
        button->setKnobActionStyle(style);
        h.add(button);
        return button;
    }

    // Declared first, so the resource container is current before SetUp loads from it and is
    // destroyed after the other members.
    Scenes::MemoryResources resources;
    CBitmap* bitmap = nullptr;
    Zentil::ParameterProperty param;
    Harness h{200, 160};
    Ambri_ActionButton* button = nullptr;
};

TEST_F(ButtonTest, ImageAreaIsOneImageOfTheBitmap)
{
    addButton(1);
    // The 110 x 220 bitmap holds two 110-pixel images, and the image area is one image at the
    // view's top-left corner, smaller than the 120 x 130 view.
    EXPECT_EQ(button->getHeightOfOneImage(), 110);
    EXPECT_EQ(button->getImageArea(), CRect(10, 10, 120, 120));
}

// One perform per press, with the new value: a host recording automation gets no point at the old one.
TEST_F(ButtonTest, TogglePressFlipsTheParameterInsideAGesture)
{
    addButton(1);
    EXPECT_EQ(h.down(20, 20, kButtonLeft), kMouseHandled);
    h.up(20, 20, kButtonLeft);
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 1.0f);
    EXPECT_TRUE(button->getState());
    // The right button toggles as well, back to 0.
    h.down(20, 20, kButtonRight);
    h.up(20, 20, kButtonRight);
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 0.0f);
    EXPECT_EQ(h.editor.log, (std::vector<std::string>{"begin B", "perform B=1", "end B", "begin B", "perform B=0",
                                                       "end B"}));
}

TEST_F(ButtonTest, PressOutsideTheImageAreaSendsNoGestureAtAll)
{
    addButton(1);
    // Inside the view but below the image area, and a middle press inside it.
    EXPECT_EQ(h.down(20, 130, kButtonLeft), kMouseHandled);
    h.up(20, 130, kButtonLeft);
    EXPECT_EQ(h.down(20, 20, kButtonMiddle), kMouseHandled);
    h.up(20, 20, kButtonMiddle);
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 0.0f);
    EXPECT_TRUE(h.editor.log.empty());
}

TEST_F(ButtonTest, MomentaryWritesOneThenZeroAlsoWhenReleasedOutside)
{
    addButton(0);
    h.down(20, 20, kButtonLeft);
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 1.0f);
    // The fade alpha is 128 while the button is held.
    EXPECT_FLOAT_EQ(button->getFadeAlpha(), 128.0f);
    h.up(190, 150, kButtonLeft);
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 0.0f);
    EXPECT_FALSE(button->getState());
    EXPECT_TRUE(closedGestures(h.editor.log));
    EXPECT_EQ(h.editor.log.back(), "end B");
}

TEST_F(ButtonTest, StateFromValuesAndParameters)
{
    addButton(1);
    // A value of 0.5 leaves the button off, while 0.51 turns it on.
    button->setValue(0.5f);
    EXPECT_FALSE(button->getState());
    button->setValue(0.51f);
    EXPECT_TRUE(button->getState());
    // Setting the bound parameter updates the button's state.
    param.setValue(0.0f);
    EXPECT_FALSE(button->getState());
    // The parameter variant starts with the alpha of the parameter's state; the listener variant at 255.
    param.setValue(1.0f);
    Ambri_ActionButton on(CRect(0, 0, 10, 10), &param, nullptr, 0, true, 1);
    EXPECT_FLOAT_EQ(on.getFadeAlpha(), 255.0f);
    param.setValue(0.0f);
    Ambri_ActionButton off(CRect(0, 0, 10, 10), &param, nullptr, 0, true, 1);
    EXPECT_FLOAT_EQ(off.getFadeAlpha(), 0.0f);
    RecordingListener l;
    CActionButton listened(CRect(0, 0, 10, 10), &l, 5, nullptr, 0, true, 1);
    EXPECT_FLOAT_EQ(listened.getFadeAlpha(), 255.0f);
    EXPECT_FALSE(listened.getState());
}

TEST_F(ButtonTest, CopiesAreIndependent)
{
    addButton(1);
    button->setValue(1);
    const int refs = bitmap->getNbReference();
    // The copy takes another reference on the bitmap and keeps the state, but it is not bound to
    // the parameter, so a later parameter change leaves it on; forget gives the reference back.
    auto* copy = static_cast<Ambri_ActionButton*>(button->newCopy());
    EXPECT_EQ(bitmap->getNbReference(), refs + 1);
    EXPECT_TRUE(copy->getState());
    EXPECT_EQ(std::string(copy->getClassName()), "Ambri_ActionButton");
    EXPECT_EQ(copy->getAttachedProperty(), nullptr);
    param.setValue(0.0f);
    EXPECT_TRUE(copy->getState());
    copy->forget();
    EXPECT_EQ(bitmap->getNbReference(), refs);
}

} // namespace
