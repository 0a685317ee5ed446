/*
 * Checks PNG decoding into CBitmap and the bitmap's drawing calls. Each image is described by a
 * TestPng::ImageDesc, encoded to bytes, registered under a name in a Scenes::MemoryResources and
 * decoded by constructing CBitmap with that name, or with a file path when the second argument is
 * true. Decoded pixels are read back as four premultiplied bytes, B, G, R, A, from getImage's
 * firstRow and stride. Damaged or missing sources must leave an unloaded, zero-width bitmap that
 * draws nothing, and the drawing tests render into a Scenes::Canvas through a CDrawContext set to
 * the canvas's AGG renderer.
 */
#include "PngFiles.h"
#include "Scenes.h"

#include "gui/drawing/CBitmap.h"
#include "gui/drawing/CDrawContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <zlib.h>
#include <random>
#include <string>
#include <unistd.h>

using Ambri::CBitmap;
using Ambri::CPoint;
using Ambri::CRect;

namespace {

// colorType takes the PNG numbers 0 grey, 2 RGB, 3 palette, 4 grey with alpha and 6 RGBA; pixels
// hold the raw samples, packed into bytes for depths below 8 and stored as big-endian pairs at
// depth 16.
TestPng::ImageDesc desc(unsigned w, unsigned h, int colorType, int depth, std::vector<uint8_t> pixels)
{
    TestPng::ImageDesc s;
    s.width = w;
    s.height = h;
    s.colorType = colorType;
    s.bitDepth = depth;
    s.pixels = std::move(pixels);
    return s;
}

// A bitmap decoded from bytes through the resource path.
struct Decoded {
    // The resources are registered before the CBitmap is built, because the bitmap decodes its
    // named resource during construction.
    Scenes::MemoryResources resources;
    CBitmap* bitmap = nullptr;
    explicit Decoded(std::vector<uint8_t> bytes)
    {
        resources.add("img.png", std::move(bytes));
        bitmap = new CBitmap("img.png", false);
    }
    ~Decoded() { bitmap->forget(); }
    // Each pixel takes four bytes and rows lie stride apart, so with a stride of 16, pixel (2, 1)
    // starts at byte 16 + 8 = 24.
    const uint8_t* pixel(int x, int y) const
    {
        const auto& im = bitmap->getImage();
        return im.firstRow + y * im.stride + x * 4;
    }
};

struct ColourCase {
    const char* name;
    TestPng::ImageDesc desc;
    uint8_t bgra[4];
};

TEST(BitmapDecode, EveryColourTypeBecomesPremultipliedBGRA)
{
    TestPng::ImageDesc palette = desc(2, 1, 3, 8, {0, 1});
    palette.palette = {255, 0, 0, 0, 255, 0};
    TestPng::ImageDesc paletteTrns = palette;
    paletteTrns.trns = {255, 0};
    paletteTrns.pixels = {1, 0};
    // The tRNS values for the RGB and grey cases are 16-bit big-endian samples equal to the pixel,
    // so that pixel becomes fully transparent.
    TestPng::ImageDesc rgbTrns = desc(1, 1, 2, 8, {10, 20, 30});
    rgbTrns.trns = {0, 10, 0, 20, 0, 30};
    TestPng::ImageDesc greyTrns = desc(1, 1, 0, 8, {77});
    greyTrns.trns = {0, 77};

    // The expected bytes are B, G, R, A, with each colour premultiplied as (c * a) >> 8, so even
    // full alpha loses a step: RGB 10, 20, 30 gives 9, 19 and 29, stored reversed, and white gives
    // 254. Red 200 at alpha 128 gives 25600 >> 8 = 100. At depth 16 the high byte is used, so 0xAB
    // (171) gives 170. The palette cases read pixel 0, which is index 0 (red) in the plain case
    // and index 1, given alpha 0 by tRNS, in the other.
    const ColourCase cases[] = {
        {"rgb white", desc(1, 1, 2, 8, {255, 255, 255}), {254, 254, 254, 255}},
        {"rgb", desc(1, 1, 2, 8, {10, 20, 30}), {29, 19, 9, 255}},
        {"rgba alpha 0", desc(1, 1, 6, 8, {200, 50, 50, 0}), {0, 0, 0, 0}},
        {"rgba alpha 128", desc(1, 1, 6, 8, {200, 0, 0, 128}), {0, 0, 100, 128}},
        {"grey", desc(1, 1, 0, 8, {200}), {199, 199, 199, 255}},
        {"grey 1-bit", desc(1, 1, 0, 1, {0x80}), {254, 254, 254, 255}},
        {"grey alpha", desc(1, 1, 4, 8, {100, 128}), {50, 50, 50, 128}},
        {"palette", palette, {0, 0, 254, 255}},
        {"palette tRNS", paletteTrns, {0, 0, 0, 0}},
        {"rgb tRNS", rgbTrns, {0, 0, 0, 0}},
        {"grey tRNS", greyTrns, {0, 0, 0, 0}},
        {"rgb 16-bit", desc(1, 1, 2, 16, {0xAB, 0xCD, 0x12, 0x34, 0xFF, 0xFF}), {254, 17, 170, 255}},
        {"rgba 16-bit", desc(1, 1, 6, 16, {0xFF, 0, 0, 0, 0, 0, 0x80, 0}), {0, 0, 127, 128}},
    };
    for (const auto& k : cases) {
        Decoded d(TestPng::encode(k.desc));
        ASSERT_TRUE(d.bitmap->isLoaded()) << k.name;
        EXPECT_EQ(d.bitmap->getWidth(), k.desc.width);
        EXPECT_EQ(d.bitmap->getHeight(), k.desc.height);
        const uint8_t* p = d.pixel(0, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(p[i], k.bgra[i]) << k.name << " byte " << i;
    }
}

TEST(BitmapDecode, InterlacedMatchesItsPlainTwin)
{
    // A fixed seed keeps the random RGBA pixels the same on every run, and both images must decode
    // to identical bytes whether or not they are interlaced.
    std::mt19937 rng(7);
    const unsigned w = 13, h = 11;
    std::vector<uint8_t> px(w * h * 4);
    for (auto& b : px)
        b = static_cast<uint8_t>(rng());
    TestPng::ImageDesc plain = desc(w, h, 6, 8, px);
    TestPng::ImageDesc interlaced = plain;
    interlaced.interlaced = true;
    Decoded a(TestPng::encode(plain)), b(TestPng::encode(interlaced));
    ASSERT_TRUE(a.bitmap->isLoaded());
    ASSERT_TRUE(b.bitmap->isLoaded());
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(a.pixel(x, y)[i], b.pixel(x, y)[i]);
    // Premultiplied: (colour * alpha) >> 8, zero for alpha 0.
    const uint8_t* src = px.data();
    EXPECT_EQ(a.pixel(0, 0)[2], src[3] ? (src[0] * src[3]) >> 8 : 0);
}

std::vector<uint8_t> validPng()
{
    std::vector<uint8_t> px(8 * 6 * 3, 0x5A);
    return TestPng::encode(desc(8, 6, 2, 8, px));
}

// The PNG layout fixes these offsets: an 8-byte signature, then the IHDR length at 8, its type at
// 12, the width at 16, the height at 20 and the CRC at 29, which covers the 4 type bytes and the
// 13 data bytes starting at offset 12.
std::vector<uint8_t> withHeader(unsigned w, unsigned h)
{
    TestPng::ImageDesc s = desc(1, 1, 6, 8, {1, 2, 3, 4});
    std::vector<uint8_t> bytes = TestPng::encode(s);
    // Patch the IHDR size and fix its checksum, so only the size is wrong.
    auto put = [&](size_t at, uint32_t v) {
        bytes[at] = v >> 24;
        bytes[at + 1] = v >> 16;
        bytes[at + 2] = v >> 8;
        bytes[at + 3] = v;
    };
    put(16, w);
    put(20, h);
    put(29, static_cast<uint32_t>(crc32(0, bytes.data() + 12, 17)));
    return bytes;
}

TEST(BitmapDecode, DamagedFilesAreNotLoadedAndDrawNothing)
{
    const std::vector<uint8_t> good = validPng();
    std::vector<uint8_t> badCrc = good;
    badCrc[good.size() - 20] ^= 0x40; // inside IDAT
    std::vector<uint8_t> badSignature = good;
    badSignature[1] = 'Q';
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // 'header only' keeps 33 bytes, the signature plus the 25-byte IHDR chunk, and 'no end chunk'
    // drops the final 12-byte IEND. 65536 x 65536 x 4 is 2^34, which wraps to 0 in 32 bits; 40000
    // x 30000 x 4 = 4.8e9 wraps to 505032704, far short of the image; 20000 x 20000 x 4 = 1.6e9
    // does not wrap, so the decoder must refuse it on size alone.
    const Case cases[] = {
        {"empty", {}},
        {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 33)},
        {"half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"no end chunk", std::vector<uint8_t>(good.begin(), good.end() - 12)},
        {"bad crc", badCrc},
        {"bad signature", badSignature},
        {"width x height x 4 wraps 32 bits", withHeader(65536, 65536)},
        {"short buffer if wrapped", withHeader(40000, 30000)},
        {"over the pixel limit", withHeader(20000, 20000)},
    };
    for (const auto& k : cases) {
        Decoded d(k.bytes);
        EXPECT_FALSE(d.bitmap->isLoaded()) << k.name;
        EXPECT_EQ(d.bitmap->getWidth(), 0) << k.name;
        EXPECT_EQ(d.bitmap->getImage().firstRow, nullptr) << k.name;
        // Both the plain and the scaled draw of the failed bitmap must leave every byte of the 8 x
        // 8 canvas at zero.
        Scenes::Canvas c(8, 8);
        Ambri::CDrawContext ctx(nullptr, nullptr, nullptr);
        ctx.setAGGRenderer(&c.renderer);
        ctx.resetClipRect();
        d.bitmap->draw(&ctx, CRect(0, 0, 8, 8));
        d.bitmap->drawScaled(&ctx, CRect(0, 0, 8, 6), CRect(0, 0, 8, 8));
        for (int i = 0; i < 8 * 8 * 4; ++i)
            ASSERT_EQ(c.pixels()[i], 0) << k.name;
    }
    Decoded ok(good);
    EXPECT_TRUE(ok.bitmap->isLoaded());
}

TEST(BitmapDecode, MissingSourcesLeaveAnEmptyBitmap)
{
    Scenes::MemoryResources resources;
    auto* fromResource = new CBitmap("nope.png", false);
    EXPECT_FALSE(fromResource->isLoaded());
    fromResource->forget();
    auto* fromFile = new CBitmap("/nonexistent/x.png", true);
    EXPECT_FALSE(fromFile->isLoaded());
    EXPECT_FALSE(fromFile->loadFromPath("/nonexistent/y.png"));
    EXPECT_FALSE(fromFile->loadFromStream(nullptr));
    EXPECT_FALSE(fromFile->loadFromResource(Ambri::CResourceDescription()));
    fromFile->forget();
}

TEST(BitmapDecode, LoadsFromFileAndReloadsInPlace)
{
    // mkstemp replaces the X's with a unique name and opens the file; the Removed guard deletes
    // the file even when an ASSERT ends the test early.
    char path[] = "/tmp/orl_gui_bitmap_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    struct Removed {
        const char* path;
        ~Removed() { std::remove(path); }
    } removed{path};
    const std::vector<uint8_t> bytes = TestPng::encode(desc(3, 2, 2, 8, std::vector<uint8_t>(18, 255)));
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    auto* b = new CBitmap(path, true);
    EXPECT_TRUE(b->isLoaded());
    EXPECT_EQ(b->getWidth(), 3);
    Scenes::MemoryResources resources;
    resources.add("other.png", TestPng::encode(desc(5, 4, 0, 8, std::vector<uint8_t>(20, 0))));
    // The reload replaces the 3 x 2 image loaded from the file with the 5 x 4 grey resource,
    // inside the same object.
    b->loadFromNewResource("other.png");
    EXPECT_TRUE(b->isLoaded());
    EXPECT_EQ(b->getWidth(), 5);
    EXPECT_EQ(b->getHeight(), 4);
    // A file cut short: the reads that cannot be filled fail the decode instead of leaving stale bytes.
    FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size() - 20, f);
    std::fclose(f);
    EXPECT_FALSE(b->loadFromPath(path));
    EXPECT_FALSE(b->isLoaded());
    EXPECT_EQ(b->getWidth(), 0);
    // Drawing into the bitmap after a failed reload touches no stale pixels (ASan watches).
    b->getDrawContext().setFillColor(Ambri::kRedCColor);
    b->getDrawContext().drawRect(CRect(0, 0, 10, 10), Ambri::kDrawFilled);
    // After the failed reload the draw context's renderer has width 0, so the filled rectangle has
    // nowhere to land.
    EXPECT_EQ(b->getDrawContext().getAGGRenderer()->width(), 0u);
    b->forget();
    std::remove(path);
}

// ------------------------------------------------------------------------------------------- Drawing

struct DrawSetup {
    Scenes::Canvas canvas{64, 64};
    Ambri::CDrawContext ctx{nullptr, nullptr, nullptr};
    DrawSetup()
    {
        ctx.setAGGRenderer(&canvas.renderer);
        ctx.resetClipRect();
    }
    const uint8_t* px(int x, int y) { return canvas.pixels() + y * canvas.surface.getStride() + x * 4; }
};

TEST(BitmapDraw, OnePixelClipDrawsThatPixelColumn)
{
    Decoded d(TestPng::encode(desc(4, 4, 2, 8, std::vector<uint8_t>(48, 255))));
    DrawSetup s;
    // The clip (2, 0, 3, 64) admits only column 2, so of the white 4 x 4 image only x = 2 gets
    // alpha, and the clip rectangle must come through the draw unchanged.
    s.ctx.setClipRect(CRect(2, 0, 3, 64));
    d.bitmap->draw(&s.ctx, CRect(0, 0, 4, 4));
    EXPECT_EQ(s.px(2, 1)[3], 255);
    EXPECT_EQ(s.px(1, 1)[3], 0);
    EXPECT_EQ(s.px(3, 1)[3], 0);
    EXPECT_EQ(s.ctx.getClipRect(), CRect(2, 0, 3, 64));
    DrawSetup row;
    row.ctx.setClipRect(CRect(0, 1, 64, 2));
    d.bitmap->draw(&row.ctx, CRect(0, 0, 4, 4));
    EXPECT_EQ(row.px(1, 1)[3], 255);
    EXPECT_EQ(row.px(1, 0)[3], 0);
    EXPECT_EQ(row.px(1, 2)[3], 0);
}

TEST(BitmapDraw, FilmStripFrameIsPickedBySourceOffset)
{
    // 65 frames of 43 pixels; frame k has red k.
    const unsigned frames = 65, fh = 43, w = 2;
    // Frame k fills rows 43k to 43k + 42 with red k, and 65 frames make a strip 2795 rows tall.
    std::vector<uint8_t> px;
    for (unsigned y = 0; y < frames * fh; ++y)
        for (unsigned x = 0; x < w; ++x) {
            px.push_back(static_cast<uint8_t>(y / fh));
            px.push_back(0);
            px.push_back(0);
        }
    Decoded d(TestPng::encode(desc(w, frames * fh, 2, 8, px)));
    ASSERT_EQ(d.bitmap->getHeight(), 2795);
    const unsigned ks[] = {0, 1, 64};
    for (unsigned k : ks) {
        DrawSetup s;
        // The source offset (0, 43k) picks frame k. Red k under opaque alpha reads (k * 255) >> 8,
        // so k = 64 reads 16320 >> 8 = 63 and k = 1 reads 0.
        d.bitmap->draw(&s.ctx, CRect(10, 5, 12, 5 + fh), CPoint(0, k * fh));
        EXPECT_EQ(s.px(10, 5)[2], (k * 255) >> 8) << k;
        EXPECT_EQ(s.px(11, 5 + fh - 1)[2], (k * 255) >> 8) << k;
        // Drawn, not left alone: frame 0's red 0 is also what an untouched canvas holds.
        EXPECT_EQ(s.px(10, 5)[3], 255) << k;
        EXPECT_EQ(s.px(11, 5 + fh - 1)[3], 255) << k;
        EXPECT_EQ(s.px(10, 5 + fh)[3], 0) << k;
    }
}

// The alpha blit's source rectangle is one pixel wider and taller than the plain blit's (the LED meters
// draw their lit part with it): a 2 x 2 destination shows a third column and row of the bitmap.
TEST(BitmapDraw, AlphaBlendSourceIsOnePixelLargerThanDraw)
{
    // 4 x 4, column x has red 60 x + 10, row y green 60 y + 10, all opaque.
    std::vector<uint8_t> px;
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 4; ++x) {
            px.push_back(static_cast<uint8_t>(60 * x + 10));
            px.push_back(static_cast<uint8_t>(60 * y + 10));
            px.push_back(0);
        }
    Decoded d(TestPng::encode(desc(4, 4, 2, 8, px)));
    DrawSetup blend, plain;
    d.bitmap->drawAlphaBlend(&blend.ctx, CRect(10, 1, 12, 3), CPoint(0, 0), 255);
    d.bitmap->draw(&plain.ctx, CRect(10, 1, 12, 3), CPoint(0, 0));
    // The plain draw of (10, 1, 12, 3) covers x 10 to 11 and y 1 to 2, while the blend covers x 10
    // to 12 and y 1 to 3. At x = 12 the red sample is 60 * 2 + 10 = 130, which reads 130 * 255 >>
    // 8 = 129.
    for (int y = 1; y < 5; ++y)
        for (int x = 10; x < 14; ++x) {
            const bool inBlend = x <= 12 && y <= 3;
            const bool inDraw = x <= 11 && y <= 2;
            EXPECT_EQ(blend.px(x, y)[3], inBlend ? 255 : 0) << x << "," << y;
            EXPECT_EQ(plain.px(x, y)[3], inDraw ? 255 : 0) << x << "," << y;
            if (inBlend) {
                EXPECT_EQ(blend.px(x, y)[2], ((60 * (x - 10) + 10) * 255) >> 8) << x << "," << y;
                EXPECT_EQ(blend.px(x, y)[1], ((60 * (y - 1) + 10) * 255) >> 8) << x << "," << y;
            }
        }
}

TEST(BitmapDraw, OffsetContextAlphaBlendAndScale)
{
    Decoded d(TestPng::encode(desc(2, 2, 2, 8, std::vector<uint8_t>(12, 255))));
    DrawSetup s;
    s.canvas.renderer.clearAll(0, 0, 0, 255);
    // The offset shifts every draw, so (1, 1, 3, 3) lands on x 11 to 12 and y 21 to 22 of the
    // black canvas, leaving x = 13 black.
    s.ctx.offset = CPoint(10, 20);
    d.bitmap->draw(&s.ctx, CRect(1, 1, 3, 3));
    EXPECT_EQ(s.px(11, 21)[0], 254);
    EXPECT_EQ(s.px(12, 22)[0], 254);
    EXPECT_EQ(s.px(13, 22)[0], 0);
    // After the offset the blend lands at (20, 21), and white at alpha 128 over black gives about
    // half, 127.
    d.bitmap->drawAlphaBlend(&s.ctx, CRect(10, 1, 12, 3), CPoint(0, 0), 128);
    EXPECT_NEAR(s.px(20, 21)[0], 127, 1);
    // After the offset, the 2 x 2 source scales into the 8 x 8 square at (30, 20), and (34, 24)
    // lies in its solid middle.
    d.bitmap->drawScaled(&s.ctx, CRect(0, 0, 2, 2), CRect(20, 0, 28, 8));
    EXPECT_EQ(s.px(34, 24)[0], 254);
    // The bilinear edge takes weight from the transparent outside, so black shows through.
    EXPECT_LT(s.px(30, 20)[0], 200);
    EXPECT_GT(s.px(30, 20)[0], 20);
}

} // namespace
