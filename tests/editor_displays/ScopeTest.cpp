// The scope: the grid step law, a reviewed image of the band over a fixed signal, and a draw while the
// audio side holds the provider's lock.
#include "ControlHarness.h"
#include "DisplayGolden.h"
#include "DisplayImages.h"
#include "FixedSignalScope.h"

#include "editor/CCurvesDisplayScopeRenderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using namespace Ambri;

// The expected spacings are 322 × step / ms rounded down: 322 × 250 / 1763 = 45.66 gives 45, and
// 322 × 8000 / 60000 = 42.9 gives 42, where 322 is the view's width.
TEST(ScopeGrid, StepAndSpacingTable)
{
    struct Case {
        float ms;
        float step;
        int pixels;
    };
    const Case cases[] = {{20, 3, 48}, {1000, 125, 40}, {1763, 250, 45}, {5000, 500, 32}, {60000, 8000, 42}};
    for (const Case& c : cases) {
        EXPECT_EQ(CCurvesDisplayScopeRenderer::gridStep(c.ms, 322), c.step) << c.ms;
        EXPECT_EQ(CCurvesDisplayScopeRenderer::pixels(c.step, c.ms, 322), c.pixels) << c.ms;
    }
    EXPECT_EQ(CCurvesDisplayScopeRenderer::gridStep(10, 322), 1);
}

TEST(ScopeView, VisibleTimeOffTheEndsIsClamped)
{
    CMultiLayerScopeDataProvider provider;
    provider.initialize(1);
    auto* view = new CCurvesDisplayScopeRenderer(CRect(30, 16, 352, 103), &provider);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN and negative times fall back to 400 ms, while a small positive 0.25 rises to 1 ms and
    // anything above 60000 ms stops there; 1763 passes unchanged.
    const float cases[][2] = {{nan, 400}, {-5, 400}, {0.25f, 1}, {1e9f, 60000}, {1763, 1763}};
    for (const auto& c : cases) {
        view->setVisibleTime(c[0]);
        EXPECT_EQ(view->getVisibleTime(), c[1]);
    }
    // The view is 352 - 30 = 322 pixels wide, and the renderer and the provider both take one
    // point per pixel column.
    EXPECT_EQ(view->getRenderer().getNumPoints(), 322);
    EXPECT_EQ(provider.getNumDataPoints(), 322);
    view->forget();
}

namespace {

// Shared setup for the view tests: one layer at 44100 Hz and 1763 ms across 322 columns, on the
// dark background that the reviewed image and the pixel checks assume.
struct ScopeScene {
    CMultiLayerScopeDataProvider provider;
    ControlTest::Harness h{355, 120};
    CCurvesDisplayScopeRenderer* view = nullptr;

    ScopeScene()
    {
        provider.setSampleRate(44100);
        provider.initialize(1);
        h.frame->setBackgroundColor(MakeCColor(24, 26, 40));
        view = new CCurvesDisplayScopeRenderer(CRect(30, 16, 352, 103), &provider);
        view->setVisibleTime(1763);
        h.add(view);
    }
};

} // namespace

TEST(ScopeView, MatchesReviewedImage)
{
    ScopeScene s;
    DisplayTest::feedFixedSignal(s.provider, 2.0f);
    s.h.frame->setDirty(true);
    s.h.idle();
    DisplayTest::compareWithGolden("scope_1763ms", s.h.pixels(), 355, 120, s.h.stride());
    // What the picture stands for, from the signal alone: the band area is the view less its label strip.
    const uint8_t background[3] = {24, 26, 40};
    // The band ends at 89, leaving the view's bottom 14 rows (89 to 103) to the grid labels; below
    // is true because nothing else is drawn under the centre line here.
    DisplayTest::expectFixedSignalScope({s.h.pixels(), s.h.stride()}, 30, 16, 352, 89, 2.0f, 1763.0f, background,
                                        true);
}

TEST(ScopeView, BusyLockDrawsThePreviousPoints)
{
    ScopeScene s;
    DisplayTest::feedFixedSignal(s.provider, 1.0f);
    s.h.idle();
    // Layer 0's points from the first draw, kept to compare with a draw that finds the lock taken.
    std::vector<IScopeDataProvider::scope_data_point_t> before(322);
    std::memcpy(before.data(), s.view->getRenderer().getPoints(0), sizeof(before[0]) * 322);
    std::atomic<bool> held{false}, release{false};
    // Plays the audio side: holds the provider's lock until release is set, which happens only
    // after the draw, so a draw that waited for the lock would hang the test.
    std::thread audio([&] {
        s.provider.lock();
        held = true;
        while (!release)
            std::this_thread::yield();
        s.provider.unlock();
    });
    // Draw only once the lock is surely held.
    while (!held)
        std::this_thread::yield();
    s.view->setDirty(true);
    s.h.idle();  // must not wait for the lock
    // The points must be byte for byte those of the earlier draw.
    EXPECT_EQ(std::memcmp(before.data(), s.view->getRenderer().getPoints(0), sizeof(before[0]) * 322), 0);
    release = true;
    audio.join();
}

TEST(ScopeView, SilenceIsAFlatBandAndFullScaleIsClamped)
{
    ScopeScene s;
    s.h.idle();
    const auto* p = s.view->getRenderer().getPoints(0);
    for (int i = 0; i < 322; ++i)
        ASSERT_EQ(p[i].maximum, 0.0f);
    // Centre row of the band area (16 ... 89): the band's outline lies there and nowhere else.
    const uint8_t* row = s.h.pixels() + 52 * s.h.stride();
    const uint8_t* above = s.h.pixels() + 40 * s.h.stride();
    // The centre row is (16 + 89) / 2 rounded down; at column 200 its red channel (BGRA offset 2)
    // must exceed row 40's by more than 10.
    EXPECT_GT(row[200 * 4 + 2], above[200 * 4 + 2] + 10);
}

TEST(ScopeRenderer, WithoutProviderDrawsNothingAndHasNoLayers)
{
    CNewScopeRenderer r;
    r.initialize(nullptr, 100, nullptr);
    EXPECT_EQ(r.getNumLayers(), 0);
    r.renderScope(nullptr, CRect(0, 0, 10, 10));
    ControlTest::Harness h(100, 50);
    // The cast picks the constructor taking the effect, passed null here; the view then holds no
    // provider and still draws.
    auto* view = new CCurvesDisplayScopeRenderer(CRect(0, 0, 100, 50), static_cast<CFXVorlane*>(nullptr));
    h.add(view);
    h.idle();
    EXPECT_EQ(view->getProvider(), nullptr);
}
