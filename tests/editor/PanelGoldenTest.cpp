// Reviewed pictures of the panel over the window background: at the default values and at a preset with
// every control moved. ORL_UPDATE_GOLDEN=1 rewrites them (review before committing).
#include "PanelHarness.h"
#include "PngFiles.h"

#include "tests/support/PrivateHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace EditorTest;

namespace {

TestSupport::PrivateHome gHome;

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
}
