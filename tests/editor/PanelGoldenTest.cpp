// Reviewed pictures of the panel over the window background: at the default values and at a preset with
// every control moved. ORL_UPDATE_GOLDEN=1 rewrites them (review before committing).
#include "PanelHarness.h"
#include "PngFiles.h"

#include "editor/CStopButton.h"
#include "gui/controls/CActionButton.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/PrivateHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace EditorTest;

namespace {

TestSupport::PrivateHome gHome;

// Amber pixels of a view: a lit button shows its rim and label in amber.
int litPixels(PanelHarness& h, const Ambri::CView* view)
{
    const Ambri::CRect r = view->getViewSize();
    return TestSupport::countPixels({h.window->pixels(), h.window->stride()}, int(r.left), int(r.top), int(r.right),
                                    int(r.bottom), TestSupport::isAmber);
}

// The red of the stop button's face above its label, lit (the tape held stopped) or dark.
int stopRed(PanelHarness& h)
{
    const Ambri::CRect r = h.panel->getStopButton()->getViewSize();
    const int x = int((r.left + r.right) / 2), y = int(r.top + 0.3 * r.height());
    return h.window->pixels()[y * h.window->stride() + x * 4 + 2];
}

void compareWithGolden(PanelHarness& h, const char* name)
{
    const std::string path = std::string(ORL_SOURCE_DIR) + "/tests/editor/golden/" + name + ".png";
    const TestPng::GoldenResult result = TestPng::matchGolden(path, h.window->pixels(), 700, 500, h.window->stride());
    if (result.rewritten)
        GTEST_SKIP() << "rewrote " << path;
    EXPECT_EQ("", result.failure);
}

} // namespace

TEST(PanelGolden, DefaultValues)
{
    PanelHarness h;
    h.settle();
    compareWithGolden(h, "panel_default");
    // What the picture stands for: the sequencer chosen, the tape running.
    EXPECT_GT(litPixels(h, h.panel->getSequencerButton()), 100);
    EXPECT_EQ(litPixels(h, h.panel->getCurvesButton()), 0);
    EXPECT_LT(stopRed(h), 100);
}

TEST(PanelGolden, NonDefaultPreset)
{
    PanelHarness h;
    const struct {
        int row;
        float normalized;
    } preset[] = {{1, 0.45f}, {7, 0.3f}, {3, 0.6f}, {5, 0.8f}, {9, 0.35f}, {4, 0.7f}, {6, 0.9f},
                  {10, 0.25f}, {15, 1.0f}, {16, 1.0f}, {13, 1.0f}};
    for (const auto& v : preset)
        h.p(v.row)->setValue_Normalized(v.normalized);
    // The curves display in the display area, and a sequencer step holding the tape stopped.
    h.window->down(380, 210, 2);
    h.window->up(380, 210, 2);
    h.panel->notifySeqTrigger(true);
    h.panel->onIdle();
    h.settle();
    compareWithGolden(h, "panel_preset");
    // The curves display chosen (the sequencer button keeps only its small on-light), the tape stopped.
    EXPECT_GT(litPixels(h, h.panel->getCurvesButton()), 100);
    EXPECT_LT(litPixels(h, h.panel->getSequencerButton()), 40);
    EXPECT_GT(stopRed(h), 200);
}
