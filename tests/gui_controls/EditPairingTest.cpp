// Every control closes every gesture it opens: one row per control and gesture, run on the headless
// frame, checked on what reached the editor and what the control listener heard.
#include "ControlHarness.h"

#include "gui/controls/Ambri_ActionButton.h"
#include "gui/controls/Ambri_AnimKnob.h"
#include "gui/controls/Ambri_BeatTimeEdit.h"
#include "gui/controls/Ambri_ParamDisplay.h"
#include "gui/controls/CKnob.h"
#include "gui/controls/COptionMenu.h"
#include "gui/controls/CTextLabel.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Ambri;
using namespace ControlTest;

namespace {

// One table row. make builds the control, script drives the headless frame, and gestures is how
// many times "begin P" must reach the editor.
struct Row {
    const char* name;
    // Builds the control at (10, 10, 90, 50) on the parameter P and the listener.
    std::function<CControl*(Zentil::ParameterProperty&, CControlListener*)> make;
    std::function<void(Harness&, CControl*)> script;
    size_t gestures; // closed pairs expected at the editor
};

// Frame count, height and bitmap are left empty; the dial only has to take drags, resets and wheel
// steps.
CControl* dial(Zentil::ParameterProperty& p, CControlListener* l)
{
    return new Ambri_AnimKnob(CRect(10, 10, 90, 50), l, 0, 0, 0, nullptr, CPoint(), &p);
}

CControl* field(Zentil::ParameterProperty& p, CControlListener* l)
{
    // Dragging is enabled so a vertical drag changes the field's value.
    auto* f = new Ambri_TextEdit(CRect(10, 10, 90, 50), 0, nullptr, nullptr, 0, &p);
    f->setDragEnabled(true);
    f->setListener(l);
    return f;
}

CControl* menu(Zentil::ParameterProperty& p, CControlListener* l)
{
    const char* titles[] = {"a", "b", "c"};
    auto* m = new COptionMenu(CRect(10, 10, 90, 50), &p, titles, 3);
    m->setListener(l);
    return m;
}

// The listener is not passed on; the button is bound only to the parameter.
CControl* button(Zentil::ParameterProperty& p, CControlListener*)
{
    return new Ambri_ActionButton(CRect(10, 10, 90, 50), &p, nullptr, 0, false, 1);
}

// Presses at the control's centre (50, 30) and drags 20 pixels up before releasing.
void drag(Harness& h, long buttons)
{
    h.down(50, 30, buttons);
    h.move(50, 10, buttons);
    h.up(50, 10, buttons);
}

// A double-click opens the headless text editor; if none opens, nothing is typed. Return commits
// the text and Escape drops it, and the rows below expect one gesture either way.
void typeInto(Harness& h, const char* text, bool commit)
{
    h.down(50, 30, kButtonLeft | kDoubleClick);
    h.up(50, 30, kButtonLeft);
    if (CHeadlessTextEdit* edit = h.headless->activeTextEdit()) {
        edit->type(text);
        commit ? edit->pressReturn() : edit->pressEscape();
    }
}

// Counts follow the scripts. Each wheel step is its own gesture, so DialWheelBurst gives 5, and
// KnobDrag's drag, wheel step and arrow key give 3. A menu with no queued choice, or a display,
// gives 0.
const Row kRows[] = {
    {"DialDrag", dial, [](Harness& h, CControl*) { drag(h, kButtonLeft); }, 1},
    {"DialFineDrag", dial, [](Harness& h, CControl*) { drag(h, kButtonRight); }, 1},
    {"DialReset", dial, [](Harness& h, CControl*) { h.down(50, 30, kButtonMiddle); h.up(50, 30, kButtonMiddle); }, 1},
    {"DialWheelBurst", dial, [](Harness& h, CControl*) { for (int i = 0; i < 5; ++i) h.wheel(50, 30, 1); }, 5},
    {"DialSecondButtonInDrag", dial,
     [](Harness& h, CControl*) {
         h.down(50, 30, kButtonLeft);
         h.down(50, 30, kButtonLeft | kButtonRight);
         h.move(50, 20, kButtonLeft | kButtonRight);
         h.up(50, 20, kButtonLeft);
     },
     1}, // the frame ends the first drag at the second press; it moved nothing, so only the second is sent
    {"DialRemovedInDrag", dial,
     [](Harness& h, CControl* c) {
         h.down(50, 30, kButtonLeft);
         h.move(50, 20, kButtonLeft);
         h.frame->removeView(c);
     },
     1},
    {"KnobDrag",
     [](Zentil::ParameterProperty& p, CControlListener* l) -> CControl* {
         auto* k = new CKnob(CRect(10, 10, 50, 50), l, 0, nullptr);
         k->setAttachedProperty(&p);
         return k;
     },
     [](Harness& h, CControl*) {
         drag(h, kButtonLeft);
         h.wheel(30, 30, 1);
         // The knob is the only view added, so view 0 is the knob that needs focus for the key.
         h.frame->setFocusView(h.frame->getView(0));
         h.key(kVKeyUp);
     },
     3},
    {"ButtonToggle", button, [](Harness& h, CControl*) { h.down(20, 20, kButtonLeft); h.up(20, 20, kButtonLeft); }, 1},
    {"ButtonMomentary",
     [](Zentil::ParameterProperty& p, CControlListener* l) -> CControl* {
         // The same button with action style 0; its release lands far outside the control, at
         // (150, 120).
         auto* b = static_cast<Ambri_ActionButton*>(button(p, l));
         b->setKnobActionStyle(0);
         return b;
     },
     [](Harness& h, CControl*) { h.down(20, 20, kButtonLeft); h.up(150, 120, kButtonLeft); }, 1},
    {"ButtonRemovedWhilePressed", button,
     [](Harness& h, CControl* c) { h.down(20, 20, kButtonLeft); h.frame->removeView(c); }, 1},
    {"MenuChoice", menu,
     [](Harness& h, CControl*) { h.headless->queueMenuChoice(PlatformMenuChoice{0, 2}); h.down(20, 20, kButtonLeft); },
     1},
    {"MenuDismissed", menu, [](Harness& h, CControl*) { h.down(20, 20, kButtonLeft); }, 0},
    {"FieldDrag", field, [](Harness& h, CControl*) { drag(h, kButtonLeft); }, 1},
    {"FieldReset", field, [](Harness& h, CControl*) { h.down(50, 30, kButtonMiddle); h.up(50, 30, kButtonMiddle); }, 1},
    {"FieldTyped", field, [](Harness& h, CControl*) { typeInto(h, "0.75", true); }, 1},
    {"FieldRefusedText", field, [](Harness& h, CControl*) { typeInto(h, "no value", true); }, 1},
    {"FieldEscape", field, [](Harness& h, CControl*) { typeInto(h, "0.75", false); }, 1},
    {"FieldRemovedWhileTyping", field,
     [](Harness& h, CControl* c) {
         // Opens the editor and types without committing, then removes the field while its text is
         // still open.
         h.down(50, 30, kButtonLeft | kDoubleClick);
         h.headless->activeTextEdit()->type("0.3");
         h.frame->removeView(c);
     },
     1},
    {"BeatTimeChoice",
     [](Zentil::ParameterProperty& p, CControlListener* l) -> CControl* {
         // A 10 to 1000 range gives the beat-time menu its choices; choice {0, 3} is queued before
         // the right-button press opens the menu.
         p.setMin(10);
         p.setMax(1000);
         return new Ambri_BeatTimeEdit(CRect(10, 10, 90, 50), l, 0, nullptr, &p);
     },
     [](Harness& h, CControl*) { h.headless->queueMenuChoice(PlatformMenuChoice{0, 3}); h.down(20, 20, kButtonRight); },
     1},
    {"TextEditFocus",
     [](Zentil::ParameterProperty& p, CControlListener* l) -> CControl* {
         // Pressed inside, then outside at (150, 120); the row expects one closed gesture.
         auto* t = new CTextEdit(CRect(10, 10, 90, 50), l, 0, "text");
         t->setAttachedProperty(&p);
         return t;
     },
     [](Harness& h, CControl*) { h.down(20, 20, kButtonLeft); h.down(150, 120, kButtonLeft); }, 1},
    {"LabelAndDisplayNeverEdit",
     [](Zentil::ParameterProperty& p, CControlListener*) -> CControl* {
         auto* d = new Ambri_ParamDisplay(CRect(10, 10, 90, 50));
         d->setAttachedProperty(&p);
         return d;
     },
     [](Harness& h, CControl*) { drag(h, kButtonLeft); h.wheel(50, 30, 1); }, 0},
};

// Lets GoogleTest print a row by its name.
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

class EditPairing : public ::testing::TestWithParam<Row> {};

TEST_P(EditPairing, EveryGestureIsClosed)
{
    const Row& row = GetParam();
    Zentil::ParameterProperty p;
    // Range 0 to 1, value 0.5 and default 0.25, the same for every row.
    setUp(p, "P", Zentil::kUnitPercentOfRange, 0, 1, 0.5f, 0.25f);
    RecordingListener listener;
    {
        // The harness lives in an inner scope so the frame and its views are gone before the
        // listener and parameter they point at.
        Harness h;
        CControl* control = row.make(p, &listener);
        // An extra reference keeps the control alive through rows that remove it from the frame;
        // forget below gives it back.
        control->remember();
        h.add(control);
        row.script(h, control);
        // Every begin in the editor log must have a matching end.
        EXPECT_TRUE(closedGestures(h.editor.log)) << row.name;
        EXPECT_EQ(static_cast<size_t>(std::count(h.editor.log.begin(), h.editor.log.end(), "begin P")), row.gestures)
            << row.name;
        // The listener must hear as many controlBegin calls as controlEnd calls.
        const auto begins = std::count(listener.log.begin(), listener.log.end(), "controlBegin");
        EXPECT_EQ(begins, std::count(listener.log.begin(), listener.log.end(), "controlEnd")) << row.name;
        control->forget();
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, EditPairing, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
