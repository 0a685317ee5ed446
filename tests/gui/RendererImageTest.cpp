#include "Scenes.h"

#include "gui/drawing/DravixAGG.h"

#include <gtest/gtest.h>

#include <vector>

using Scenes::Canvas;

namespace {

const uint8_t* px(Canvas& c, int x, int y)
{
    return c.pixels() + y * c.surface.getStride() + x * 4;
}

// A premultiplied BGRA image in memory.
struct TestImage {
    std::vector<uint8_t> bytes;
    DravixAGG::Image image;
    TestImage(unsigned w, unsigned h, uint8_t b, uint8_t g, uint8_t r, uint8_t a) : bytes(w * h * 4)
    {
        for (unsigned i = 0; i < w * h; ++i) {
            bytes[i * 4] = b;
            bytes[i * 4 + 1] = g;
            bytes[i * 4 + 2] = r;
            bytes[i * 4 + 3] = a;
        }
        image.pixels = image.firstRow = bytes.data();
        image.width = w;
        image.height = h;
        image.stride = static_cast<int>(w * 4);
    }
    uint8_t* at(int x, int y) { return bytes.data() + (y * image.width + x) * 4; }
};

// Maps the source rectangle (0, 0)-(sx2, sy2) of the image onto the whole canvas through a filter, with the
// image blend colour opaque so nothing fades.
void drawScaled(Canvas& c, DravixAGG::ImageFilter kind, DravixAGG::Image& image, int sx2, int sy2)
{
    c.renderer.imageFilter(kind);
    c.renderer.imageBlendMode(DravixAGG::BlendDst);
    c.renderer.imageBlendColor(agg::rgba8(255, 0, 0, 255));
    c.renderer.transformImage(image, 0, 0, sx2, sy2, 0, 0, c.surface.getWidth(), c.surface.getHeight());
}

TEST(RendererImages, OpaqueImageIsCopiedExactly)
{
    TestImage img(3, 2, 10, 20, 30, 255);
    img.at(2, 1)[0] = 99;
    Canvas c(8, 8);
    c.renderer.clearAll(1, 2, 3, 4);
    c.renderer.blendImage(img.image, 2, 3, 255);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(std::vector<uint8_t>(px(c, 2 + x, 3 + y), px(c, 2 + x, 3 + y) + 4),
                      std::vector<uint8_t>(img.at(x, y), img.at(x, y) + 4));
    EXPECT_EQ(px(c, 1, 3)[0], 3);
    EXPECT_EQ(px(c, 5, 3)[3], 4);
}

TEST(RendererImages, PlacementTruncatesTowardZero)
{
    struct Case {
        double x, y;
        int px, py;
    };
    const Case cases[] = {{10.7, 3.2, 10, 3}, {-0.5, 0, 0, 0}, {0.99, 1.99, 0, 1}};
    for (const auto& k : cases) {
        TestImage img(1, 1, 255, 255, 255, 255);
        Canvas c(16, 8);
        c.renderer.blendImage(img.image, 0, 0, 0, 0, k.x, k.y, 255);
        long count = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                if (px(c, x, y)[3]) {
                    ++count;
                    EXPECT_EQ(x, k.px);
                    EXPECT_EQ(y, k.py);
                }
        EXPECT_EQ(count, 1);
    }
}

TEST(RendererImages, CoverageFollowsAlphaAndMasterAlpha)
{
    struct Case {
        unsigned alpha;
        double master;
        uint8_t expectedGrey;
    };
    // Opaque white over opaque black: grey = coverage. One pass only (two would give 106 for 60).
    const Case cases[] = {{60, 1.0, 60}, {255, 0.5, 127}, {255, 1.0, 255}, {0, 1.0, 0}};
    for (const auto& k : cases) {
        TestImage img(2, 2, 255, 255, 255, 255);
        Canvas c(4, 4);
        c.renderer.clearAll(0, 0, 0, 255);
        c.renderer.masterAlpha(k.master);
        c.renderer.blendImage(img.image, 1, 1, k.alpha);
        EXPECT_EQ(px(c, 1, 1)[0], k.expectedGrey) << k.alpha << " " << k.master;
        EXPECT_EQ(px(c, 1, 1)[3], 255);
    }
}

TEST(RendererImages, SourceRectangleIsInclusiveAndCutToTheImage)
{
    TestImage img(4, 1, 0, 0, 0, 255);
    for (int x = 0; x < 4; ++x)
        img.at(x, 0)[2] = static_cast<uint8_t>(10 * (x + 1));
    Canvas c(12, 2);
    // Columns 2..6 asked for; only 2 and 3 exist, and they land where they would have.
    c.renderer.blendImage(img.image, 2, 0, 6, 0, 5, 0, 255);
    EXPECT_EQ(px(c, 4, 0)[3], 0);
    EXPECT_EQ(px(c, 5, 0)[2], 30);
    EXPECT_EQ(px(c, 6, 0)[2], 40);
    EXPECT_EQ(px(c, 7, 0)[3], 0);
    // Destination cut to the clip box, inclusive.
    Canvas clipped(12, 2);
    clipped.renderer.clipBox(0, 0, 5, 1);
    clipped.renderer.blendImage(img.image, 3, 0, 255);
    EXPECT_EQ(clipped.pixels()[3 * 4 + 2], 10);
    EXPECT_EQ(clipped.pixels()[5 * 4 + 2], 30);
    EXPECT_EQ(clipped.pixels()[6 * 4 + 3], 0);
}

TEST(RendererImages, TransparentPixelsLeaveDestinationAndPlusAdds)
{
    TestImage img(1, 1, 0, 0, 0, 0);
    Canvas c(2, 2);
    c.renderer.clearAll(9, 8, 7, 255);
    c.renderer.blendImage(img.image, 0, 0, 255);
    EXPECT_EQ(px(c, 0, 0)[0], 7);

    TestImage add(1, 1, 50, 50, 50, 255);
    Canvas p(2, 2);
    p.renderer.clearAll(100, 100, 100, 255);
    p.renderer.blendMode(DravixAGG::BlendAdd);
    p.renderer.blendImage(add.image, 0, 0, 255);
    EXPECT_EQ(px(p, 0, 0)[0], 150);
}

TEST(RendererImages, EmptyOrClearedDescriptorDrawsNothing)
{
    DravixAGG::Image none;
    Canvas c(4, 4);
    c.renderer.blendImage(none, 0, 0, 255);
    c.renderer.transformImage(none, 0, 0, 4, 4, 0, 0, 4, 4);
    for (int i = 0; i < 16 * 4; ++i)
        ASSERT_EQ(c.pixels()[i], 0);
}

TEST(RendererImages, ScaledDrawingFiltersAndSamplesOutsideByFilter)
{
    TestImage img(4, 4, 255, 255, 255, 255);
    struct Case {
        DravixAGG::ImageFilter filter;
        int cornerAlphaMax;
        int cornerAlphaMin;
    };
    // Bilinear: the outermost pixels take a quarter of their weight from outside, which is transparent.
    // Nearest neighbour: hard pixels, fully opaque.
    const Case cases[] = {{DravixAGG::Bilinear, 200, 120}, {DravixAGG::NoFilter, 255, 255}};
    for (const auto& k : cases) {
        Canvas c(8, 8);
        drawScaled(c, k.filter, img.image, 4, 4);
        EXPECT_EQ(px(c, 4, 4)[3], 255);
        EXPECT_LE(px(c, 0, 4)[3], k.cornerAlphaMax);
        EXPECT_GE(px(c, 0, 4)[3], k.cornerAlphaMin);
    }
}

TEST(RendererImages, ImageBlendColourTintsAndFades)
{
    TestImage img(2, 1, 200, 100, 50, 255);
    img.at(1, 0)[0] = img.at(1, 0)[1] = img.at(1, 0)[2] = img.at(1, 0)[3] = 0;
    struct Case {
        DravixAGG::BlendMode mode;
        agg::rgba8 colour;
        uint8_t opaque[4];
    };
    const Case cases[] = {
        {DravixAGG::BlendDst, agg::rgba8(255, 0, 0, 128), {100, 50, 25, 127}},
        {DravixAGG::BlendSrcOver, agg::rgba8(255, 0, 0, 255), {0, 0, 255, 255}},
        {DravixAGG::BlendDst, agg::rgba8(255, 0, 0, 255), {200, 100, 50, 255}},
    };
    for (const auto& k : cases) {
        Canvas c(2, 1);
        c.renderer.imageFilter(DravixAGG::NoFilter);
        c.renderer.imageBlendMode(k.mode);
        c.renderer.imageBlendColor(k.colour);
        c.renderer.clipBox(0, 0, 2, 1);
        c.renderer.transformImage(img.image, 0, 0, 2, 1, 0, 0, 2, 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.pixels()[i], k.opaque[i], 1) << "mode " << k.mode << " byte " << i;
        for (int i = 4; i < 8; ++i)
            EXPECT_EQ(c.pixels()[i], 0) << "transparent pixel stays transparent";
    }
}

TEST(RendererImages, FilterZeroOrUnknownKeepsTheTable)
{
    DravixAGG r;
    uint8_t buf[16] = {};
    r.attach(buf, 2, 2, 8);
    r.imageFilter(DravixAGG::Bicubic);
    TestImage img(2, 2, 255, 255, 255, 255);
    r.imageFilter(static_cast<DravixAGG::ImageFilter>(12));
    // The construction-time blend colour has alpha 0 and would fade the image away.
    r.imageBlendColor(agg::rgba8(0, 0, 0, 255));
    EXPECT_EQ(r.imageFilter(), 12);
    // Kind 12 draws through the kept (bicubic) table without harm.
    r.transformImage(img.image, 0, 0, 2, 2, 0, 0, 2, 2);
    EXPECT_GT(buf[3], 0);
    EXPECT_EQ(r.imageResample(), 0);
}

// A 7 x 7 mid-grey image with one white pixel in the middle, scaled up eight times with a filter; the
// red bytes of the row through the middle, every second pixel from the middle to the right.
std::vector<int> impulseProfile(DravixAGG::ImageFilter kind, DravixAGG::ImageFilter before = DravixAGG::Bilinear)
{
    TestImage img(7, 7, 128, 128, 128, 255);
    img.at(3, 3)[0] = img.at(3, 3)[1] = img.at(3, 3)[2] = 255;
    Canvas c(56, 56);
    c.renderer.imageFilter(before);
    drawScaled(c, kind, img.image, 7, 7);
    std::vector<int> row;
    for (int x = 28; x < 56; x += 2)
        row.push_back(px(c, x, 28)[2]);
    return row;
}

} // namespace

// Each filter kind draws through its own weights: the profile of a scaled-up impulse pins them (support
// and smoothing for quadric and bicubic, ringing growing from Catmull-Rom to Blackman, and the dark outside
// taken in at the right edge).
TEST(RendererImages, EachFilterKindHasItsOwnWeights)
{
    const struct {
        DravixAGG::ImageFilter kind;
        std::vector<int> profile;
    } cases[] = {
        {DravixAGG::Bilinear, {239, 209, 180, 150, 128, 128, 128, 128, 128, 128, 128, 128, 120, 88}},
        {DravixAGG::Hanning, {252, 225, 178, 138, 128, 128, 128, 128, 128, 128, 128, 128, 126, 99}},
        {DravixAGG::Hermite, {252, 224, 179, 139, 128, 128, 128, 128, 128, 128, 128, 128, 126, 98}},
        {DravixAGG::Quadric, {198, 189, 169, 150, 136, 129, 128, 127, 127, 128, 127, 121, 107, 85}},
        {DravixAGG::Bicubic, {183, 176, 164, 150, 139, 132, 129, 128, 127, 127, 124, 116, 102, 81}},
        {DravixAGG::Catrom, {252, 228, 187, 146, 124, 118, 121, 126, 128, 132, 136, 135, 122, 92}},
        {DravixAGG::Spline16, {249, 225, 189, 150, 124, 118, 119, 124, 129, 134, 138, 135, 121, 90}},
        {DravixAGG::Spline36, {252, 230, 192, 151, 122, 110, 111, 120, 130, 139, 143, 139, 122, 91}},
        {DravixAGG::Blackman144, {253, 233, 196, 154, 120, 103, 103, 115, 132, 146, 151, 142, 121, 88}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(impulseProfile(k.kind), k.profile) << "filter " << k.kind;
}

// Kind 0 and unknown kinds leave the weight table as it was; an unknown kind draws through it.
TEST(RendererImages, UnknownFilterKindKeepsTheWeightsItFinds)
{
    const auto unknown = static_cast<DravixAGG::ImageFilter>(12);
    EXPECT_EQ(impulseProfile(unknown, DravixAGG::Catrom), impulseProfile(DravixAGG::Catrom));
    EXPECT_EQ(impulseProfile(unknown, DravixAGG::Bicubic), impulseProfile(DravixAGG::Bicubic));
    EXPECT_EQ(impulseProfile(unknown, DravixAGG::Spline36), impulseProfile(DravixAGG::Spline36));
}

// Outside the image nearest-neighbour and the table filters read opaque black; bilinear reads transparent.
TEST(RendererImages, OutsideSampleDependsOnTheFilter)
{
    TestImage img(2, 2, 255, 255, 255, 255);
    const struct {
        DravixAGG::ImageFilter kind;
        uint8_t outside[4];
    } cases[] = {{DravixAGG::NoFilter, {0, 0, 0, 255}},
                 {DravixAGG::Bilinear, {0, 0, 0, 0}},
                 {DravixAGG::Hanning, {0, 0, 0, 255}},
                 {DravixAGG::Catrom, {0, 0, 0, 255}}};
    for (const auto& k : cases) {
        Canvas c(16, 4);
        // The source rectangle runs two pixels past the image's right edge.
        drawScaled(c, k.kind, img.image, 4, 2);
        EXPECT_GT(px(c, 3, 2)[3], 200) << "filter " << k.kind;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(px(c, 15, 2)[i], k.outside[i]) << "filter " << k.kind << " byte " << i;
    }
}

// A source pixel of alpha 0 leaves the destination alone, even when its colour bytes are not 0.
TEST(RendererImages, AlphaZeroPixelsAreSkipped)
{
    TestImage img(2, 1, 50, 60, 70, 0);
    img.at(1, 0)[3] = 255;
    Canvas c(2, 1);
    c.renderer.clearAll(9, 8, 7, 200);
    c.renderer.blendImage(img.image, 0, 0, 255);
    EXPECT_EQ(std::vector<uint8_t>(px(c, 0, 0), px(c, 0, 0) + 4), (std::vector<uint8_t>{7, 8, 9, 200}));
    EXPECT_EQ(std::vector<uint8_t>(px(c, 1, 0), px(c, 1, 0) + 4), (std::vector<uint8_t>{50, 60, 70, 255}));
    Canvas faded(2, 1);
    faded.renderer.clearAll(9, 8, 7, 200);
    faded.renderer.blendImage(img.image, 0, 0, 128);
    EXPECT_EQ(std::vector<uint8_t>(px(faded, 0, 0), px(faded, 0, 0) + 4), (std::vector<uint8_t>{7, 8, 9, 200}));
}
