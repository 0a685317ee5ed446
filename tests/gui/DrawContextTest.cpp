// The draw context over the real render object.
#include "Scenes.h"

#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"

#include <gtest/gtest.h>

using Ambri::CDrawContext;
using Ambri::CRect;

namespace {

TEST(DrawContext, OwnSurfaceDefaultsAndRelease)
{
    // Heap-allocated so that forget() can drop the last reference and free it, along with the
    // surface and renderer the context created.
    auto* ctx = new CDrawContext(nullptr, nullptr, nullptr);
    ASSERT_NE(ctx->getAGGRenderer(), nullptr);
    EXPECT_EQ(ctx->getSurface()->getWidth(), 1000u);
    // Defaults of a frameless context are an opaque line, a black fill, plain alpha blending and
    // the shared normal font's size.
    EXPECT_EQ(ctx->getAGGRenderer()->lineColor().a, 255);
    EXPECT_EQ(ctx->getAGGRenderer()->fillColor().r, 0);
    EXPECT_EQ(ctx->getAGGRenderer()->blendMode(), DravixAGG::BlendAlpha);
    EXPECT_EQ(ctx->fontSize, Ambri::kNormalFont->getSize());
    EXPECT_GT(ctx->getStringWidth("Hello"), 10);
    ctx->forget(); // ASan: surface and render object freed once

    Scenes::Canvas c(10, 10);
    CDrawContext borrowed(nullptr, nullptr, nullptr);
    // A borrowed renderer brings no surface, and the context does not own one.
    borrowed.setAGGRenderer(&c.renderer);
    EXPECT_EQ(borrowed.getSurface(), nullptr);
    EXPECT_FALSE(borrowed.ownsSurface);
    // With no renderer, string width is 0, colour setters leave the stored colour as it was (black
    // stays black), and drawString returns without drawing.
    borrowed.setAGGRenderer(nullptr);
    EXPECT_EQ(borrowed.getStringWidth("x"), 0);
    borrowed.setFillColor(Ambri::kRedCColor);
    EXPECT_EQ(borrowed.fillColor, Ambri::kBlackCColor);
    borrowed.drawString("x", CRect(0, 0, 5, 5), true, Ambri::kTextAlignLeft);
}

TEST(DrawContext, StringsDrawInsideTheirBoxAndColoursDoNotFade)
{
    Scenes::Canvas c(120, 40);
    c.renderer.clearAll(0, 0, 0, 255);
    CDrawContext ctx(nullptr, nullptr, nullptr);
    ctx.setAGGRenderer(&c.renderer);
    // The clip is reset to the context's own 1000-pixel surface size, not the 120 × 40 canvas, as
    // clipX2 confirms below.
    ctx.resetClipRect();
    // A borrowed render object gets no state from the context: the font is set again.
    ctx.setFont(Ambri::kNormalFont, 0, 0);
    // Master alpha 0.5 scales fill alpha 255 to 127 and line alpha 200 to 100 at the moment each
    // colour is set.
    ctx.setMasterAlpha_32f(0.5f);
    ctx.setFillColor(Ambri::MakeCColor(10, 20, 30, 255));
    ctx.setFrameColor(Ambri::MakeCColor(40, 50, 60, 200));
    ctx.setFontColor(Ambri::kWhiteCColor);
    const agg::rgba8 fill = c.renderer.fillColor();
    const agg::rgba8 line = c.renderer.lineColor();
    EXPECT_EQ(fill.a, 127);
    EXPECT_EQ(line.a, 100);
    for (int i = 0; i < 4; ++i)
        ctx.drawString("HHH", CRect(10, 5, 110, 25), true, Ambri::kTextAlignLeft);
    EXPECT_EQ(c.renderer.fillColor().a, fill.a);
    EXPECT_EQ(c.renderer.lineColor().a, line.a);
    EXPECT_EQ(c.renderer.clipX2(), 1000);

    // Ink only inside the string's box (its last row excluded).
    bool inked = false;
    // Any non-black pixel counts as ink. The box (10,5,110,25) is clipped one row short, so ink
    // may appear only in rows 5 to 23.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const uint8_t* p = c.pixels() + y * c.surface.getStride() + x * 4;
            if (p[0] | p[1] | p[2]) {
                inked = true;
                ASSERT_TRUE(x >= 10 && x < 110 && y >= 5 && y < 24) << x << "," << y;
            }
        }
    EXPECT_TRUE(inked);
}

} // namespace
