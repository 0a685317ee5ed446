// Value fields: vertical drags with fine mode and integer steps, the reset press, the platform text field
// with typed entry per unit (refused text keeps the old value), and the beat-time field's note menu at
// two tempi.
#include "ControlHarness.h"

#include "gui/controls/Ambri_BeatTimeEdit.h"
#include "gui/controls/COptionMenu.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Ambri;
using namespace ControlTest;

namespace {

class FieldTest : public ::testing::Test {
protected:
    // Rebinds the fixture's parameter (its default equals the minimum) and adds a new field in the
    // frame's fixed rect; drag can be turned off so that only a double-click opens the text field.
    Ambri_TextEdit* addField(Zentil::ParameterUnitType unit, float minimum, float maximum, float value, bool drag = true)
    {
        setUp(param, "T", unit, minimum, maximum, value, minimum);
        field = new Ambri_TextEdit(CRect(10, 10, 90, 30), 4, nullptr, nullptr, 0, &param);
        field->setListener(&listener);
        field->setDragEnabled(drag);
        h.add(field);
        return field;
    }
    // A double-click opens the platform text field; Return commits and Escape cancels, and either
    // way the field must close and the control must drop its pointer to it.
    void type(const char* text, bool commit = true)
    {
        // ASSERT inside this void helper only returns from the helper, not from the calling test.
        ASSERT_EQ(h.down(20, 20, kButtonLeft | kDoubleClick), kMouseHandledNoTracking);
        h.up(20, 20, kButtonLeft);
        CHeadlessTextEdit* edit = h.headless->activeTextEdit();
        ASSERT_NE(edit, nullptr);
        edit->type(text);
        if (commit)
            edit->pressReturn();
        else
            edit->pressEscape();
        EXPECT_EQ(h.headless->activeTextEdit(), nullptr);
        EXPECT_EQ(field->getPlatformTextEdit(), nullptr);
    }

    Zentil::ParameterProperty param;
    RecordingListener listener;
    Harness h;
    Ambri_TextEdit* field = nullptr;
};

TEST_F(FieldTest, DragCoversTheRangeInTwoHundredPixelsOrTwoThousandFine)
{
    // Range 0..1 from 0.2: 100 px upward adds 0.5 (the whole range in 200 px), giving 0.7.
    addField(Zentil::kUnitPercentOfRange, 0, 1, 0.2f);
    h.down(20, 20, kButtonLeft);
    h.move(20, -80, kButtonLeft);
    EXPECT_NEAR(param.getCurrentValue(), 0.7f, 1e-5);
    h.up(20, -80, kButtonLeft);
    param.setValue(0.2f);
    // With Shift held the same 100 px adds only 0.05 (the whole range in 2000 px), giving 0.25.
    h.down(20, 20, kButtonLeft | kModShift);
    h.move(20, -80, kButtonLeft | kModShift);
    EXPECT_NEAR(param.getCurrentValue(), 0.25f, 1e-5);
    // Shift released in the middle: no jump, then the plain rate.
    h.move(20, -81, kButtonLeft);
    // The first pixel after Shift is let go still moves at the fine rate (0.0005); the next 10
    // plain pixels add 0.05, giving 0.3005.
    EXPECT_NEAR(param.getCurrentValue(), 0.2505f, 1e-5);
    h.move(20, -91, kButtonLeft);
    EXPECT_NEAR(param.getCurrentValue(), 0.3005f, 1e-5);
    h.up(20, -91, kButtonLeft);
    EXPECT_TRUE(closedGestures(h.editor.log));
    // Each drag is one gesture, so two drags give exactly two begins.
    EXPECT_EQ(std::count(h.editor.log.begin(), h.editor.log.end(), "begin T"), 2);
}

TEST_F(FieldTest, IntegerStepsFollowTheRange)
{
    // Steps 0..15: 100 px is half the range, 7.5 steps, and the value lands on 7; the control's
    // own value is normalised to 7/15.
    addField(Zentil::kUnitSteps, 0, 15, 0);
    h.down(20, 20, kButtonLeft);
    h.move(20, -80, kButtonLeft);
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 7.0f);
    EXPECT_FLOAT_EQ(field->getValue(), 7.0f / 15.0f);
    h.up(20, -80, kButtonLeft);
    // A range that does not start at 0 still reaches its maximum and no further.
    addField(Zentil::kUnitSteps, 5, 15, 5);
    h.down(20, 20, kButtonLeft);
    // 320 px is far past the 5..15 range, and the value stops at 15, which normalises to 1.
    h.move(20, -300, kButtonLeft);
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 15.0f);
    EXPECT_FLOAT_EQ(field->getValue(), 1.0f);
    h.up(20, -300, kButtonLeft);
}

TEST_F(FieldTest, MiddlePressResetsWithoutTheListener)
{
    // The field's default is its minimum, 0, so the middle press resets 600 to 0 inside one
    // gesture; the listener hears begin and end but no value change.
    addField(Zentil::kUnitMilliseconds, 0, 1000, 600);
    EXPECT_EQ(h.down(20, 20, kButtonMiddle), kMouseHandledNoTracking);
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 0.0f);
    EXPECT_EQ(h.editor.log, (std::vector<std::string>{"begin T", "perform T=0", "end T"}));
    EXPECT_EQ(listener.log, (std::vector<std::string>{"controlBegin", "controlEnd"}));
}

TEST_F(FieldTest, PressesThatNeitherDragNorResetOpenNoGesture)
{
    addField(Zentil::kUnitMilliseconds, 0, 1000, 600);
    // Shift with middle and the fourth button are both refused, and neither leaves a trace in
    // either log.
    EXPECT_EQ(h.down(20, 20, kButtonMiddle | kModShift), kMouseNotHandled);
    EXPECT_EQ(h.down(20, 20, kButton4), kMouseNotHandled);
    EXPECT_TRUE(h.editor.log.empty());
    EXPECT_TRUE(listener.log.empty());
}

TEST_F(FieldTest, WithoutDragOnlyADoubleClickOpensTheField)
{
    addField(Zentil::kUnitMilliseconds, 0, 1000, 600, false);
    EXPECT_EQ(h.down(20, 20, kButtonLeft), kMouseNotHandled);
    EXPECT_EQ(h.headless->activeTextEdit(), nullptr);
    EXPECT_EQ(h.down(20, 20, kButtonLeft | kDoubleClick), kMouseHandledNoTracking);
    ASSERT_NE(h.headless->activeTextEdit(), nullptr);
    EXPECT_EQ(h.frame->getFocusView(), field);
    // The platform text field opens at the control's left edge, 10.
    EXPECT_EQ(h.headless->activeTextEdit()->getRect().left, 10);
    // A press elsewhere drops the focus and with it the typed text.
    h.headless->activeTextEdit()->type("321");
    // A press at (150,120), away from the field, takes the focus away; the typed "321" is dropped
    // and 600 stays.
    h.down(150, 120, kButtonLeft);
    EXPECT_EQ(h.headless->activeTextEdit(), nullptr);
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 600.0f);
}

// One typed-entry case: the field's unit and range, the starting value, the text typed, the value
// expected afterwards and whether the listener should hear a change.
struct EntryCase {
    Zentil::ParameterUnitType unit;
    float minimum, maximum, start;
    const char* typed;
    float expected;
    bool written;
};

// Names a case by unit and typed text in test output.
void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << "unit " << c.unit << " '" << c.typed << "'";
}

// Parameterised over the fixture, so each case gets a fresh harness, parameter and field.
class TypedEntryRoundTrip : public FieldTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(TypedEntryRoundTrip, ParsesBoundedAndKeepsTheOldValueOnBadText)
{
    const EntryCase& c = GetParam();
    addField(c.unit, c.minimum, c.maximum, c.start, false);
    type(c.typed);
    EXPECT_NEAR(param.getCurrentValue(), c.expected, 1e-4) << c.typed;
    EXPECT_EQ(listener.log, c.written ? std::vector<std::string>{"value"} : std::vector<std::string>{}) << c.typed;
    EXPECT_TRUE(closedGestures(h.editor.log));
    // After the commit the field shows the parameter's text again.
    char shown[256];
    // The expected text is rendered from the parameter after the commit, so the check holds for
    // accepted and refused text alike.
    Zentil::renderPropertyText(&param, shown, true, true, true);
    EXPECT_STREQ(field->getText(), shown);
}

INSTANTIATE_TEST_SUITE_P(Units, TypedEntryRoundTrip, ::testing::Values(
    EntryCase{Zentil::kUnitMilliseconds, 0, 1000, 200, "100", 100, true},
    EntryCase{Zentil::kUnitMilliseconds, 0, 1000, 200, " 1e9", 1000, true},
    EntryCase{Zentil::kUnitMilliseconds, 0, 1000, 200, "abc", 200, false},
    EntryCase{Zentil::kUnitMilliseconds, 0, 1000, 200, "nan", 200, false},
    EntryCase{Zentil::kUnitMilliseconds, 0, 1000, 200, "", 200, false},
    EntryCase{Zentil::kUnitMilliseconds, 0, 1000, 200, "1e999", 200, true},
    EntryCase{Zentil::kUnitPercentOfRange, 0, 1, 0.3f, "50", 0.5f, true},
    EntryCase{Zentil::kUnitPercentOfRange, 0, 1, 0.3f, "%", 0.3f, false},
    EntryCase{Zentil::kUnitGainDecibels, 0, 4, 1, "-6", 0.501187f, true},
    EntryCase{Zentil::kUnitGainDecibels, 0, 4, 1, "-inf", 1, false},
    EntryCase{Zentil::kUnitPan, -1, 1, 0, "-50", -0.5f, true},
    EntryCase{Zentil::kUnitHertz, 20, 20000, 440, "880", 880, true},
    EntryCase{Zentil::kUnitHertz, 20, 20000, 440, "Hz", 440, false}));

TEST_F(FieldTest, SameTextOrEscapeWritesNothing)
{
    addField(Zentil::kUnitMilliseconds, 0, 1000, 200, false);
    const std::string shown = field->getText();
    // Committing exactly the text already shown writes nothing to the editor.
    type(shown.c_str());
    EXPECT_TRUE(h.editor.log.empty());
    // Escape discards "100" and the value stays at 200.
    type("100", false);
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 200.0f);
    EXPECT_TRUE(listener.log.empty());
    EXPECT_TRUE(closedGestures(h.editor.log));
}

TEST_F(FieldTest, TextParametersAreCutToTheMaximumLength)
{
    char name[128] = "A preset name that is rather long";
    setUp(param, "N", Zentil::kUnitText, 0, 1, 0);
    // A text parameter reads and writes the 128-byte name buffer through its data pointer.
    param.setDataPointer(name, sizeof name);
    field = new Ambri_TextEdit(CRect(10, 10, 90, 30), 0, nullptr, nullptr, 0, &param);
    field->setMaxTextLen(8);
    h.add(field);
    param.setValue(0.0f);
    // A maximum length of 8 cuts the shown name to its first 8 characters.
    EXPECT_STREQ(field->getText(), "A preset");
    field->setMaxTextLen(1000);
    // Lengths above 254 are held at 254.
    EXPECT_EQ(field->getMaxTextLen(), 254);
    type("Other");
    EXPECT_STREQ(name, "Other");
}

TEST_F(FieldTest, CopiesHaveNoOpenFieldAndListenToNothing)
{
    addField(Zentil::kUnitMilliseconds, 0, 1000, 200, false);
    h.down(20, 20, kButtonLeft | kDoubleClick);
    ASSERT_NE(field->getPlatformTextEdit(), nullptr);
    // The copy is made while the original's platform field is open, but the copy has none of its
    // own.
    auto* copy = static_cast<Ambri_TextEdit*>(field->newCopy());
    EXPECT_EQ(copy->getPlatformTextEdit(), nullptr);
    EXPECT_EQ(std::string(copy->getClassName()), "Ambri_TextEdit");
    const int listeners = param.getListenerCount();
    copy->forget();
    // Releasing the copy leaves the parameter's listener count unchanged, so the copy never
    // registered with it.
    EXPECT_EQ(param.getListenerCount(), listeners);
    // Closes the original's still-open field before the fixture is torn down.
    h.headless->activeTextEdit()->pressEscape();
}

class BeatTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Milliseconds 10..1000, starting at 100 with default 100; the listener is given to the
        // constructor.
        setUp(param, "L", Zentil::kUnitMilliseconds, 10, 1000, 100, 100);
        field = new Ambri_BeatTimeEdit(CRect(10, 10, 90, 30), &listener, 9, nullptr, &param);
        h.add(field);
    }
    // Flattens the top-level items of one recorded menu request into titles, with each separator
    // shown as "-".
    std::vector<std::string> titles(size_t request = 0) const
    {
        std::vector<std::string> out;
        for (const PlatformMenuItem& item : h.headless->menuRequests().at(request).menus.at(0).items)
            out.push_back(item.separator ? "-" : item.title);
        return out;
    }

    Zentil::ParameterProperty param;
    RecordingListener listener;
    Harness h;
    Ambri_BeatTimeEdit* field = nullptr;
};

TEST_F(BeatTimeTest, NoteMenuAtTempo120AndAChoiceInsideAGesture)
{
    h.headless->queueMenuChoice(PlatformMenuChoice{0, 14});
    EXPECT_EQ(h.down(20, 20, kButtonRight), kMouseHandledNoTracking);
    // At tempo 120 a quarter note is 500 ms, so the notes run from 1/128 (15.6 ms; 1/256 would be
    // 7.8 ms, under the 10 ms minimum) to 1/2 (1000 ms). Dotted and triplet groups follow the same
    // range test, and item 14, "1/4D", is 750 ms.
    EXPECT_EQ(titles(), (std::vector<std::string>{"1/128", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "-",
                                                   "1/256D", "1/128D", "1/64D", "1/32D", "1/16D", "1/8D", "1/4D",
                                                   "-", "1/128T", "1/64T", "1/32T", "1/16T", "1/8T", "1/4T", "1/2T"}));
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 750.0f);
    EXPECT_EQ(h.editor.log, (std::vector<std::string>{"begin L", "perform L=750", "end L"}));
    // The menu choice writes through the editor's gesture without calling the listener.
    EXPECT_TRUE(listener.log.empty());
    // The menu does not keep the frame's focus.
    EXPECT_EQ(h.frame->getFocusView(), field);
}

TEST_F(BeatTimeTest, AtTempo90TheTripletGroupShifts)
{
    h.editor.tempo = 90;
    // At tempo 90, 1/256 is 4 × 60000 / 90 / 256 ≈ 10.4167 ms, just inside the range, so it
    // becomes the first item.
    h.headless->queueMenuChoice(PlatformMenuChoice{0, 0});
    h.down(20, 20, kButtonRight);
    const auto t = titles();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front(), "1/256");
    EXPECT_NEAR(param.getCurrentValue(), 10.416667f, 1e-4);
    EXPECT_EQ(std::count(t.begin(), t.end(), "-"), 2);
    // "1/1T" is 1777.8 ms at 90, beyond the range; "1/2T" at 888.9 ms is the last triplet.
    EXPECT_EQ(t.back(), "1/2T");
}

TEST_F(BeatTimeTest, DismissingOrOtherWordsChangeNothing)
{
    // With no queued choice the menu is dismissed and the press is reported as not handled, and
    // the focus is not left on the note menu.
    EXPECT_EQ(h.down(20, 20, kButtonRight), kMouseNotHandled);
    EXPECT_FLOAT_EQ(param.getCurrentValue(), 100.0f);
    EXPECT_TRUE(h.editor.log.empty());
    EXPECT_NE(h.frame->getFocusView(), field->getNoteMenu());
    const size_t before = h.headless->menuRequests().size();
    // Right with Shift, or right and left together, opens no menu at all.
    EXPECT_EQ(h.down(20, 20, kButtonRight | kModShift), kMouseNotHandled);
    EXPECT_EQ(h.down(20, 20, kButtonRight | kButtonLeft), kMouseNotHandled);
    EXPECT_EQ(h.headless->menuRequests().size(), before);
}

TEST_F(BeatTimeTest, RangeWithoutNoteValuesShowsTwoSeparators)
{
    // No note, dotted or triplet value falls within 1..2 ms, so only the two group separators
    // remain.
    param.setMin(1);
    param.setMax(2);
    h.down(20, 20, kButtonRight);
    EXPECT_EQ(titles(), (std::vector<std::string>{"-", "-"}));
}

} // namespace
