// The whole plug-in window on the headless frame while the effect plays: one frame at 30 frames per second
// is 1470 samples of audio (not timed) and one idle tick of the window (timed), with the step sequencer or
// the curves display shown; and the idle tick of a window with nothing to draw.
#include "EditorShot.h"

#include "editor/CFXVorlaneEditor.h"
#include "effect/CFXVorlane.h"
#include "effect/VorlaneParams.h"
#include "framework/params/ParameterProperty.h"
#include "gui/controls/CActionButton.h"
#include "tests/support/PrivateHome.h"

#include <benchmark/benchmark.h>

namespace {

TestSupport::PrivateHome gHome;

void playingFrame(benchmark::State& state, bool curves)
{
    EditorShot::EditorWindow window;
    auto* effect = static_cast<CFXVorlane*>(window.plugin->getEffect());
    if (Zentil::ParameterProperty* on = effect->getParameterProperty(kVorSeqOnOff))
        on->setValue(on->getMax());
    for (int step = 0; step < 64; step += 3)
        effect->getSequencer().pattern[step].store(1);
    if (curves) {
        auto* panel = static_cast<Ambri::CFXVorlaneEditor*>(window.editor->getPanel());
        const Ambri::CRect button = panel->getCurvesButton()->getViewSize();
        window.click((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    }
    window.play(0.5);
    if (auto* headless = window.headless)
        headless->presentSink().clear();
    for (auto _ : state) {
        state.PauseTiming();
        window.playBlocks(3, 120.0, 490);
        state.ResumeTiming();
        window.idle();
        state.PauseTiming();
        if (auto* headless = window.headless)
            headless->presentSink().clear();
        state.ResumeTiming();
    }
}

void BM_WindowPlayingSequencer(benchmark::State& state)
{
    playingFrame(state, false);
}
BENCHMARK(BM_WindowPlayingSequencer)->Unit(benchmark::kMillisecond);

void BM_WindowPlayingCurves(benchmark::State& state)
{
    playingFrame(state, true);
}
BENCHMARK(BM_WindowPlayingCurves)->Unit(benchmark::kMillisecond);

void BM_WindowIdleNothingToDraw(benchmark::State& state)
{
    EditorShot::EditorWindow window;
    window.settle();
    for (auto _ : state)
        window.idle();
}
BENCHMARK(BM_WindowIdleNothingToDraw)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
