// The effect panel: the display area's two views and their buttons, visibility, the system-page view,
// and what the audio thread's entry points change (only stored values until the idle tick).
#include "PanelHarness.h"

#include "editor/CCurvesDisplay.h"
#include "editor/CCurvesDisplayCurve.h"
#include "editor/CStepSequencer.h"
#include "editor/CStopButton.h"
#include "gui/controls/CActionButton.h"
#include "tests/support/PrivateHome.h"

#include <gtest/gtest.h>

using namespace Ambri;
using namespace EditorTest;

namespace {

TestSupport::PrivateHome gHome;

TEST(Panel, ANewPanelShowsTheSequencerAndTheButtonsFollowTheChoice)
{
    PanelHarness h;
    CFXVorlaneEditor* panel = h.panel;
    EXPECT_TRUE(panel->isTypeOf("CFXVorlaneEditor"));
    EXPECT_TRUE(panel->isTypeOf("CFXGenericEditor"));
    EXPECT_TRUE(panel->showsSequencer());
    EXPECT_TRUE(panel->getSequencer()->getVisibleFlag());
    EXPECT_FALSE(panel->getCurvesDisplay()->getVisibleFlag());
    EXPECT_EQ(1.0f, panel->getSequencerButton()->getValue());
    EXPECT_EQ(0.0f, panel->getCurvesButton()->getValue());

    // A click on the curves button (its own part, right of the overlap with the sequencer button).
    h.window->down(380, 210, 2);
    h.window->up(380, 210, 2);
    EXPECT_FALSE(panel->showsSequencer());
    EXPECT_FALSE(panel->getSequencer()->getVisibleFlag());
    EXPECT_TRUE(panel->getCurvesDisplay()->getVisibleFlag());
    EXPECT_EQ(0.0f, panel->getSequencerButton()->getValue());
    EXPECT_EQ(1.0f, panel->getCurvesButton()->getValue());
    // Again: the button toggles itself off, the choice turns it on again.
    h.window->down(380, 210, 2);
    h.window->up(380, 210, 2);
    EXPECT_TRUE(panel->getCurvesDisplay()->getVisibleFlag());
    EXPECT_EQ(1.0f, panel->getCurvesButton()->getValue());

    // Hiding and showing the panel (the system page) keeps the choice.
    panel->setVisible(false);
    panel->setVisible(true);
    EXPECT_TRUE(panel->getCurvesDisplay()->getVisibleFlag());
    EXPECT_FALSE(panel->getSequencer()->getVisibleFlag());

    h.window->down(320, 202, 2);
    h.window->up(320, 202, 2);
    EXPECT_TRUE(panel->showsSequencer());
}

TEST(Panel, SystemPageViewsAreNewEachTimeAndOnlyForIndexZero)
{
    PanelHarness h;
    EXPECT_EQ(1, h.panel->getNumSyspageViews());
    EXPECT_EQ(nullptr, h.panel->getSyspageView(1));
    CView* a = h.panel->getSyspageView(0);
    CView* b = h.panel->getSyspageView(0);
    ASSERT_NE(nullptr, a);
    EXPECT_NE(a, b);
    EXPECT_EQ(CRect(175, 146, 535, 246), a->getViewSize());
    a->forget();
    b->forget();
}

TEST(Panel, AudioThreadEntryPointsOnlyStoreValuesThatIdlePicksUp)
{
    PanelHarness h;
    CFXVorlaneEditor* panel = h.panel;
    Zentil::ParameterProperty* stop = h.p(0);
    h.window->idle();

    panel->notifySeqTrigger(true);
    // Nothing on the view until the idle tick.
    EXPECT_FALSE(panel->getStopButton()->getState());
    panel->onIdle();
    EXPECT_TRUE(panel->getStopButton()->getState());
    EXPECT_EQ(0.0f, stop->getCurrentValue()) << "the trigger never writes the Stop parameter";
    panel->notifySeqTrigger(false);
    panel->onIdle();
    EXPECT_FALSE(panel->getStopButton()->getState());
    EXPECT_TRUE(h.window->editor.log.empty()) << "no gesture for a trigger";

    // The step grid is redrawn only while the sequencer is shown.
    CView* grid = panel->getSequencer()->getGrid();
    h.window->idle();
    panel->updateSequencer();
    panel->onIdle();
    EXPECT_TRUE(grid->isDirty());
    h.window->idle();
    h.window->down(380, 210, 2);
    h.window->up(380, 210, 2);
    h.window->idle();
    grid->setDirty(false);
    panel->updateSequencer();
    panel->onIdle();
    EXPECT_FALSE(grid->isDirty());

    panel->setEnvelopePosition(0.25f);
    panel->updateScope();
    EXPECT_EQ(0.25f, panel->getEnvelopePosition());
    EXPECT_EQ(0.0f, panel->getCurvesDisplay()->getVolumeCurve()->getEnvelopePosition()) << "not before the idle tick";
    panel->onIdle();
    EXPECT_FALSE(panel->takeEnvelopeDirty());
    EXPECT_FALSE(panel->takeScopeDirty());
    // Every curve view has the position, the hidden ones too.
    for (CCurvesDisplayCurve* view : {panel->getCurvesDisplay()->getPitchCurve(),
                                      panel->getCurvesDisplay()->getFilterCurve(),
                                      panel->getCurvesDisplay()->getVolumeCurve()})
        EXPECT_EQ(0.25f, view->getEnvelopePosition());
}

TEST(Panel, CreateDialWithoutAParameterAddsNothingAndStepParametersGiveSteppedDials)
{
    PanelHarness h;
    const long before = h.panel->getNbViews();
    h.panel->createDial(10, 10, 10, 60, nullptr, false, false);
    EXPECT_EQ(before, h.panel->getNbViews());

    // "Sequencer Length" is a step count 0 ... 15.
    h.panel->createDial(10, 10, 10, 60, h.p(11), false, false);
    ASSERT_EQ(before + 2, h.panel->getNbViews());
    CView* dial = h.panel->getView(before);
    EXPECT_EQ(CRect(10, 10, 53, 53), dial->getViewSize());
    EXPECT_EQ(CRect(10, 60, 70, 74), h.panel->getView(before + 1)->getViewSize());
}

} // namespace
