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
const int kTolerance = 2;

void compareWithGolden(PanelHarness& h, const char* name)
{
    const std::string path = std::string(ORL_SOURCE_DIR) + "/tests/editor/golden/" + name + ".png";
    const int stride = h.window->stride();
    if (std::getenv("ORL_UPDATE_GOLDEN")) {
        ASSERT_TRUE(TestPng::saveBGRA(path, h.window->pixels(), 700, 500, stride));
        GTEST_SKIP() << "rewrote " << path;
    }
    std::vector<uint8_t> expected;
    unsigned w = 0, hgt = 0;
    ASSERT_TRUE(TestPng::loadBGRA(path, expected, w, hgt)) << path;
    ASSERT_EQ(700u, w);
    ASSERT_EQ(500u, hgt);
    long off = 0;
    int worst = 0;
    for (unsigned y = 0; y < hgt; ++y)
        for (unsigned x = 0; x < w * 4; ++x) {
            if (x % 4 == 3)
                continue;
            const int d = std::abs(h.window->pixels()[y * stride + x] - expected[y * w * 4 + x]);
            off += d > kTolerance;
            worst = std::max(worst, d);
        }
    EXPECT_EQ(0, off) << name << ": worst channel difference " << worst;
}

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

} // namespace
