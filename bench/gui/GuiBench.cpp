// Frame times of the drawing layer: a full 700 x 500 editor scene, text alone, bitmap blits.
#include "Scenes.h"

#include "gui/drawing/CBitmap.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Draws the full editor scene once per iteration and passes a rising frame number to each drawing.
void BM_EditorScene(benchmark::State& state)
{
    // The in-memory resources are registered before the bitmaps are created and stay in scope for
    // the whole run.
    Scenes::MemoryResources resources;
    Scenes::addSceneResources(resources);
    auto* strip = new Ambri::CBitmap("strip.png", false);
    auto* picture = new Ambri::CBitmap("picture.png", false);
    Scenes::Canvas canvas(700, 500);
    int frame = 0;
    for (auto _ : state) {
        Scenes::editorScene(canvas, strip, picture, frame++);
        // Reading one pixel through DoNotOptimize keeps the drawing from being optimised away as
        // unused.
        benchmark::DoNotOptimize(canvas.pixels()[0]);
    }
    // Both bitmaps were made with new and are released through forget, not delete.
    strip->forget();
    picture->forget();
}
BENCHMARK(BM_EditorScene)->Unit(benchmark::kMillisecond);

// 60 strings of about 12 characters in LCD text, centred in their boxes, per frame.
void BM_TextFrame(benchmark::State& state)
{
    Scenes::Canvas canvas(700, 500);
    // The context has null constructor arguments and draws only into the canvas renderer set on
    // the next line.
    Ambri::CDrawContext ctx(nullptr, nullptr, nullptr);
    ctx.setAGGRenderer(&canvas.renderer);
    ctx.resetClipRect();
    ctx.setFont(Ambri::kNormalFont, 12, 0);
    ctx.setFontColor(Ambri::kWhiteCColor);
    // Strings are formatted before the timed loop, so only drawing is measured; i = 13 gives
    // "Value 169.3 ms".
    char text[60][24];
    for (int i = 0; i < 60; ++i)
        std::snprintf(text[i], sizeof text[i], "Value %d.%d ms", i * 13, i % 10);
    for (auto _ : state) {
        canvas.renderer.clearAll(20, 20, 24, 255);
        for (int i = 0; i < 60; ++i) {
            // Six columns 115 px apart and ten rows 48 px apart: i = 13 is column 1, row 2, a box
            // from (120, 106) to (230, 126).
            const double x = (i % 6) * 115 + 5, y = (i / 6) * 48 + 10;
            ctx.drawString(text[i], Ambri::CRect(x, y, x + 110, y + 20), true, Ambri::kTextAlignCenter);
        }
        benchmark::DoNotOptimize(canvas.pixels()[0]);
    }
    // Detaches the canvas renderer from the context before either leaves scope.
    ctx.setAGGRenderer(nullptr);
}
BENCHMARK(BM_TextFrame)->Unit(benchmark::kMillisecond);

// 200 film-strip frames of 32 x 32 blitted per frame.
void BM_FilmStripBlits(benchmark::State& state)
{
    Scenes::MemoryResources resources;
    Scenes::addSceneResources(resources);
    auto* strip = new Ambri::CBitmap("strip.png", false);
    Scenes::Canvas canvas(700, 500);
    Ambri::CDrawContext ctx(nullptr, nullptr, nullptr);
    ctx.setAGGRenderer(&canvas.renderer);
    ctx.resetClipRect();
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            // Twenty 32 px tiles per row with 2 px gaps over ten rows; the source offset picks one
            // of 9 frames stacked 32 px apart, so i = 13 draws frame 4 (offset 128) at (442, 0).
            const double x = (i % 20) * 34, y = (i / 20) * 34;
            strip->draw(&ctx, Ambri::CRect(x, y, x + 32, y + 32), Ambri::CPoint(0, 32.0 * (i % 9)));
        }
        benchmark::DoNotOptimize(canvas.pixels()[0]);
    }
    ctx.setAGGRenderer(nullptr);
    strip->forget();
}
BENCHMARK(BM_FilmStripBlits)->Unit(benchmark::kMillisecond);

} // namespace
// Supplies main for all three benchmarks.
BENCHMARK_MAIN();
