// CONCURRENCY: the plug-in runs on an audio thread with its editor object and effect panel open (the
// editor object stores the meter values, the effect the current step and the scope points) while the
// user-interface thread feeds the meter views from the editor object at idle, draws the step grid,
// scope and curve view over the effect's own record and provider, edits the pattern, and finally closes
// the window with the audio still running. A curves display is fed from another thread the same way
// while the window draws it, switches its curves and zooms.
#include "ControlHarness.h"
#include "tests/shell/ShellTestSupport.h"

#include "editor/CCurvesDisplay.h"
#include "editor/CCurvesDisplayCurve.h"
#include "editor/CCurvesDisplayScopeRenderer.h"
#include "editor/CFXEditorWrapper.h"
#include "editor/CFXVorlaneEditor.h"
#include "editor/CLEDVUMeter.h"
#include "editor/CLimiterGainReductionVU.h"
#include "editor/CStepSequencerMatrix.h"
#include "effect/CFXVorlane.h"
#include "effect/VorlaneParams.h"
#include "framework/ZentilPluginList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace Ambri;

namespace {
ShellTest::PrivateHome gHome;
}

TEST(DisplayConcurrency, AudioFeedsWhileTheWindowDrawsAndCloses)
{
    auto shell = std::unique_ptr<CDiruvudev_ZentilPlugin>(
        static_cast<CDiruvudev_ZentilPlugin*>(createZentilInstance(nullptr, 0)));
    auto* effect = dynamic_cast<CFXVorlane*>(shell->getEffect());
    ASSERT_NE(effect, nullptr);
    auto* wrapper = static_cast<CFXEditorWrapper*>(shell->getEditorWrapper());
    auto* panel = dynamic_cast<CFXVorlaneEditor*>(shell->getInsertFXEditor());
    ASSERT_NE(wrapper, nullptr);
    ASSERT_NE(panel, nullptr);
    ShellTest::Driver host(*shell, 44100.0f, 256);
    CFXVorlane::SEQUENCER_INFO& seq = effect->getSequencer();
    ShellTest::set(*shell, "SeqOnOff", 1.0f);

    auto harness = std::make_unique<ControlTest::Harness>(360, 260);
    auto* in = new CLEDVUMeter(CRect(0, 100, 55, 247), 2, 5, 5, 2, nullptr, nullptr);
    in->setRange(48);
    auto* gr = new CLimiterGainReductionVU(CRect(60, 100, 70, 146), 1, 1, 11, 10, nullptr, nullptr);
    gr->setRange(24);
    gr->setHeadroom(0);
    auto* grid = new CStepSequencerMatrix(CRect(53, 3, 355, 89), &seq);
    auto* scope = new CCurvesDisplayScopeRenderer(CRect(80, 110, 350, 190), effect);
    auto* curveView = new CCurvesDisplayCurve(CRect(80, 190, 350, 258), effect,
                                              effect->getParameterProperty(kVorPowerDownCurve),
                                              effect->getParameterProperty(kVorRange));
    for (CView* v : std::vector<CView*>{in, gr, grid, scope, curveView})
        harness->add(v);
    wrapper->setOpen(true);
    panel->setOpen(true);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> l(256), r(256), ol(256), orr(256);
        int n = 0;
        while (!stop.load()) {
            for (int i = 0; i < 256; ++i)
                l[size_t(i)] = r[size_t(i)] = std::sin(float(n * 256 + i) * 0.05f) * float(n % 7) / 6.0f;
            host.block(l.data(), r.data(), ol.data(), orr.data(), 256);
            blocks.store(++n);
        }
    });

    while (blocks.load() < 10)
        std::this_thread::yield();
    // The window's idle: picks up what the audio side stored and feeds the views.
    int fed = 0;
    for (int frame = 0; frame < 60; ++frame) {
        if (wrapper->takeMetersDirty()) {
            ++fed;
            float levels[2] = {wrapper->getInputLevel(0), wrapper->getInputLevel(1)};
            in->setVUValue(levels, 2);
            float gain = wrapper->getLimiterGain();
            gr->setVUValue(&gain, 1);
        }
        if (panel->takeSequencerDirty())
            grid->setDirty(true);
        if (panel->takeScopeDirty())
            scope->setDirty(true);
        if (panel->takeEnvelopeDirty())
            curveView->setEnvelopePosition(panel->getEnvelopePosition());
        if (frame % 10 == 5) {
            const CRect& cell = grid->getCellRect(frame / 10);
            harness->down(cell.left + 8, cell.top + 8, 2);
            harness->up(cell.left + 8, cell.top + 8, 0);
        }
        harness->idle();
    }
    // Close the window while the audio runs on: the panel's flag first, then the views go.
    panel->setOpen(false);
    wrapper->setOpen(false);
    harness.reset();
    const int atClose = blocks.load();
    while (blocks.load() < atClose + 20)
        std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_GT(blocks.load(), atClose);
    EXPECT_GT(fed, 0);
}

TEST(DisplayConcurrency, CurvesDisplayFedWhileItDrawsAndChanges)
{
    CFXVorlane effect;
    CMultiLayerScopeDataProvider& provider = effect.getScopeDataProvider();
    provider.setSampleRate(44100);
    ControlTest::Harness h(360, 110);
    auto* display = new CCurvesDisplay(CRect(0, 0, 355, 101), &effect, h.frame);
    h.add(display);
    h.idle();

    std::atomic<bool> stop{false};
    std::atomic<int> feeds{0};
    std::thread feeder([&] {
        std::vector<float> l(256), r(256);
        CMultiLayerScopeDataProvider::channel_info_t info{2, 0, l.data(), r.data()};
        CMultiLayerScopeDataProvider::channel_info_t* layers[1] = {&info};
        int n = 0;
        while (!stop.load()) {
            for (int i = 0; i < 256; ++i)
                l[size_t(i)] = r[size_t(i)] = std::sin(float(n * 256 + i) * 0.05f);
            provider.update(layers, 1, 256);
            display->setEnvelopePosition(float(n % 100) / 100.0f);
            display->updateScope();
            feeds.store(++n);
        }
    });
    while (feeds.load() < 10)
        std::this_thread::yield();
    const double selectors[3] = {50, 104, 155};
    for (int frame = 0; frame < 60; ++frame) {
        if (frame % 10 == 3) {
            h.down(selectors[frame / 10 % 3], 7, 2);
            h.up(selectors[frame / 10 % 3], 7, 0);
        }
        if (frame % 10 == 6)
            display->getZoom().setValue(float(frame) / 60.0f);
        if (frame % 20 == 9)
            display->setVisible(frame % 40 != 9);
        h.idle();
    }
    stop = true;
    feeder.join();
    EXPECT_GT(feeds.load(), 10);
    ASSERT_TRUE(h.frame->removeView(display));
}
