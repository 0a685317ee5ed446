// Each panel control moves its parameter inside one closed edit gesture and follows changes made by the
// host; the stop button, the slip switches' mouse areas, the sequencer LED and the length fields' menu
// triangle.
#include "PanelHarness.h"

#include "editor/CBeatTimeTextEditWithLeftOpenContext.h"
#include "editor/CStopButton.h"
#include "editor/CVorlaneLED.h"
#include "gui/controls/Ambri_AnimKnob.h"
#include "tests/support/PrivateHome.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Ambri;
using namespace EditorTest;

namespace {

TestSupport::PrivateHome gHome;

CControl* controlAt(CFXVorlaneEditor* panel, double x, double y)
{
    for (long i = panel->getNbViews() - 1; i >= 0; --i) {
        CView* v = panel->getView(i);
        const CRect& r = v->getViewSize();
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom && v->isTypeOf("CControl"))
            return static_cast<CControl*>(v);
    }
    return nullptr;
}

struct DialCase {
    const char* name;
    int row;
    double x, y; // the dial's centre
};

const DialCase kDials[] = {
    {"Power Down Length", 1, 209.5, 374.5}, {"Power Up Length", 7, 487.5, 374.5}, {"Range", 3, 249.5, 234.5},
    {"Tape Slip", 5, 452.5, 234.5},          {"Filter Amount", 9, 175.5, 323.5},  {"Volume Modifier", 4, 526.5, 323.5},
    {"Slip Rate", 6, 415.5, 232.5},          {"Step Size", 10, 333.5, 371.5},
};

TEST(PanelControls, EachDialMovesItsParameterInOneGestureAndFollowsTheHost)
{
    PanelHarness h;
    for (const DialCase& c : kDials) {
        SCOPED_TRACE(c.name);
        Zentil::ParameterProperty* p = h.p(c.row);
        p->setValue_Normalized(0.2f);
        h.window->idle();
        h.window->editor.log.clear();
        const float before = p->getCurrentValue_normalized();
        h.window->down(c.x, c.y, 2);
        h.window->move(c.x, c.y - 30, 2);
        h.window->move(c.x, c.y - 60, 2);
        h.window->up(c.x, c.y - 60, 2);
        EXPECT_GT(p->getCurrentValue_normalized(), before + 0.1f);
        const std::vector<std::string>& log = h.window->editor.log;
        ASSERT_FALSE(log.empty());
        EXPECT_EQ("begin " + std::string(p->getID()), log.front());
        EXPECT_EQ("end " + std::string(p->getID()), log.back());
        EXPECT_TRUE(ControlTest::closedGestures(log));

        // The host moves the parameter: the dial follows at the next idle.
        CControl* dial = controlAt(h.panel, c.x, c.y);
        ASSERT_NE(nullptr, dial);
        p->setValue_Normalized(0.9f);
        h.window->idle();
        EXPECT_NEAR(0.9f, dial->getValue(), 0.001f);
    }
}

// A clicked dial takes the arrow keys as it takes the wheel: each step moves its parameter (a tenth of the
// range, a hundredth with Shift) in a closed gesture and the dial shows it; any other key, and every key once
// the dial is disabled, is left unused, for the host.
TEST(PanelControls, ArrowKeysStepAClickedDialsParameter)
{
    PanelHarness h;
    for (const DialCase& c : kDials) {
        SCOPED_TRACE(c.name);
        Zentil::ParameterProperty* p = h.p(c.row);
        p->setValue_Normalized(0.5f);
        h.window->idle();
        const float start = p->getCurrentValue_normalized();
        h.window->down(c.x, c.y, 2);
        h.window->up(c.x, c.y, 2);
        h.window->editor.log.clear();

        EXPECT_TRUE(h.window->key(kVKeyUp));
        EXPECT_NEAR(p->getCurrentValue_normalized(), start + 0.1f, 1e-5f);
        EXPECT_TRUE(h.window->key(kVKeyLeft, kKeyModShift));
        EXPECT_NEAR(p->getCurrentValue_normalized(), start + 0.09f, 1e-5f);
        const std::vector<std::string>& log = h.window->editor.log;
        EXPECT_EQ(std::count(log.begin(), log.end(), "begin " + std::string(p->getID())), 2);
        EXPECT_TRUE(ControlTest::closedGestures(log));
        h.window->idle();
        CControl* dial = controlAt(h.panel, c.x, c.y);
        ASSERT_NE(nullptr, dial);
        EXPECT_NEAR(dial->getValue(), p->getCurrentValue_normalized(), 1e-5f);

        const float before = p->getCurrentValue_normalized();
        EXPECT_FALSE(h.window->key(kVKeySpace));
        EXPECT_EQ(p->getCurrentValue_normalized(), before);

        // Disabled, the clicked dial leaves the arrows unused and its parameter alone.
        dial->setEnabled(false);
        EXPECT_FALSE(h.window->key(kVKeyUp));
        EXPECT_EQ(p->getCurrentValue_normalized(), before);
        dial->setEnabled(true);
    }
}

TEST(PanelControls, ValueFieldsShowTheirParameters)
{
    PanelHarness h;
    h.p(3)->setValue_Normalized(0.5f);
    h.window->idle();
    CControl* range = controlAt(h.panel, 240, 270);
    ASSERT_NE(nullptr, range);
    EXPECT_TRUE(range->isTypeOf("Ambri_TextEdit"));
    EXPECT_EQ(h.p(3), range->getAttachedProperty());
    EXPECT_EQ(CRect(219, 263, 279, 277), range->getViewSize());
    CControl* down = controlAt(h.panel, 260, 360);
    ASSERT_NE(nullptr, down);
    EXPECT_EQ(CRect(239, 353, 309, 367), down->getViewSize());
    EXPECT_EQ(h.p(1), down->getAttachedProperty());
}

struct SwitchCase {
    int row;
    double left, top;
};

TEST(PanelControls, SlipSwitchesToggleOnlyInsideTheirMiddle)
{
    PanelHarness h;
    for (const SwitchCase& s : {SwitchCase{15, 353, 356}, SwitchCase{16, 262, 302}, SwitchCase{17, 406, 302}}) {
        SCOPED_TRACE(s.row);
        Zentil::ParameterProperty* p = h.p(s.row);
        ASSERT_EQ(0.0f, p->getCurrentValue());
        // The 8-pixel margin does not reach the switch (a control behind it may take the press).
        h.window->editor.log.clear();
        h.window->down(s.left + 3, s.top + 3, 2);
        h.window->up(s.left + 3, s.top + 3, 2);
        EXPECT_EQ(0.0f, p->getCurrentValue());
        // The shrunk rectangle's corner, edges included.
        h.window->editor.log.clear();
        h.window->down(s.left + 8, s.top + 8, 2);
        h.window->up(s.left + 8, s.top + 8, 2);
        EXPECT_EQ(1.0f, p->getCurrentValue());
        EXPECT_TRUE(ControlTest::closedGestures(h.window->editor.log));
        EXPECT_FALSE(h.window->editor.log.empty());
        // The host switches it back; the button follows.
        p->setValue(0.0f);
        h.window->idle();
        auto* button = dynamic_cast<Ambri_ActionButton*>(controlAt(h.panel, s.left + 16, s.top + 14));
        ASSERT_NE(nullptr, button);
        EXPECT_FALSE(button->getState());
    }
}

TEST(PanelControls, StopButtonHoldsWithTheLeftButtonAndLatchesWithTheRight)
{
    PanelHarness h;
    Zentil::ParameterProperty* stop = h.p(0);
    h.window->down(348, 293, 2);
    EXPECT_EQ(1.0f, stop->getCurrentValue());
    h.window->up(348, 293, 2);
    EXPECT_EQ(0.0f, stop->getCurrentValue());
    EXPECT_TRUE(ControlTest::closedGestures(h.window->editor.log));

    h.window->down(348, 293, 8);
    h.window->up(348, 293, 8);
    EXPECT_EQ(1.0f, stop->getCurrentValue());
    h.window->down(348, 293, 8);
    h.window->up(348, 293, 8);
    EXPECT_EQ(0.0f, stop->getCurrentValue());
    EXPECT_TRUE(ControlTest::closedGestures(h.window->editor.log));

    // The host latches the stop: the button shows it.
    stop->setValue(1.0f);
    h.window->idle();
    EXPECT_TRUE(h.panel->getStopButton()->getState());
}

TEST(PanelControls, SequencerLedFollowsItsParameterFromAnyThread)
{
    PanelHarness h;
    CVorlaneLED* led = nullptr;
    for (long i = 0; i < h.panel->getNbViews(); ++i)
        if (auto* v = dynamic_cast<CVorlaneLED*>(h.panel->getView(i)))
            led = v;
    ASSERT_NE(nullptr, led);
    EXPECT_FALSE(led->isLit());
    h.p(13)->setValue(1.0f);
    EXPECT_TRUE(led->isLit());
    h.window->idle();
    const int stride = h.window->stride();
    // Added light: the LED bar under the sequencer button's label is brighter than with the LED off.
    const uint8_t* lit = h.window->pixels() + 216 * stride + 329 * 4;
    const int litRed = lit[2];
    h.p(13)->setValue(0.0f);
    EXPECT_FALSE(led->isLit());
    h.window->idle();
    EXPECT_GT(litRed, h.window->pixels()[216 * stride + 329 * 4 + 2] + 40);
}

TEST(PanelControls, LengthFieldTriangleGeometryAndHover)
{
    CBeatTimeTextEditWithLeftOpenContext field(CRect(239, 353, 309, 367), nullptr, 0, "", nullptr, false);
    EXPECT_EQ(CRect(239, 353, 299, 367), field.getTextRect());
    EXPECT_EQ(CRect(299, 355, 309, 365), field.getTriangleArea());
    EXPECT_DOUBLE_EQ(299, field.getTriangle()[0].x);
    EXPECT_DOUBLE_EQ(357, field.getTriangle()[0].y);
    EXPECT_DOUBLE_EQ(307, field.getTriangle()[1].x);
    EXPECT_DOUBLE_EQ(357, field.getTriangle()[1].y);
    EXPECT_DOUBLE_EQ(303, field.getTriangle()[2].x);
    EXPECT_NEAR(363.8, field.getTriangle()[2].y, 1e-9);

    CBeatTimeTextEditWithLeftOpenContext left(CRect(239, 353, 309, 367), nullptr, 0, "", nullptr, true);
    EXPECT_EQ(CRect(249, 353, 309, 367), left.getTextRect());
    EXPECT_EQ(CRect(239, 355, 249, 365), left.getTriangleArea());

    CPoint over(309, 365);
    field.onMouseMoved(over, 0);
    EXPECT_TRUE(field.isHover());
    CPoint away(250, 360);
    field.onMouseMoved(away, 0);
    EXPECT_FALSE(field.isHover());
    field.onMouseMoved(over, 0);
    field.onMouseExited(away, 0);
    EXPECT_FALSE(field.isHover());
}

TEST(PanelControls, ALeftPressOnTheTriangleOpensTheNoteMenu)
{
    PanelHarness h;
    CControl* field = controlAt(h.panel, 304, 360);
    ASSERT_NE(nullptr, field);
    auto* beat = dynamic_cast<CBeatTimeTextEditWithLeftOpenContext*>(field);
    ASSERT_NE(nullptr, beat);
    const size_t menusBefore = h.window->headless->menuRequests().size();
    h.window->down(304, 360, 2);
    h.window->up(304, 360, 2);
    EXPECT_EQ(menusBefore + 1, h.window->headless->menuRequests().size());
    // A left press on the text does not open it.
    h.window->down(260, 360, 2);
    h.window->up(260, 360, 2);
    EXPECT_EQ(menusBefore + 1, h.window->headless->menuRequests().size());
}

} // namespace
