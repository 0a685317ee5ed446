// CONCURRENCY: an audio thread feeds the meter hand-over, the sequencer's current step and the scope
// provider while the user-interface thread draws the displays and finally closes the editor; the audio
// side goes on after the close, touching only what the effect and the editor object own.
#include "ControlHarness.h"

#include "editor/CCurvesDisplayCurve.h"
#include "editor/CCurvesDisplayScopeRenderer.h"
#include "editor/CLEDVUMeter.h"
#include "editor/CLimiterGainReductionVU.h"
#include "editor/CMeterHandOver.h"
#include "editor/CStepSequencerMatrix.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace Ambri;

TEST(DisplayConcurrency, AudioFeedsWhileTheWindowDrawsAndCloses)
{
    // What outlives every window: the effect's record and provider, the editor object's hand-over.
    CFXVorlane::SEQUENCER_INFO seq;
    CMultiLayerScopeDataProvider provider;
    provider.setSampleRate(44100);
    provider.initialize(1);
    CMeterHandOver handOver;
    std::atomic<float> envelope{0.0f};
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    Zentil::ParameterProperty curve, amount;
    ControlTest::setUp(curve, "C", Zentil::kUnitPercent, -1, 1, 0.3f);
    ControlTest::setUp(amount, "A", Zentil::kUnitPercent, 0, 1, 1);

    auto harness = std::make_unique<ControlTest::Harness>(360, 260);
    auto* in = new CLEDVUMeter(CRect(0, 100, 55, 247), 2, 5, 5, 2, nullptr, nullptr);
    in->setRange(48);
    auto* gr = new CLimiterGainReductionVU(CRect(60, 100, 70, 146), 1, 1, 11, 10, nullptr, nullptr);
    gr->setRange(24);
    gr->setHeadroom(0);
    auto* grid = new CStepSequencerMatrix(CRect(53, 3, 355, 89), &seq);
    auto* scope = new CCurvesDisplayScopeRenderer(CRect(80, 110, 350, 190), &provider);
    auto* curveView = new CCurvesDisplayCurve(CRect(80, 190, 350, 258), nullptr, &curve, &amount);
    for (CView* v : std::vector<CView*>{in, gr, grid, scope, curveView})
        harness->add(v);

    std::thread audio([&] {
        std::vector<float> l(256), r(256);
        CMultiLayerScopeDataProvider::channel_info_t info{2, 0, l.data(), r.data()};
        CMultiLayerScopeDataProvider::channel_info_t* layers[1] = {&info};
        int n = 0;
        while (!stop.load()) {
            for (int i = 0; i < 256; ++i)
                l[size_t(i)] = r[size_t(i)] = std::sin(float(n * 256 + i) * 0.05f) * float(n % 7) / 6.0f;
            const float peaks[2] = {float(n % 11) / 10.0f, float(n % 5) / 4.0f};
            handOver.post(peaks, peaks, 1.0f - float(n % 9) / 10.0f);
            seq.currentStep.store(n % 64);
            envelope.store(float(n % 100) / 100.0f);
            provider.update(layers, 1, 256);
            ++n;
            blocks.store(n);
        }
    });

    // The editor's idle: takes what the audio thread handed over and feeds the views.
    for (int frame = 0; frame < 60; ++frame) {
        CMeterHandOver::Values v;
        if (handOver.take(v)) {
            in->setVUValue(v.input, 2);
            gr->setVUValue(&v.gain, 1);
        }
        grid->setDirty(true);
        scope->setDirty(true);
        curveView->setEnvelopePosition(envelope.load());
        if (frame % 10 == 0) {
            harness->down(60, 10, 2);
            harness->up(60, 10, 0);
        }
        harness->idle();
    }
    // Close while audio still runs, then let the audio side run on a little.
    harness.reset();
    const int atClose = blocks.load();
    while (blocks.load() < atClose + 20)
        std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_GT(blocks.load(), atClose);
}
