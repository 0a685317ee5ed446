// Text displays: the value text, redraw marks, label buffers, the parameter display's texts and copies.
#include "ControlHarness.h"

#include "gui/controls/Ambri_ParamDisplay.h"
#include "gui/controls/CTextLabel.h"
#include "gui/drawing/CFontDesc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Ambri;
using namespace ControlTest;

namespace {

TEST(ParamDisplay, ValueTextUsesTwoDecimalsWithoutConverters)
{
    // Without a converter the value is printed with two decimals, so 3 shows as 3.00. A converter
    // set later replaces that formatting on the next getValueText.
    CParamDisplay d(CRect(0, 0, 40, 12));
    char text[256];
    d.setValue(0.25f);
    d.getValueText(text);
    EXPECT_STREQ(text, "0.25");
    d.setValue(3);
    d.getValueText(text);
    EXPECT_STREQ(text, "3.00");
    d.setStringConvert([](float v, char* out) { std::strcpy(out, v > 1 ? "big" : "small"); });
    d.getValueText(text);
    EXPECT_STREQ(text, "big");
}

TEST(ParamDisplay, OnlyRealChangesMarkTheDisplay)
{
    CParamDisplay d(CRect(0, 0, 40, 12));
    // Starts clean; the test expects none of the four setters below to mark the display, since
    // each is given the value it already holds.
    d.setDirty(false);
    d.setFontColor(kWhiteCColor);
    d.setBackColor(kBlackCColor);
    d.setHoriAlign(kTextAlignCenter);
    d.setStyle(0);
    EXPECT_FALSE(d.isDirty());
    // A real colour change marks it, and so does setting the font.
    d.setFrameColor(kRedCColor);
    EXPECT_TRUE(d.isDirty());
    d.setDirty(false);
    d.setFont(kNormalFont, 10);
    EXPECT_TRUE(d.isDirty());
    // A display built with kDisplayNoDraw is not dirty after construction.
    CParamDisplay quiet(CRect(0, 0, 40, 12), nullptr, kDisplayNoDraw);
    EXPECT_FALSE(quiet.isDirty());
}

TEST(TextLabel, LongTextsGrowTheBufferAndCopiesOwnTheirs)
{
    // Capacity 255 fits up to 255 characters; 300 characters grow it to 599.
    CTextLabel label(CRect(0, 0, 40, 12), "hello");
    EXPECT_EQ(label.getCapacity(), 255);
    label.setText(std::string(255, 'a').c_str());
    EXPECT_EQ(label.getCapacity(), 255);
    label.setText(std::string(300, 'b').c_str());
    EXPECT_EQ(label.getCapacity(), 599);
    EXPECT_EQ(std::string(label.getText()), std::string(300, 'b'));
    // The copy gets its own buffer, so changing the original afterwards leaves the copy's 300
    // characters in place.
    auto* copy = static_cast<CTextLabel*>(label.newCopy());
    EXPECT_NE(copy->getText(), label.getText());
    label.setText("changed");
    EXPECT_EQ(std::string(copy->getText()), std::string(300, 'b'));
    copy->forget();
    // isTypeOf also accepts the parent class name.
    EXPECT_TRUE(label.isTypeOf("CTextLabel"));
    EXPECT_TRUE(label.isTypeOf("CParamDisplay"));
}

TEST(ParameterDisplay, RendersTheParameterAndFollowsIt)
{
    Zentil::ParameterProperty ms, other;
    setUp(ms, "T", Zentil::kUnitMilliseconds, 0, 5000, 150);
    setUp(other, "O", Zentil::kUnitMilliseconds, 0, 5000, 10);
    auto* d = new Ambri_ParamDisplay(CRect(0, 0, 60, 20));
    d->setAttachedProperty(&ms);
    char expected[256];
    // The expected text is rendered with the same call and flags, units on, so the display's first
    // text must match it.
    Zentil::renderPropertyText(&ms, expected, true, true, true);
    EXPECT_STREQ(d->getText(), expected);
    EXPECT_NE(std::string(d->getText()).find("ms"), std::string::npos);
    // Units off takes effect at the next change of the parameter.
    d->setRenderUnits(false);
    EXPECT_STREQ(d->getText(), expected);
    ms.setValue(200.0f);
    Zentil::renderPropertyText(&ms, expected, true, false, true);
    EXPECT_STREQ(d->getText(), expected);
    // An unrelated parameter does not touch the text.
    d->setVisibleProperty(&other);
    other.setValue(20.0f);
    EXPECT_STREQ(d->getText(), expected);
    d->setVisibleProperty(nullptr);
    // The copy carries the text but does not follow ms, as the unchanged text after ms moves to
    // 300 shows.
    auto* copy = static_cast<Ambri_ParamDisplay*>(d->newCopy());
    EXPECT_STREQ(copy->getText(), expected);
    d->forget();
    ms.setValue(300.0f);
    EXPECT_STREQ(copy->getText(), expected);
    copy->forget();
    // Forgetting both displays leaves no listener on ms.
    EXPECT_EQ(ms.getListenerCount(), 0);
}

TEST(ParameterDisplay, TextParameterShowsItsString)
{
    Zentil::ParameterProperty name;
    char buffer[64] = "Long Tape Stop";
    setUp(name, "N", Zentil::kUnitText, 0, 1, 0);
    // A text unit shows the string at the data pointer rather than a number.
    name.setDataPointer(buffer, sizeof buffer);
    Ambri_ParamDisplay d(CRect(0, 0, 60, 20));
    d.setAttachedProperty(&name);
    EXPECT_STREQ(d.getText(), "Long Tape Stop");
    d.setAttachedProperty(nullptr);
}

} // namespace
