// The step sequencer container over a real effect: where its children sit, the On and Reset buttons, the
// length slider's whole steps, and the grid following the resolution menu's message.
#include "ControlHarness.h"

#include "editor/CStepSequencer.h"
#include "editor/CStepSequencerButton.h"
#include "editor/CStepSequencerDropdown.h"
#include "editor/CStepSequencerSlider.h"
#include "effect/VorlaneParams.h"
#include "framework/params/ParameterProperty.h"

#include <gtest/gtest.h>

using namespace Ambri;

namespace {

constexpr long kLeft = 2;

class Sequencer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The panel's display area at (170, 93), 355 x 101; the harness window holds just that.
        seq = new CStepSequencer(CRect(0, 0, 355, 101), &effect, h.frame);
        h.add(seq);
        h.idle();
    }
    Zentil::ParameterProperty* param(int row) { return effect.getParameterProperty(row); }

    CFXVorlane effect;
    ControlTest::Harness h{360, 110};
    CStepSequencer* seq = nullptr;
};

} // namespace

TEST_F(Sequencer, ChildrenSitWhereThePanelExpects)
{
    EXPECT_EQ(seq->getGrid()->getViewSize(), CRect(53, 3, 355, 89));
    EXPECT_EQ(seq->getLengthSlider()->getViewSize(), CRect(4, 4, 49, 31));
    EXPECT_EQ(seq->getOffsetSlider()->getViewSize(), CRect(4, 37, 49, 64));
    EXPECT_EQ(seq->getResolutionMenu()->getViewSize(), CRect(4, 70, 49, 97));
    EXPECT_EQ(seq->getOnButton()->getViewSize(), CRect(315, 86, 351, 99));
    EXPECT_EQ(seq->getGrid()->getCellRect(0), CRect(55, 5, 71, 21));
    EXPECT_EQ(seq->getResolutionMenu()->getNbEntries(), 5);
}

TEST_F(Sequencer, OnTogglesItsParameterAndResetClearsOnlyThePattern)
{
    h.down(330, 92, kLeft);
    h.up(330, 92, 0);
    EXPECT_EQ(param(kVorSeqOnOff)->getCurrentValue(), 1.0f);
    EXPECT_TRUE(seq->getOnButton()->isLit());
    h.down(330, 92, kLeft);
    h.up(330, 92, 0);
    EXPECT_EQ(param(kVorSeqOnOff)->getCurrentValue(), 0.0f);

    for (auto& step : effect.getSequencer().pattern)
        step.store(1);
    const float length = param(kVorSeqLength)->getCurrentValue();
    h.down(70, 92, kLeft);
    h.up(70, 92, 0);
    for (auto& step : effect.getSequencer().pattern)
        ASSERT_EQ(step.load(), 0);
    EXPECT_EQ(param(kVorSeqLength)->getCurrentValue(), length);
}

TEST_F(Sequencer, LengthSliderMovesInWholeStepsAndMiddleClickResets)
{
    Zentil::ParameterProperty* length = param(kVorSeqLength);
    length->setValue(length->getMin());
    const float start = length->getCurrentValue();
    h.down(20, 10, kLeft);
    h.move(20 + 160, 10, kLeft);
    h.up(20 + 160, 10, 0);
    const float moved = length->getCurrentValue();
    EXPECT_GT(moved, start);
    EXPECT_EQ(moved, float(int(moved)));  // a whole number of steps
    h.down(20, 10, 4);
    EXPECT_EQ(length->getCurrentValue(), length->getDefaultValue());
}

TEST_F(Sequencer, ResolutionMessageReachesTheGrid)
{
    // As the menu does: the parameter first, then the message (the grid lays out what the parameters say).
    param(kVorSeqResolution)->setValue(3.0f);
    h.idle();
    ASSERT_FALSE(seq->getGrid()->isDirty());
    seq->valueChanged(seq->getResolutionMenu());
    EXPECT_TRUE(seq->getGrid()->isDirty());
    h.idle();
    EXPECT_EQ(seq->getGrid()->getCellRect(1), CRect(79, 5, 95, 21));
}

namespace {

struct StateEdits : CInsertFX::StateObserver {
    void effectParametersReloaded() override { ++reloads; }
    void effectStateEdited() override { ++edits; }
    int reloads = 0;
    int edits = 0;
};

} // namespace

// Every edit the user makes here changes the saved state without a host gesture: the effect hears of each
// (a cell, Reset, On, the length), and of the published values the settings changed (On, the length; the
// pattern is no parameter); showing the sequencer or a value set from outside is no edit.
TEST_F(Sequencer, UserEditsAndOnlyThoseTellTheEffectItsStateChanged)
{
    StateEdits seen;
    effect.setStateObserver(&seen);
    seq->setVisible(false);
    seq->setVisible(true);
    param(kVorSeqLength)->setValue(3.0f);
    param(kVorSeqOnOff)->setValue(1.0f);
    EXPECT_EQ(seen.edits, 0);
    EXPECT_EQ(seen.reloads, 0);

    const struct {
        const char* what;
        double x, y, dragTo;
        bool setsParameter;
    } edits[] = {{"cell", 63, 13, 63, false}, {"Reset", 70, 92, 70, false}, {"On", 330, 92, 330, true},
                 {"length", 20, 10, 20 + 160, true}};
    for (const auto& edit : edits) {
        const int editsBefore = seen.edits;
        const int reloadsBefore = seen.reloads;
        h.down(edit.x, edit.y, kLeft);
        if (edit.dragTo != edit.x)
            h.move(edit.dragTo, edit.y, kLeft);
        h.up(edit.dragTo, edit.y, 0);
        EXPECT_GT(seen.edits, editsBefore) << edit.what;
        EXPECT_EQ(seen.reloads > reloadsBefore, edit.setsParameter) << edit.what;
    }
    effect.setStateObserver(nullptr);
}
