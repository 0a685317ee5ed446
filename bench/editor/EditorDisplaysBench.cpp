// An open 700 x 500 editor window on the headless frame with the meters, the step grid, a curve view
// and the scope: one idle tick with every display animating (what 30 frames per second cost), the same
// with the whole window redrawn, and the idle tick with nothing to draw; and one animating tick of the
// curves display on its own.
#include "DisplayImages.h"
#include "Scenes.h"

#include "editor/CCurvesDisplay.h"
#include "editor/CCurvesDisplayCurve.h"
#include "editor/CCurvesDisplayScopeRenderer.h"
#include "editor/CLEDVUMeter.h"
#include "editor/CLimiterGainReductionVU.h"
#include "editor/CStepSequencerMatrix.h"
#include "effect/CFXVorlane.h"
#include "framework/params/ParameterProperty.h"
#include "gui/controls/Ambri_AnimKnob.h"
#include "gui/drawing/CBitmap.h"
#include "gui/headless/CFrameHeadless.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CFrame.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Ambri;

namespace {

// One idle tick; the headless sink keeps every presented image, so it is emptied each time.
void idleTick(CAmbriselEditor& editor)
{
    editor.idle();
    if (auto* headless = dynamic_cast<CFrameHeadless*>(editor.getFrame()->getOSFrame()))
        headless->presentSink().clear();
}

struct Window {
    Scenes::MemoryResources resources;
    CAmbriselEditor editor{nullptr};
    CFXVorlane::SEQUENCER_INFO seq;
    CMultiLayerScopeDataProvider provider;
    Zentil::ParameterProperty curve, amount;
    CLEDVUMeter* in = nullptr;
    CLEDVUMeter* out = nullptr;
    CLimiterGainReductionVU* gr = nullptr;
    CStepSequencerMatrix* grid = nullptr;
    CCurvesDisplayScopeRenderer* scope = nullptr;
    CCurvesDisplayCurve* curveView = nullptr;
    std::vector<float> left = std::vector<float>(1470), right = std::vector<float>(1470);
    int tick = 0;

    Window()
    {
        resources.add("VU_Left.png", DisplayTest::ledColumnPng(20, 147, 5, 40, 220, 60));
        resources.add("VU_Right.png", DisplayTest::ledColumnPng(20, 147, 5, 40, 60, 220));
        resources.add("VU_Limiter_GR.png", DisplayTest::ledColumnPng(10, 46, 1, 230, 60, 40));
        curve.setMin(-1);
        curve.setMax(1);
        curve.setValue(-0.3f);
        amount.setValue(0.8f);
        provider.setSampleRate(44100);
        provider.initialize(1);
        editor.setSize(700, 500);
        editor.open(nullptr);
        CFrame* frame = editor.getFrame();
        frame->setBackgroundColor(MakeCColor(30, 32, 44));
        CBitmap* l = getCBitmap("VU_Left.png");
        CBitmap* r = getCBitmap("VU_Right.png");
        CBitmap* g = getCBitmap("VU_Limiter_GR.png");
        in = new CLEDVUMeter(CRect(20, 300, 75, 447), 2, 5, 5, 2, l, r);
        out = new CLEDVUMeter(CRect(620, 300, 675, 447), 2, 5, 5, 2, l, r);
        in->setRange(48);
        out->setRange(48);
        gr = new CLimiterGainReductionVU(CRect(600, 300, 610, 346), 1, 1, 11, 10, g, nullptr);
        gr->setRange(24);
        gr->setHeadroom(0);
        l->forget();
        r->forget();
        g->forget();
        // The display area at (170, 93), 355 x 101: the grid over it, the curves below it for the bench.
        grid = new CStepSequencerMatrix(CRect(223, 96, 525, 182), &seq);
        scope = new CCurvesDisplayScopeRenderer(CRect(200, 216, 522, 303), &provider);
        scope->setVisibleTime(1763);
        curveView = new CCurvesDisplayCurve(CRect(170, 213, 525, 292), nullptr, &curve, &amount);
        for (CView* v : std::vector<CView*>{in, out, gr, grid, scope, curveView})
            frame->addView(v);
        editor.idle();
    }
    ~Window() { editor.close(); }

    void idle() { idleTick(editor); }

    // One 33 ms step of a playing effect: meters, step, envelope and scope points all move.
    void animate()
    {
        ++tick;
        const float level = 0.5f + 0.5f * std::sin(float(tick) * 0.3f);
        float peaks[2] = {level, level * 0.8f};
        in->setVUValue(peaks, 2);
        out->setVUValue(peaks, 2);
        float gain = 1.0f - 0.4f * level;
        gr->setVUValue(&gain, 1);
        seq.currentStep.store(tick % 64);
        grid->setDirty(true);
        curveView->setEnvelopePosition(float(tick % 30) / 30.0f);
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = level * std::sin(float(tick * 1470 + int(i)) * 0.0157f);
        CMultiLayerScopeDataProvider::channel_info_t info{2, 0, left.data(), right.data()};
        CMultiLayerScopeDataProvider::channel_info_t* layers[1] = {&info};
        provider.update(layers, 1, int(left.size()));
        scope->setDirty(true);
    }
};

void BM_DisplaysAnimatingFrame(benchmark::State& state)
{
    Window w;
    for (auto _ : state) {
        w.animate();
        w.idle();
    }
}
BENCHMARK(BM_DisplaysAnimatingFrame)->Unit(benchmark::kMillisecond);

void BM_FullWindowRedrawWithDisplays(benchmark::State& state)
{
    Window w;
    for (auto _ : state) {
        w.animate();
        w.editor.getFrame()->setDirty(true);
        w.idle();
    }
}
BENCHMARK(BM_FullWindowRedrawWithDisplays)->Unit(benchmark::kMillisecond);

void BM_IdlePassNothingDirty(benchmark::State& state)
{
    Window w;
    w.idle();
    for (auto _ : state)
        w.idle();
}
BENCHMARK(BM_IdlePassNothingDirty)->Unit(benchmark::kMicrosecond);

// The panel's display area with the curves display over an effect: envelope and scope move each tick.
void BM_CurvesDisplayAnimatingFrame(benchmark::State& state)
{
    CFXVorlane effect;
    CMultiLayerScopeDataProvider& provider = effect.getScopeDataProvider();
    provider.setSampleRate(44100);
    CAmbriselEditor editor(nullptr);
    editor.setSize(360, 110);
    editor.open(nullptr);
    auto* display = new CCurvesDisplay(CRect(0, 0, 355, 101), &effect, editor.getFrame());
    editor.getFrame()->addView(display);
    std::vector<float> samples(1470);
    CMultiLayerScopeDataProvider::channel_info_t info{2, 0, samples.data(), samples.data()};
    CMultiLayerScopeDataProvider::channel_info_t* layers[1] = {&info};
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.8f * std::sin(float(tick * 1470 + int(i)) * 0.0157f);
        provider.update(layers, 1, int(samples.size()));
        display->setEnvelopePosition(float(tick % 30) / 30.0f);
        display->updateScope();
        idleTick(editor);
    }
    editor.close();
}
BENCHMARK(BM_CurvesDisplayAnimatingFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
