/*
 * Drives the renderer directly on small canvases and reads the BGRA bytes back. The tests pin its
 * defaults, clearing, master alpha, clip box, pixel alignment, gradient tables, path flags, arcs,
 * anti-aliased coverage and blend ops. Colours are scaled by master alpha when set, so tests set
 * master alpha before the colour. Pixels are read through px, which follows the surface stride,
 * and totalAlpha sums coverage.
 */
#include "Scenes.h"

#include "gui/drawing/DravixAGG.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using Scenes::Canvas;

namespace {

const uint8_t* px(Canvas& c, int x, int y)
{
    return c.pixels() + y * c.surface.getStride() + x * 4;
}

// Sums the alpha byte of every pixel; for shapes on a transparent canvas this is the covered area
// times 255.
long totalAlpha(Canvas& c)
{
    long sum = 0;
    for (unsigned y = 0; y < c.surface.getHeight(); ++y)
        for (unsigned x = 0; x < c.surface.getWidth(); ++x)
            sum += px(c, x, y)[3];
    return sum;
}

TEST(Renderer, AttachDefaultsPaintOpaqueWhiteFillAndBlackStroke)
{
    Canvas c(40, 20);
    // On a fresh canvas the fill is opaque white. The line sits at x 20.5, so its one-pixel stroke
    // covers column 20 fully in opaque black.
    c.renderer.rectangle(2, 2, 12, 12);
    const uint8_t* inside = px(c, 6, 6);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 255);
    EXPECT_EQ(inside[2], 255);
    EXPECT_EQ(inside[3], 255);
    c.renderer.line(20.5, 2, 20.5, 18);
    const uint8_t* stroke = px(c, 20, 10);
    EXPECT_EQ(stroke[0], 0);
    EXPECT_EQ(stroke[3], 255);
    EXPECT_EQ(c.renderer.lineWidth(), 1.0);
    EXPECT_EQ(c.renderer.blendMode(), DravixAGG::BlendAlpha);
    EXPECT_EQ(c.renderer.imageFilter(), DravixAGG::Bilinear);
}

TEST(Renderer, ClearWritesColourUnblendedWithMasterAlphaTruncated)
{
    struct Case {
        unsigned r, g, b, a;
        double master;
        uint8_t expected[4];
    };
    // clearAll writes its colour straight, without blending or premultiplying, so alpha 128 keeps
    // red 255. Only alpha is scaled by master alpha and truncated (255 × 0.5 = 127, 200 × 0.999 =
    // 199), and each channel keeps only its low byte, so 263 becomes 7.
    const Case cases[] = {
        {255, 0, 0, 128, 1.0, {0, 0, 255, 128}},
        {1, 2, 3, 255, 0.5, {3, 2, 1, 127}},
        {256 + 7, 8, 9, 200, 0.999, {9, 8, 7, 199}},
    };
    for (const auto& k : cases) {
        Canvas c(3, 2);
        // A black rectangle is drawn first, so the check shows that clearAll overwrites rather
        // than blends.
        c.renderer.fillColor(0, 0, 0, 255);
        c.renderer.rectangle(0, 0, 3, 2);
        c.renderer.masterAlpha(k.master);
        c.renderer.clearAll(k.r, k.g, k.b, k.a);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(std::memcmp(c.pixels() + 4 * i, k.expected, 4), 0) << i;
    }
    // A buffer of width 0 is left alone.
    uint8_t guard[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    DravixAGG r;
    // Width 0 with height 2 and stride 4: clearAll must write nothing.
    r.attach(guard, 0, 2, 4);
    r.clearAll(9, 9, 9, 9);
    for (uint8_t b : guard)
        EXPECT_EQ(b, 1);
}

TEST(Renderer, MasterAlphaScalesColoursOnceWhenSet)
{
    struct Case {
        unsigned alpha;
        double master;
        unsigned expected;
    };
    // Alpha is scaled and truncated when the colour is set (200 × 0.3 = 60, 1 × 0.99 = 0). The
    // later masterAlpha(1.0) does not rescale stored colours.
    const Case cases[] = {{255, 0.5, 127}, {200, 0.3, 60}, {1, 0.99, 0}, {128, 1.0, 128}, {255, 0.0, 0}};
    for (const auto& k : cases) {
        DravixAGG r;
        r.masterAlpha(k.master);
        r.fillColor(255, 0, 0, k.alpha);
        r.lineColor(agg::rgba8(0, 255, 0, k.alpha));
        r.masterAlpha(1.0);
        EXPECT_EQ(r.fillColor().a, k.expected);
        EXPECT_EQ(r.lineColor().a, k.expected);
    }
}

TEST(Renderer, ClipBoxCoversExactPixelsInEitherOrder)
{
    // Corners may come in either order; a box from 10 to 20 lets the fill reach pixels 10 to 19.
    const double boxes[][4] = {{10, 10, 20, 20}, {20, 20, 10, 10}};
    for (const auto& b : boxes) {
        Canvas c(40, 40);
        c.renderer.clipBox(b[0], b[1], b[2], b[3]);
        c.renderer.fillColor(255, 0, 0, 255);
        c.renderer.noLine();
        c.renderer.rectangle(0, 0, 100, 100);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool in = x >= 10 && x < 20 && y >= 10 && y < 20;
                ASSERT_EQ(px(c, x, y)[3], in ? 255 : 0) << x << "," << y;
            }
    }
    Canvas outside(20, 20);
    // A clip box wholly past the 20 × 20 canvas lets nothing through.
    outside.renderer.clipBox(30, 30, 40, 40);
    outside.renderer.rectangle(0, 0, 100, 100);
    EXPECT_EQ(totalAlpha(outside), 0);
}

TEST(Renderer, AlignPointMovesToPixelCentre)
{
    // Each coordinate goes to its floor plus 0.5: 3.9 to 3.5, 7.0 to 7.5 and -0.2 to -0.5.
    const double cases[][4] = {{3.9, 7.0, 3.5, 7.5}, {-0.2, 0.0, -0.5, 0.5}, {10, 10, 10.5, 10.5}};
    DravixAGG r;
    for (const auto& k : cases) {
        double x = k[0], y = k[1];
        r.alignPoint(x, y);
        EXPECT_DOUBLE_EQ(x, k[2]);
        EXPECT_DOUBLE_EQ(y, k[3]);
    }
}

bool same(const agg::rgba8& a, const agg::rgba8& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(Renderer, TwoColourGradientTable)
{
    const agg::rgba8 c1(200, 0, 10, 255), c2(100, 255, 10, 255);
    DravixAGG r;
    // Profile 0 gives a hard step: entries 0 to 128 hold c1 and entries 129 to 255 hold c2. The
    // fill is marked as a gradient.
    r.fillLinearGradient(0, 0, 10, 0, c1, c2, 0.0);
    const auto& t = r.fillGradientTable();
    for (int i = 0; i <= 128; ++i)
        ASSERT_TRUE(same(t[i], c1)) << i;
    for (int i = 129; i < 256; ++i)
        ASSERT_TRUE(same(t[i], c2)) << i;
    EXPECT_TRUE(r.fillIsGradient());
    EXPECT_EQ(r.fillColor().a, 255);

    // Profile 1: entry 0 is c1, 255 is c2, a ramp between; k = int(0.5 + (i - 1) * 256 / 254).
    r.fillLinearGradient(0, 0, 10, 0, c1, c2, 1.0);
    EXPECT_TRUE(same(t[0], c1));
    EXPECT_TRUE(same(t[255], c2));
    // Entry 128: k = 128; red falls 200 -> 150, green rises 0 -> 127.
    EXPECT_EQ(t[128].r, 150);
    EXPECT_EQ(t[128].g, 127);
    EXPECT_EQ(t[128].b, 10);
    // Entry 1: k = 0, still c1.
    EXPECT_TRUE(same(t[1], c1));
}

TEST(Renderer, ThreeColourGradientTableScalesAlphaOnce)
{
    DravixAGG r;
    r.masterAlpha(0.5);
    // Entries 0, 127 to 128 and 255 hold the three colours in turn. Master alpha 0.5 scales each
    // alpha once, 255 to 127 and 200 to 100.
    r.fillLinearGradient(0, 0, 0, 10, agg::rgba8(255, 0, 0, 255), agg::rgba8(0, 255, 0, 255), agg::rgba8(0, 0, 255, 200));
    const auto& t = r.fillGradientTable();
    EXPECT_TRUE(same(t[0], agg::rgba8(255, 0, 0, 127)));
    EXPECT_TRUE(same(t[127], agg::rgba8(0, 255, 0, 127)));
    EXPECT_TRUE(same(t[128], agg::rgba8(0, 255, 0, 127)));
    EXPECT_TRUE(same(t[255], agg::rgba8(0, 0, 255, 100)));
}

TEST(Renderer, GradientPaintsAlongItsAxis)
{
    Canvas c(100, 4);
    // The gradient axis runs from x 10 to 90. Pixels before the start take entry 0, pixels past
    // the end take entry 255, and red never decreases in between.
    c.renderer.fillLinearGradient(10, 0, 90, 0, agg::rgba8(0, 0, 0, 255), agg::rgba8(255, 255, 255, 255), 1.0);
    c.renderer.noLine();
    c.renderer.rectangle(0, 0, 100, 4);
    EXPECT_EQ(px(c, 2, 1)[2], 0);    // before the start: entry 0
    EXPECT_EQ(px(c, 97, 1)[2], 255); // beyond the end: entry 255
    EXPECT_NEAR(px(c, 50, 1)[2], 128, 3);
    for (int x = 11; x < 90; ++x)
        ASSERT_LE(px(c, x - 1, 1)[2], px(c, x, 1)[2]);
}

TEST(Renderer, DrawPathFlagsChooseFillAndStroke)
{
    struct Case {
        const char* name;
        void (*setup)(DravixAGG&);
        DravixAGG::DrawPathFlag flag;
        int insideRed, edgeGreen; // -1: untouched
    };
    // Each case paints a square with a red fill and a 2-wide green stroke; (5,15) lies under the
    // left stroke and (15,15) inside. noFill or noLine drops one part, and width 0 drops the
    // stroke. FillWithLineColor fills with green, so the inside red byte is 0, and an unknown flag
    // draws nothing.
    const Case cases[] = {
        {"noFill strokes only", [](DravixAGG& r) { r.noFill(); }, DravixAGG::FillAndStroke, -1, 255},
        {"noLine fills only", [](DravixAGG& r) { r.noLine(); }, DravixAGG::FillAndStroke, 255, -1},
        {"width 0 fills only", [](DravixAGG& r) { r.lineWidth(0); }, DravixAGG::FillAndStroke, 255, -1},
        {"fill with line colour", [](DravixAGG&) {}, DravixAGG::FillWithLineColor, 0, 255},
        {"unknown flag", [](DravixAGG&) {}, static_cast<DravixAGG::DrawPathFlag>(9), -1, -1},
    };
    for (const auto& k : cases) {
        Canvas c(30, 30);
        c.renderer.fillColor(255, 0, 0, 255);
        c.renderer.lineColor(0, 255, 0, 255);
        c.renderer.lineWidth(2);
        k.setup(c.renderer);
        c.renderer.resetPath();
        c.renderer.moveTo(5, 5);
        c.renderer.lineTo(25, 5);
        c.renderer.lineTo(25, 25);
        c.renderer.lineTo(5, 25);
        c.renderer.closePolygon();
        c.renderer.drawPath(k.flag);
        const uint8_t* in = px(c, 15, 15);
        const uint8_t* edge = px(c, 5, 15);
        if (k.insideRed < 0)
            EXPECT_EQ(in[3], 0) << k.name;
        else
            EXPECT_EQ(in[2], k.insideRed) << k.name;
        if (k.edgeGreen < 0)
            EXPECT_EQ(edge[1], 0) << k.name;
        else
            EXPECT_EQ(edge[1], k.edgeGreen) << k.name;
    }
}

TEST(Renderer, ClosePolygonOnlyAfterAVertex)
{
    DravixAGG r;
    r.resetPath();
    // Closing an empty path adds no vertex. After three vertices one close adds one, and a second
    // close adds none.
    r.closePolygon();
    EXPECT_EQ(r.path().total_vertices(), 0u);
    r.moveTo(0, 0);
    r.lineTo(5, 0);
    r.lineTo(5, 5);
    r.closePolygon();
    r.closePolygon();
    EXPECT_EQ(r.path().total_vertices(), 4u);
}

TEST(Renderer, ArcRunsClockwiseFromTheRight)
{
    Canvas c(10, 10);
    c.renderer.noFill();
    c.renderer.noLine();
    // Angle 0 starts at the right, (cx + rx, cy) = (70,60). A quarter turn ends at (cx, cy + ry) =
    // (50,70), below the centre, since y grows downward.
    c.renderer.arc(50, 60, 20, 10, 0, agg::pi / 2);
    const auto& path = c.renderer.path();
    double x, y;
    path.vertex(0, &x, &y);
    EXPECT_NEAR(x, 70, 1e-9);
    EXPECT_NEAR(y, 60, 1e-9);
    path.vertex(path.total_vertices() - 1, &x, &y);
    EXPECT_NEAR(x, 50, 1e-9);
    EXPECT_NEAR(y, 70, 1e-9);
}

TEST(Renderer, AntiAliasedCoverageOfRectanglesAndDiscs)
{
    struct RectCase {
        double x1, y1, x2, y2;
    };
    // Summed coverage must match the area within 1 percent plus one pixel, whether edges sit on
    // pixel boundaries, half pixels or quarter pixels.
    const RectCase rects[] = {{10, 10, 20, 20}, {10.5, 10.5, 20.5, 20.5}, {3.25, 4.75, 30.5, 9}};
    for (const auto& k : rects) {
        Canvas c(40, 40);
        c.renderer.noLine();
        c.renderer.rectangle(k.x1, k.y1, k.x2, k.y2);
        const double area = (k.x2 - k.x1) * (k.y2 - k.y1);
        EXPECT_NEAR(totalAlpha(c), area * 255, area * 255 * 0.01 + 255) << k.x1;
    }
    Canvas aligned(30, 30);
    aligned.renderer.noLine();
    aligned.renderer.rectangle(10, 10, 20, 20);
    EXPECT_EQ(px(aligned, 10, 10)[3], 255);
    EXPECT_EQ(px(aligned, 19, 19)[3], 255);
    EXPECT_EQ(px(aligned, 20, 15)[3], 0);
    EXPECT_EQ(px(aligned, 9, 15)[3], 0);
    Canvas half(30, 30);
    half.renderer.noLine();
    // Edges at half pixels give both edge columns half coverage, about 128.
    half.renderer.rectangle(10.5, 10, 20.5, 20);
    EXPECT_NEAR(px(half, 10, 15)[3], 128, 1);
    EXPECT_NEAR(px(half, 20, 15)[3], 128, 1);

    // A disc's summed coverage must match pi r squared within 1 percent.
    const double radii[] = {5, 12.5, 30};
    for (double rad : radii) {
        Canvas c(80, 80);
        c.renderer.noLine();
        c.renderer.ellipse(40, 40, rad, rad);
        const double area = agg::pi * rad * rad;
        EXPECT_NEAR(totalAlpha(c) / 255.0, area, area * 0.01) << rad;
    }
}

struct BlendCase {
    int op;
    uint8_t expectedBGRA[4];
};

// Destination opaque grey (100, 100, 100), source opaque (200, 0, 0) at full coverage.
TEST(Renderer, BlendModesAreMatchedToCompositingOpsByName)
{
    // For red, plus gives 100 + 200, clamped to 255, and minus gives 100 − 200, clamped to 0.
    // Multiply gives 200 × 100 / 255 ≈ 78, and darken and lighten take the per-channel min and
    // max. Difference gives |200 − 100| = 100, invert gives 255 − 100 = 155 on every channel, and
    // clear zeroes all four bytes.
    const BlendCase cases[] = {
        {0, {0, 0, 0, 0}},          // clear
        {1, {0, 0, 200, 255}},      // src
        {2, {100, 100, 100, 255}},  // dst
        {3, {0, 0, 200, 255}},      // src-over
        {12, {100, 100, 255, 255}}, // plus
        {13, {100, 100, 0, 255}},   // minus
        {14, {0, 0, 78, 255}},      // multiply
        {17, {0, 0, 100, 255}},     // darken
        {18, {100, 100, 200, 255}}, // lighten
        {23, {100, 100, 100, 255}}, // difference
        {26, {155, 155, 155, 255}}, // invert
        {28, {0, 0, 200, 255}},     // plain alpha
    };
    for (const auto& k : cases) {
        Canvas c(4, 4);
        c.renderer.clearAll(100, 100, 100, 255);
        c.renderer.blendMode(static_cast<DravixAGG::BlendMode>(k.op));
        c.renderer.fillColor(200, 0, 0, 255);
        c.renderer.noLine();
        c.renderer.rectangle(0, 0, 4, 4);
        const uint8_t* p = px(c, 1, 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(p[i], k.expectedBGRA[i], 1) << "op " << k.op << " byte " << i;
    }
}

TEST(Renderer, PlainAlphaBlendingOfTranslucentColour)
{
    Canvas c(4, 4);
    c.renderer.clearAll(0, 0, 0, 0);
    // Half-alpha red over a transparent canvas leaves both red and alpha near 128, the
    // premultiplied result.
    c.renderer.fillColor(255, 0, 0, 128);
    c.renderer.noLine();
    c.renderer.rectangle(0, 0, 4, 4);
    const uint8_t* p = px(c, 1, 1);
    EXPECT_NEAR(p[2], 128, 1);
    EXPECT_NEAR(p[3], 128, 1);
}

} // namespace
