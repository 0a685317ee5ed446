// The draw context against a recording render object: clip, offset, alignment and text-layout rules.
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CDrawPath.h"
#include "gui/drawing/CFontDesc.h"
#include "gui/drawing/CMACBitmap.h"
#include "gui/drawing/DravixAGG.h"

#include <gtest/gtest.h>

using Ambri::CDrawContext;
using Ambri::CPoint;
using Ambri::CRect;

namespace {

// Host for a frame-backed context. It owns the recording renderer and the offscreen bitmap,
// reports a 700 × 500 view, and gives a platform frame whose top-left (30, 40) becomes the
// context's global offset.
struct FakeHost : Ambri::IDrawContextHost {
    DravixAGG renderer;
    Ambri::CMACBitmap offscreen;
    CRect getViewSize() const override { return CRect(0, 0, 700, 500); }
    bool getPlatformFrameSize(CRect& size) const override
    {
        size = CRect(30, 40, 730, 540);
        return true;
    }
    // The getters are const but hand out mutable pointers to the members, so the context draws
    // into objects that the host keeps after the context is gone.
    DravixAGG* getAGGRenderer() const override { return const_cast<DravixAGG*>(&renderer); }
    Ambri::IOSBitmap* getOffscreen() const override { return const_cast<Ambri::CMACBitmap*>(&offscreen); }
};

// Returns the same non-null address on every call, typed as a frame pointer, so the context
// constructor takes its frame path; the test that uses it reads its objects from the host.
Ambri::CFrame* someFrame()
{
    static int token;
    return reinterpret_cast<Ambri::CFrame*>(&token);
}

// Fixture around a context built with no frame, which creates and owns its own renderer and
// surface.
struct Recording : ::testing::Test {
    CDrawContext ctx{nullptr, nullptr, nullptr};
    DravixAGG& r() { return *ctx.getAGGRenderer(); }
    // Construction already records calls into the renderer; clearing them makes each test's
    // expected call list start from its own actions.
    void SetUp() override { r().calls.clear(); }
};

// Without a frame, the clip covers the whole owned surface and no global offset is applied.
TEST_F(Recording, ContextWithoutFrameOwnsAThousandSquareSurface)
{
    ASSERT_NE(ctx.getSurface(), nullptr);
    EXPECT_EQ(ctx.getSurface()->getWidth(), 1000u);
    EXPECT_EQ(ctx.getSurface()->getHeight(), 1000u);
    EXPECT_EQ(ctx.getClipRect(), CRect(0, 0, 1000, 1000));
    EXPECT_EQ(ctx.globalOffset.x, 0);
    EXPECT_TRUE(ctx.ownsSurface);
}

TEST(RecordingFrame, FrameContextUsesFrameObjectsAndViewSize)
{
    FakeHost host;
    {
        CDrawContext ctx(someFrame(), nullptr, nullptr, &host);
        EXPECT_EQ(ctx.getAGGRenderer(), &host.renderer);
        EXPECT_EQ(ctx.getSurface(), &host.offscreen);
        EXPECT_FALSE(ctx.ownsSurface);
        // The global offset is the platform frame's top-left, not the view's origin.
        EXPECT_EQ(ctx.globalOffset.x, 30);
        EXPECT_EQ(ctx.globalOffset.y, 40);
        // Construction leaves the render object's clip alone.
        EXPECT_TRUE(host.renderer.named("clipBox").empty());
        // Setting and resetting the clip both shift by the offset. (0,0,5,5) at offset (10,20)
        // becomes (10,20,15,25), and reset uses the 700 × 500 view size, giving (10,20,710,520);
        // each pushes one clipBox call.
        ctx.offset = CPoint(10, 20);
        ctx.setClipRect(CRect(0, 0, 5, 5));
        EXPECT_EQ(ctx.getClipRect(), CRect(10, 20, 15, 25));
        ctx.resetClipRect();
        EXPECT_EQ(ctx.getClipRect(), CRect(10, 20, 710, 520));
        const auto clips = host.renderer.named("clipBox");
        ASSERT_EQ(clips.size(), 2u);
        EXPECT_EQ(clips[0], "clipBox 10 20 15 25");
        EXPECT_EQ(clips[1], "clipBox 10 20 710 520");
    }
    // The frame's objects outlive the context.
    EXPECT_FALSE(host.renderer.calls.empty());
}

TEST_F(Recording, ShapesAreOffsetAndTakeColoursByStyle)
{
    ctx.offset = CPoint(5, 7);
    ctx.setFrameColor(Ambri::MakeCColor(1, 2, 3));
    ctx.setFillColor(Ambri::MakeCColor(4, 5, 6));
    // Setting colours records calls too, so they are cleared and only the drawing calls are
    // compared.
    r().calls.clear();
    // Each corner moves by the offset: (1,1,11,21) at (5,7) records rectangle 6 8 16 28. Stroked
    // sets noFill and the line colour; filled sets noLine and the fill colour.
    ctx.drawRect(CRect(1, 1, 11, 21), Ambri::kDrawStroked);
    ctx.drawRect(CRect(1, 1, 11, 21), Ambri::kDrawFilled);
    // Ellipses and arcs are recorded as centre and radii. (0,0,20,10) gives centre (10,5), which
    // becomes (15,12) after the offset, with radii 10 and 5. The arc's degrees come out as
    // radians, and style 7 records no colour calls.
    ctx.drawEllipse(CRect(0, 0, 20, 10), Ambri::kDrawFilledAndStroked);
    ctx.drawArc(CRect(0, 0, 20, 10), 90, 180, static_cast<Ambri::CDrawStyle>(7));
    const std::vector<std::string> expected = {
        "noFill", "lineColor 1 2 3 255", "rectangle 6 8 16 28",
        "noLine", "fillColor 4 5 6 255", "rectangle 6 8 16 28",
        "fillColor 4 5 6 255", "lineColor 1 2 3 255", "ellipse 15 12 10 5",
        "arc 15 12 10 5 1.5708 3.14159",
    };
    EXPECT_EQ(r().calls, expected);
}

TEST_F(Recording, RoundRectWithFourRadiiAlignsItsCorners)
{
    // Each edge is snapped to a pixel centre after the offset: 1.2 + 0.3 = 1.5 stays, 2.7 goes to
    // 2.5, 30.3 goes to 30.5 and 40.9 goes to 40.5. The four radii pass through unchanged.
    ctx.offset = CPoint(0.3, 0);
    ctx.drawRoundRect(CRect(1.2, 2.7, 30, 40.9), 1, 2, 3, 4, Ambri::kDrawFilled);
    const auto rr = r().named("roundedRect4");
    ASSERT_EQ(rr.size(), 1u);
    EXPECT_EQ(rr[0], "roundedRect4 1.5 2.5 30.5 40.5 1 2 3 4");
}

TEST_F(Recording, PolygonAlignsPointsAndPaintsByStyle)
{
    const CPoint pts[] = {{3.2, 4.9}, {10, 10}};
    // Points are snapped like rectangle edges, so (3.2,4.9) becomes (3.5,4.5). A closed, stroked
    // polygon closes the path, strokes with flag 1 and resets the path afterwards.
    ctx.drawPolygon(pts, 2, Ambri::kDrawStroked, true, true);
    const std::vector<std::string> expected = {"resetPath", "moveTo 3.5 4.5", "lineTo 10.5 10.5",
                                               "closePolygon", "drawPath 1", "resetPath"};
    EXPECT_EQ(r().calls, expected);
    r().calls.clear();
    // A count of zero records nothing, while a single open filled point still builds a path and
    // fills it with flag 0.
    ctx.drawPolygon(pts, 0, Ambri::kDrawFilled, false, false);
    EXPECT_TRUE(r().calls.empty());
    ctx.drawPolygon(pts, 1, Ambri::kDrawFilled, false, false);
    EXPECT_EQ(r().named("drawPath"), std::vector<std::string>{"drawPath 0"});
}

TEST_F(Recording, DrawModeAdditiveOrAlpha)
{
    // Mode 4 maps to blend op 12, which is plus in the renderer's op table. Every other value
    // tried, including 0 and 9, falls back to op 28, plain alpha.
    const std::pair<int, const char*> cases[] = {{4, "blendMode 12"}, {3, "blendMode 28"}, {0, "blendMode 28"}, {9, "blendMode 28"}};
    for (const auto& c : cases) {
        r().calls.clear();
        ctx.setDrawMode(c.first);
        EXPECT_EQ(r().calls, std::vector<std::string>{c.second});
    }
}

struct StringCase {
    Ambri::CHoriTxtAlign align;
    const char* textCall;
    const char* alignCall;
};

TEST_F(Recording, DrawStringAnchorsByAlignmentAndRestoresClip)
{
    // The context clip (0,0,50,50) becomes (100,200,150,250) after the offset, and drawString must
    // put it back after clipping to the string box.
    ctx.offset = CPoint(100, 200);
    ctx.setClipRect(CRect(0, 0, 50, 50));
    const StringCase cases[] = {
        {Ambri::kTextAlignLeft, "text 110 225 'ab'", "textAlignment 0 2"},
        {Ambri::kTextAlignCenter, "text 125 225 'ab'", "textAlignment 2 2"},
        {Ambri::kTextAlignRight, "text 140 225 'ab'", "textAlignment 1 2"},
    };
    for (const auto& c : cases) {
        r().calls.clear();
        // Box (10,20,40,30) offset to (110,220,140,230) is clipped one pixel short at the bottom
        // (229). Text is anchored at the vertical middle, 225, and at x 110, 125 or 140 for left,
        // centre and right, whose alignment codes are 0, 2 and 1.
        ctx.drawString("ab", CRect(10, 20, 40, 30), false, c.align);
        const std::vector<std::string> expected = {"clipBox 110 220 140 229", c.alignCall, c.textCall,
                                                   "clipBox 100 200 150 250"};
        EXPECT_EQ(r().calls, expected);
        EXPECT_EQ(ctx.getClipRect(), CRect(100, 200, 150, 250));
    }
    // Outside the clip: nothing drawn, the clip still restored.
    r().calls.clear();
    // Offset to (160,260,190,270), this box lies wholly outside the clip.
    ctx.drawString("ab", CRect(60, 60, 90, 70), false, Ambri::kTextAlignLeft);
    EXPECT_TRUE(r().named("text").empty());
    EXPECT_EQ(r().calls.back(), "clipBox 100 200 150 250");
    r().calls.clear();
    // A null string returns before touching the renderer at all.
    ctx.drawString(nullptr, CRect(0, 0, 10, 10), false, Ambri::kTextAlignLeft);
    EXPECT_TRUE(r().calls.empty());
}

TEST_F(Recording, FontColourIsRestoredWithoutFadingItAgain)
{
    // Master alpha 0.5 halves colour alpha as each colour is set, so fill alpha 200 is stored as
    // 100.
    r().masterAlpha(0.5);
    ctx.setFillColor(Ambri::MakeCColor(10, 20, 30, 200));
    ctx.setFrameColor(Ambri::MakeCColor(40, 50, 60, 255));
    ctx.setFontColor(Ambri::MakeCColor(1, 1, 1, 255));
    const agg::rgba8 fill = r().fillColor();
    const agg::rgba8 line = r().lineColor();
    EXPECT_EQ(fill.a, 100);
    // Three passes would compound any repeated fading; the fill and line colours must come back
    // exactly as stored, and master alpha must stay unchanged.
    for (int i = 0; i < 3; ++i)
        ctx.drawString("x", CRect(0, 0, 100, 20), true, Ambri::kTextAlignLeft);
    EXPECT_EQ(r().fillColor().a, fill.a);
    EXPECT_EQ(r().lineColor().a, line.a);
    EXPECT_EQ(r().fillColor().r, 10);
    EXPECT_EQ(r().masterAlpha(), 0.5);
}

TEST_F(Recording, MultilineCentresWhatFitsAndCutsWhatDoesNot)
{
    struct Case {
        const char* text;
        double height;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"a\nb\nc", 100, {"text 0 41 'a'", "text 0 51 'b'", "text 0 61 'c'"}},
        {"a\nb\nc", 25, {"text 0 6 'a'", "text 0 16 'b'"}},
        {"\nb", 100, {"text 0 46 ''", "text 0 56 'b'"}},
    };
    r().fontHeightValue = 10;
    for (const auto& c : cases) {
        r().calls.clear();
        ctx.drawStringMultiline(c.text, CRect(0, 0, 200, c.height), false, Ambri::kTextAlignLeft);
        EXPECT_EQ(r().named("text"), c.texts) << c.text << " in " << c.height;
    }
    // With a font height of 0.5, nothing is recorded, not even a clip call.
    r().fontHeightValue = 0.5;
    r().calls.clear();
    ctx.drawStringMultiline("a\nb", CRect(0, 0, 200, 100), false, Ambri::kTextAlignLeft);
    EXPECT_TRUE(r().calls.empty());
}

TEST_F(Recording, PenLinesAndCurveLine)
{
    ctx.offset = CPoint(1, 2);
    // moveTo records nothing. lineTo draws from the pen to the new point with the offset (1,2) on
    // both ends, and line() takes its four coordinates directly with the same offset.
    ctx.moveTo(CPoint(0, 0));
    ctx.lineTo(CPoint(5, 5));
    ctx.line(1, 1, 2, 2);
    EXPECT_EQ(r().calls, (std::vector<std::string>{"line 1 2 6 7", "line 2 3 3 4"}));
    r().calls.clear();
    // A straight curve from (0,0) to (4,8) becomes a moveTo to the start, then one lineTo per x
    // step of 1 (five points, x 0 to 4), each offset by (1,2), stroked with flag 1.
    Ambri::curveLine(&ctx, CPoint(0, 0), CPoint(4, 8), 0.0f);
    const std::vector<std::string> expected = {"resetPath", "moveTo 1 2", "lineTo 1 2", "lineTo 2 4", "lineTo 3 6",
                                               "lineTo 4 8", "lineTo 5 10", "drawPath 1", "resetPath"};
    EXPECT_EQ(r().calls, expected);
    r().calls.clear();
    // Ends only 0.9 apart in x record nothing.
    Ambri::curveLine(&ctx, CPoint(4, 0), CPoint(4.9, 8), 0.0f);
    EXPECT_TRUE(r().calls.empty());
}

TEST_F(Recording, DrawPathOffsetsAndPaintsByStyle)
{
    ctx.offset = CPoint(10, 20);
    // The path applies the context offset to its points, so (1,2) becomes (11,22).
    Ambri::CDrawPath path(&ctx);
    path.moveTo(1, 2);
    path.lineTo(3, 4);
    path.closePath();
    // finish does not reset the path, so the same polygon is drawn three times: filled gives flag
    // 0, stroked gives 1 and style 5 gives 2.
    path.finish(Ambri::kDrawFilled);
    path.finish(Ambri::kDrawStroked);
    path.finish(static_cast<Ambri::CDrawStyle>(5));
    const std::vector<std::string> expected = {"resetPath", "moveTo 11 22", "lineTo 13 24", "closePolygon",
                                               "drawPath 0", "drawPath 1", "drawPath 2"};
    EXPECT_EQ(r().calls, expected);
}

TEST_F(Recording, SetFontStoresSizeInSharedDescriptor)
{
    // kNormalFont is shared by every context, so its size is saved here and put back at the end.
    const double before = Ambri::kNormalFont->getSize();
    ctx.setFont(Ambri::kNormalFont, 9, 1);
    EXPECT_EQ(Ambri::kNormalFont->getSize(), 9);
    EXPECT_EQ(Ambri::kNormalFont->getStyle(), 1);
    {
        // A new context takes its font size from the shared descriptor (9 after setFont) and
        // leaves the descriptor's style at 0.
        CDrawContext next(nullptr, nullptr, nullptr);
        EXPECT_EQ(next.fontSize, 9);
        EXPECT_EQ(Ambri::kNormalFont->getStyle(), 0);
    }
    // A size of 0 keeps the previous size.
    ctx.setFont(Ambri::kNormalFont, 0, 0);
    EXPECT_EQ(ctx.fontSize, 9);
    Ambri::kNormalFont->setSize(before);
}

} // namespace
