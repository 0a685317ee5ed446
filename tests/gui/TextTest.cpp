/*
 * Tests the text path of the AGG-based renderer from the bottom up. The layers are UTF-8 decoding,
 * the FreeType glyph engine with its face cache and 26.6 sizes, and the LCD sub-pixel filter and
 * span renderer. Above them come whole-string drawing on a Canvas and font descriptors that load
 * regular and bold bytes by name. Drawing tests paint black text on an opaque white canvas and
 * judge the result through ink, which returns the box of pixels whose colour bytes are no longer
 * 255. The last test borrows the shared toolkit font and restores its style.
 */
#include "Scenes.h"

#include "gui/drawing/CFontDesc.h"
#include "gui/drawing/DravixAGG.h"
#include "gui/drawing/font_engine_ft2_lcd.h"
#include "gui/drawing/ren_rgba_lcd.h"

#include <agg_scanline_u.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using Scenes::Canvas;

namespace {

// A failed load is reported as a test failure but still returns the empty vector, so the later
// asserts fail instead of the test stopping here.
std::vector<char> fontBytes(const char* entry = "arial.ttf")
{
    std::vector<char> bytes;
    EXPECT_TRUE(Ambri::loadFontEntry(entry, bytes)) << entry;
    return bytes;
}

const uint8_t* px(Canvas& c, int x, int y)
{
    // Assumes four bytes per pixel and rows that are stride bytes apart; there is no bounds check.
    return c.pixels() + y * c.surface.getStride() + x * 4;
}

// Painted rows and columns (any colour byte changed from the background's 255).
struct InkBox {
    // Starts inverted, so a canvas without ink leaves x2 at -1 and empty() true; once ink is
    // found, all four bounds are inclusive.
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    bool empty() const { return x2 < 0; }
};
InkBox ink(Canvas& c)
{
    InkBox b;
    for (unsigned y = 0; y < c.surface.getHeight(); ++y)
        for (unsigned x = 0; x < c.surface.getWidth(); ++x) {
            const uint8_t* p = px(c, x, y);
            // Only the three colour bytes are compared, so a change to alpha alone does not count
            // as ink.
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) {
                b.x1 = std::min<int>(b.x1, x);
                b.y1 = std::min<int>(b.y1, y);
                b.x2 = std::max<int>(b.x2, x);
                b.y2 = std::max<int>(b.y2, y);
            }
        }
    return b;
}

// ------------------------------------------------------------------------------------------- UTF-8

TEST(TextDecoding, Utf8WalkWithStrayBytesAndCutSequences)
{
    struct Case {
        const char* text;
        std::vector<unsigned> codePoints;
    };
    // A cut sequence yields nothing and stray continuation bytes are skipped. A lead byte followed
    // by plain bytes still takes them as its tail: 0xE2 gives its low bits 0x2, and 'A' and 'B'
    // give their low six bits, 1 and 2.
    const Case cases[] = {
        {"", {}},
        {"AB", {'A', 'B'}},
        {"A\x80\xBF" "B", {'A', 'B'}},
        {"A\x80", {'A'}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xC3\xA9x", {0xE9, 'x'}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"a\xE2\x82", {'a'}}, // cut short by the end: dropped, nothing read beyond
        {"\xE2" "AB", {(0x2u << 12) | (1u << 6) | 2u}},
    };
    for (const auto& k : cases) {
        std::vector<unsigned> got;
        const char* p = k.text;
        unsigned cp;
        // nextCodePoint moves p past the bytes it consumed and returns false at the end of the
        // string.
        while (DravixAGG::nextCodePoint(p, cp))
            got.push_back(cp);
        EXPECT_EQ(got, k.codePoints) << k.text;
    }
}

// ------------------------------------------------------------------------------------------- Engine

TEST(GlyphEngine, SubPixelFilterTables)
{
    agg::scanline_storage_lcd s;
    // Weights just below 0.4, 0.2, 0.1: coverage 5 gives 1 (not 2) on its own sample.
    const int cases[][4] = {{5, 1, 0, 0}, {10, 3, 1, 0}, {255, 101, 50, 25}, {0, 0, 0, 0}};
    // Coverage 0 must map to 0 in all three tables, so empty samples add nothing to their
    // neighbours.
    for (const auto& k : cases) {
        EXPECT_EQ(s.primary[k[0]], k[1]) << k[0];
        EXPECT_EQ(s.secondary[k[0]], k[2]) << k[0];
        EXPECT_EQ(s.tertiary[k[0]], k[3]) << k[0];
    }
}

// Serializes the storage and reads it back through AGG's adaptor, flattening every stored span
// into one list of covers. The leftmost x is reported through minX, which is left unchanged when
// nothing is stored.
std::vector<uint8_t> storedCovers(agg::scanline_storage_lcd& s, int& minX)
{
    std::vector<uint8_t> data(s.byte_size());
    s.serialize(data.data());
    agg::serialized_scanlines_adaptor_aa<agg::int8u> adaptor(data.data(), data.size(), 0, 0);
    agg::serialized_scanlines_adaptor_aa<agg::int8u>::embedded_scanline sl;
    std::vector<uint8_t> covers;
    if (adaptor.rewind_scanlines()) {
        minX = adaptor.min_x();
        while (adaptor.sweep_scanline(sl)) {
            auto span = sl.begin();
            // A swept scanline has at least one span, so the count is decremented after each span
            // and the loop stops at zero. A negative len marks a solid span whose single cover
            // repeats |len| times.
            for (unsigned n = sl.num_spans();;) {
                for (int j = 0; j < std::abs(span->len); ++j)
                    covers.push_back(span->len < 0 ? span->covers[0] : span->covers[j]);
                if (--n == 0)
                    break;
                ++span;
            }
        }
    }
    return covers;
}

TEST(GlyphEngine, LcdStoreSpreadsEachSampleOverFiveTaps)
{
    struct Case {
        uint8_t cover;
        int expectedMinX;
        std::vector<uint8_t> covers;
    };
    // Full coverage at x = 10 spreads over x = 8 to 12 as tertiary, secondary, primary, secondary,
    // tertiary, so minX is 8. Coverage 5 has zero side weights, so only its own sample at 10 is
    // stored.
    const Case cases[] = {{255, 8, {25, 50, 101, 50, 25}}, {5, 10, {1}}};
    for (const auto& k : cases) {
        agg::scanline_storage_lcd s;
        // lcdEnabled is set before prepare. The scanline covers x from 0 to 100, gets one cell at
        // x = 10 and is finalized on row 3 before it is rendered.
        s.lcdEnabled = true;
        s.prepare();
        agg::scanline_u8 sl;
        sl.reset(0, 100);
        sl.add_cell(10, k.cover);
        sl.finalize(3);
        s.render(sl);
        int minX = 0;
        EXPECT_EQ(storedCovers(s, minX), k.covers);
        EXPECT_EQ(minX, k.expectedMinX);
    }
}

TEST(GlyphEngine, FacesAreReusedByNameAndOldestDropped)
{
    const auto bytes = fontBytes();
    // The constructor argument caps the face cache at two faces.
    agg::font_engine_ft2_lcd engine(2);
    const char* names[] = {"A", "B", "A"};
    for (const char* n : names)
        ASSERT_TRUE(engine.load_font(n, 0, agg::glyph_ft2_lcd_gray8, bytes.data(), static_cast<long>(bytes.size())));
    // Loading "A" a second time reuses its face instead of opening another.
    EXPECT_EQ(engine.num_faces(), 2u);
    ASSERT_TRUE(engine.load_font("C", 0, agg::glyph_ft2_lcd_gray8, bytes.data(), static_cast<long>(bytes.size())));
    EXPECT_EQ(engine.num_faces(), 2u);
    // Garbage bytes fail and leave no current face.
    const char junk[64] = {};
    EXPECT_FALSE(engine.load_font("D", 0, agg::glyph_ft2_lcd_gray8, junk, sizeof junk));
    EXPECT_FALSE(engine.prepare_glyph('H'));
    EXPECT_EQ(engine.ascender(), 0.0);
    EXPECT_FALSE(engine.height(10));
}

TEST(GlyphEngine, SizesAreStoredIn26Dot6AndSignatureNamesSettings)
{
    const auto bytes = fontBytes();
    agg::font_engine_ft2_lcd engine(4);
    ASSERT_TRUE(engine.load_font("arial.ttf", 0, agg::glyph_ft2_lcd_lcd, bytes.data(), static_cast<long>(bytes.size())));
    // A 26.6 size is the value times 64, truncated: 8.4852816 * 64 = 543.06 gives 543, and
    // 127.279224 * 64 = 8145.87 gives 8145. Setting a size must raise change_stamp.
    const int stamp = engine.change_stamp();
    engine.height(8.4852816);
    engine.width(127.279224);
    EXPECT_EQ(engine.height26_6(), 543);
    EXPECT_EQ(engine.width26_6(), 8145);
    EXPECT_GT(engine.change_stamp(), stamp);
    // The signature is compared as a whole, so any change to a size or setting changes the string.
    EXPECT_STREQ(engine.font_signature(),
                 "arial.ttf,0,0,2,0:543x8145,2,0,000100000000000000000000000100000000000000000000,"
                 "0.000000,0.000000,1.000000");
}

// With the face cache full the face opened first goes, even when it was used since: a cached name answers
// without reading its bytes (junk works), a dropped one has to be opened again (junk fails).
TEST(GlyphEngine, FullFaceCacheDropsTheFaceOpenedFirst)
{
    const auto bytes = fontBytes();
    const char junk[64] = {};
    agg::font_engine_ft2_lcd engine(2);
    // With room for two faces, A and B are opened and A is a cache hit. C then evicts A, because A
    // was opened first.
    for (const char* n : {"A", "B", "A", "C"})
        ASSERT_TRUE(engine.load_font(n, 0, agg::glyph_ft2_lcd_gray8, bytes.data(), static_cast<long>(bytes.size())));
    EXPECT_TRUE(engine.load_font("C", 0, agg::glyph_ft2_lcd_gray8, junk, sizeof junk));
    EXPECT_TRUE(engine.load_font("B", 0, agg::glyph_ft2_lcd_gray8, junk, sizeof junk));
    EXPECT_FALSE(engine.load_font("A", 0, agg::glyph_ft2_lcd_gray8, junk, sizeof junk));
}

// Sizes at or below zero, not finite or absurdly large never reach FreeType (a negative 26.6 height shifted
// as unsigned asked it for glyphs gigabytes large); no glyph is prepared until a usable height is set.
TEST(GlyphEngine, UnusableSizesNeverReachFreeType)
{
    const auto bytes = fontBytes();
    agg::font_engine_ft2_lcd engine(4);
    ASSERT_TRUE(engine.load_font("f", 0, agg::glyph_ft2_lcd_gray8, bytes.data(), static_cast<long>(bytes.size())));
    const double inf = std::numeric_limits<double>::infinity();
    for (double h : {-12.0, -0.001, 0.0, std::nan(""), inf, -inf, 1e12}) {
        // The height is reset to a usable 12 before each bad value. A zero afterwards shows that
        // the bad value cleared the size rather than being ignored.
        ASSERT_TRUE(engine.height(12));
        ASSERT_FALSE(engine.height(h)) << h;
        EXPECT_EQ(engine.height26_6(), 0) << h;
        EXPECT_FALSE(engine.prepare_glyph('H')) << h;
    }
    for (double w : {-5.0, std::nan(""), inf, 1e12}) {
        ASSERT_TRUE(engine.height(12));
        // A bad width is stored as 0 but does not block glyphs, since the height is still set.
        engine.width(w);
        EXPECT_EQ(engine.width26_6(), 0) << w;
        EXPECT_TRUE(engine.prepare_glyph('H')) << w;
    }
}

TEST(GlyphEngine, SpaceIsEmptyAndKerningNeedsRealGlyphs)
{
    const auto bytes = fontBytes();
    const agg::glyph_ft2_lcd_type kinds[] = {agg::glyph_ft2_lcd_gray8, agg::glyph_ft2_lcd_lcd};
    for (auto kind : kinds) {
        agg::font_engine_ft2_lcd engine(4);
        ASSERT_TRUE(engine.load_font("f", 0, kind, bytes.data(), static_cast<long>(bytes.size())));
        engine.height(12);
        // A space has no outline. Both kinds give a gray8 record of 16 bytes, with inverted bounds
        // (x1 > x2) that mark it as empty.
        ASSERT_TRUE(engine.prepare_glyph(' '));
        EXPECT_EQ(engine.data_type(), agg::glyph_data_gray8);
        EXPECT_EQ(engine.data_size(), 16u);
        EXPECT_GT(engine.bounds().x1, engine.bounds().x2);
        ASSERT_TRUE(engine.prepare_glyph('H'));
        EXPECT_GT(engine.data_size(), 16u);
        double x = 0, y = 0;
        // Glyph index 0 is the missing glyph, so no kerning applies and x keeps its value.
        EXPECT_FALSE(engine.add_kerning(0, 5, &x, &y));
        EXPECT_EQ(x, 0);
    }
}

// ------------------------------------------------------------------------------------------- LCD spans

TEST(LcdRenderer, SpanBytesPerSubPixelAndClipping)
{
    uint8_t row[12] = {0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0, 7};
    // One row of three pixels, four bytes each. The LCD renderer addresses this row in sub-pixels,
    // three per pixel.
    agg::row_accessor<agg::int8u> rb(row, 3, 1, 12);
    agg::ren_rgba_lcd<agg::row_accessor<agg::int8u>, DravixLcdOrder> lcd;
    lcd.attach(rb);
    lcd.clip_box(0, 0, 6, 0); // the last pixel column is outside (exclusive right bound)
    const uint8_t covers[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    // Starts on the green sub-pixel of pixel 0: green gets the green component.
    lcd.blend_solid_hspan(1, 0, 8, agg::rgba8(255, 128, 0, 255), covers);
    // Sub-pixels 0, 1 and 2 of a pixel are red, green and blue, stored at bytes 2, 1 and 0. At
    // full coverage alpha is (255 * 256) >> 8 = 255, so green 128 writes 127 and red 255 writes
    // 254. The span covers sub-pixels 1 to 5 and clips 6 to 8, so pixel 2 and every alpha byte 7
    // stay as they were.
    const uint8_t expected[12] = {0, 127, 0, 7, 0, 127, 254, 7, 0, 0, 0, 7};
    EXPECT_EQ(std::memcmp(row, expected, 12), 0);

    uint8_t before[12];
    std::memcpy(before, row, 12);
    lcd.blend_solid_hspan(0, 0, 3, agg::rgba8(255, 255, 255, 0), covers); // alpha 0
    lcd.blend_solid_hspan(0, 1, 3, agg::rgba8(255, 255, 255, 255), covers); // row outside
    lcd.blend_solid_hspan(-5, 0, 4, agg::rgba8(255, 255, 255, 255), covers); // all left of the box
    // A transparent colour, a row outside the clip box and a span wholly left of x 0 must each
    // leave the row untouched.
    EXPECT_EQ(std::memcmp(row, before, 12), 0);

    // Partial coverage: alpha = (A * (q + 1)) >> 8, byte = (old * 256 + alpha * (K - old)) >> 8.
    uint8_t one[4] = {100, 100, 100, 0};
    // A single pixel, clipped to its three sub-pixels.
    agg::row_accessor<agg::int8u> rb1(one, 1, 1, 4);
    lcd.attach(rb1);
    lcd.clip_box(0, 0, 3, 0);
    const uint8_t half[3] = {127, 127, 127};
    lcd.blend_solid_hspan(0, 0, 3, agg::rgba8(200, 0, 100, 200), half);
    // alpha = (200 * 128) >> 8 = 100; red: (100*256 + 100*100) >> 8 = 139; green 60; blue 100.
    EXPECT_EQ(one[2], 139);
    EXPECT_EQ(one[1], 60);
    EXPECT_EQ(one[0], 100);
    // The alpha byte is never written, even for a partly opaque colour.
    EXPECT_EQ(one[3], 0);
}

// ------------------------------------------------------------------------------------------- Text

struct TextCanvas : Canvas {
    // The bytes are loaded before the constructor body passes them to font, and the canvas keeps
    // owning them afterwards.
    std::vector<char> bytes = fontBytes();
    TextCanvas(unsigned w, unsigned h, DravixAGG::FontCacheType type = DravixAGG::LcdFontCache, double size = 12)
        : Canvas(w, h)
    {
        // The opaque white background lets ink() treat any non-white colour byte as text.
        renderer.clearAll(255, 255, 255, 255);
        renderer.font("arial.ttf", bytes.data(), static_cast<long>(bytes.size()), size, type);
        renderer.fillColor(0, 0, 0, 255);
    }
};

TEST(Text, WidthsOfEmptyAndRepeatedStrings)
{
    const DravixAGG::FontCacheType kinds[] = {DravixAGG::RasterFontCache, DravixAGG::GrayFontCache,
                                              DravixAGG::LcdFontCache, DravixAGG::VectorFontCache};
    for (auto kind : kinds) {
        TextCanvas c(10, 10, kind);
        EXPECT_EQ(c.renderer.textWidth(""), 0.0);
        const double one = c.renderer.textWidth("H");
        EXPECT_GT(one, 5.0) << kind;
        EXPECT_LT(one, 12.0) << kind;
        // Widths add up exactly for repeated H, and the stray 0x80 byte adds no width.
        EXPECT_NEAR(c.renderer.textWidth("HHH"), 3 * one, 1e-9);
        EXPECT_NEAR(c.renderer.textWidth("H\x80H"), 2 * one, 1e-9);
    }
}

TEST(Text, UnusableFontSizesDrawNothing)
{
    const DravixAGG::FontCacheType kinds[] = {DravixAGG::RasterFontCache, DravixAGG::GrayFontCache,
                                              DravixAGG::LcdFontCache, DravixAGG::VectorFontCache};
    for (auto kind : kinds)
        for (double size : {-12.0, 0.0, std::nan("")}) {
            // The unusable size goes straight into the constructor's font call.
            TextCanvas c(40, 20, kind, size);
            c.renderer.text(2, 15, "Hg");
            EXPECT_TRUE(ink(c).empty()) << kind << " " << size;
        }
}

TEST(Text, CodePointsAboveBmpHaveTheirOwnCacheSlots)
{
    TextCanvas c(10, 10);
    // U+10041 is not in the font (glyph 0); prepared first, it must not take over 'A' (U+0041).
    const agg::glyph_cache* high = c.renderer.fontCache().glyph(0x10041);
    const agg::glyph_cache* low = c.renderer.fontCache().glyph(0x41);
    ASSERT_NE(high, nullptr);
    ASSERT_NE(low, nullptr);
    EXPECT_NE(high, low);
    // Index 0 is the missing glyph; 'A' must resolve to a real one.
    EXPECT_EQ(high->glyph_index, 0u);
    EXPECT_NE(low->glyph_index, 0u);
    // Asking again returns the same slot, so the glyph is not prepared twice.
    EXPECT_EQ(c.renderer.fontCache().glyph(0x41), low);
    // Beyond Unicode everything shares the missing glyph.
    EXPECT_EQ(c.renderer.fontCache().glyph(0x7FFFFFFF), c.renderer.fontCache().glyph(0x200000));
}

TEST(Text, VerticalAlignmentUsesTheHeightOfH)
{
    struct Case {
        DravixAGG::TextAlignment vertical;
        const char* text;
    };
    const Case cases[] = {{DravixAGG::AlignTop, "HH"}, {DravixAGG::AlignCenter, "HH"}, {DravixAGG::AlignTop, "xx"}};
    for (const auto& k : cases) {
        TextCanvas c(60, 40, DravixAGG::GrayFontCache);
        const agg::glyph_cache* h = c.renderer.fontCache().glyph('H');
        ASSERT_NE(h, nullptr);
        // The cap height is the vertical extent of H's bounds.
        const int capHeight = h->bounds.y2 - h->bounds.y1;
        c.renderer.textAlignment(DravixAGG::AlignLeft, k.vertical);
        c.renderer.text(5, 20, k.text);
        const InkBox b = ink(c);
        ASSERT_FALSE(b.empty());
        // Top alignment puts the baseline one cap height below y, and centre alignment half a cap
        // height below it. "xx" gets the same baseline, because alignment measures H and not the
        // drawn text. b.y2 + 1 is the row below the lowest ink and is compared within one pixel.
        const int baseline = k.vertical == DravixAGG::AlignTop ? 20 + capHeight : 20 + capHeight / 2;
        EXPECT_NEAR(b.y2 + 1, baseline, 1) << k.text;
        if (std::string(k.text) == "HH") {
            EXPECT_NEAR(b.y2 + 1 - b.y1, capHeight, 1);
        }
    }
}

TEST(Text, HorizontalAlignmentAnchorsLeftRightAndCentre)
{
    const std::pair<DravixAGG::TextAlignment, double> cases[] = {
        {DravixAGG::AlignLeft, 0.0}, {DravixAGG::AlignRight, -1.0}, {DravixAGG::AlignCenter, -0.5}};
    for (const auto& k : cases) {
        TextCanvas c(120, 30, DravixAGG::GrayFontCache);
        const double w = c.renderer.textWidth("HHHH");
        c.renderer.textAlignment(k.first, DravixAGG::AlignTop);
        c.renderer.text(60, 5, "HHHH");
        const InkBox b = ink(c);
        // Left alignment puts the first ink at 60, right at 60 - w and centre at 60 - w / 2. The
        // 2.5 tolerance allows for H's side bearing and anti-aliased edges.
        EXPECT_NEAR(b.x1, 60 + k.second * w, 2.5) << k.first;
    }
}

TEST(Text, LcdTextStopsBeforeTheLastClipColumnAndKeepsAlpha)
{
    TextCanvas c(40, 20);
    // The right bound 10 is exclusive, so column 9 is the last that may take ink, and column 10
    // must keep a white red byte.
    c.renderer.clipBox(0, 0, 10, 20);
    c.renderer.textAlignment(DravixAGG::AlignLeft, DravixAGG::AlignTop);
    c.renderer.text(1, 3, "HHHHHH");
    const InkBox b = ink(c);
    ASSERT_FALSE(b.empty());
    EXPECT_LE(b.x2, 9);
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(px(c, 10, y)[2], 255);
    for (unsigned i = 3; i < 40 * 20 * 4; i += 4)
        ASSERT_EQ(c.pixels()[i], 255) << "LCD text never writes alpha";

    TextCanvas faded(40, 20);
    // A fully transparent fill colour paints nothing.
    faded.renderer.fillColor(0, 0, 0, 0);
    faded.renderer.text(1, 3, "HHH");
    EXPECT_TRUE(ink(faded).empty());
}

// The alpha check above runs on an opaque canvas, where writing 255 would go unseen: on a translucent one
// the alpha bytes must keep their value too, while the colour bytes take the text.
TEST(Text, LcdTextKeepsAlphaOnATranslucentCanvas)
{
    TextCanvas c(40, 20);
    // The clear sets every alpha byte to 123; each must still read 123 after the text is drawn.
    c.renderer.clearAll(255, 255, 255, 123);
    c.renderer.textAlignment(DravixAGG::AlignLeft, DravixAGG::AlignTop);
    c.renderer.text(1, 3, "HHH");
    EXPECT_FALSE(ink(c).empty());
    for (unsigned i = 3; i < 40 * 20 * 4; i += 4)
        ASSERT_EQ(c.pixels()[i], 123) << "pixel " << i / 4;
}

// Truncation cuts the pen start to whole pixels before the shift; without it raster glyphs land on the
// nearest pixel.
TEST(Text, TruncateCutsThePenStartToWholePixels)
{
    auto draw = [](double x, bool truncate, double shift) {
        TextCanvas c(40, 24, DravixAGG::GrayFontCache);
        c.renderer.textAlignment(DravixAGG::AlignLeft, DravixAGG::AlignTop);
        c.renderer.text(x, 4, "H", truncate, shift, 0);
        return std::vector<uint8_t>(c.pixels(), c.pixels() + 40 * 24 * 4);
    };
    // Whole-pixel positions 5, 6 and 7 give the reference images. Truncation cuts 5.7 to 5,
    // rounding takes it to 6, and truncation with a shift of 2 lands on 5 + 2 = 7.
    const auto atFive = draw(5.0, false, 0), atSix = draw(6.0, false, 0), atSeven = draw(7.0, false, 0);
    ASSERT_NE(atFive, atSix);
    EXPECT_EQ(draw(5.7, true, 0), atFive);
    EXPECT_EQ(draw(5.7, false, 0), atSix);
    EXPECT_EQ(draw(5.7, true, 2.0), atSeven);
}

// A positive angle above 0.01 rad turns outline text about its anchor; smaller or negative angles and
// raster kinds stay level.
TEST(Text, AngleTurnsOutlineTextOnly)
{
    struct Case {
        DravixAGG::FontCacheType kind;
        double angle;
        bool turned;
    };
    const Case cases[] = {{DravixAGG::VectorFontCache, agg::pi / 2, true},
                          {DravixAGG::VectorFontCache, 0.01, false},
                          {DravixAGG::VectorFontCache, -agg::pi / 2, false},
                          {DravixAGG::GrayFontCache, agg::pi / 2, false}};
    for (const auto& k : cases) {
        TextCanvas c(80, 80, k.kind);
        // Reloads the same font with the case's angle, replacing the font the constructor set.
        c.renderer.font("arial.ttf", c.bytes.data(), static_cast<long>(c.bytes.size()), 12, k.kind, k.angle);
        c.renderer.textAlignment(DravixAGG::AlignLeft, DravixAGG::AlignTop);
        c.renderer.text(40, 40, "HHHHH");
        const InkBox b = ink(c);
        ASSERT_FALSE(b.empty()) << k.kind << " " << k.angle;
        const int w = b.x2 - b.x1, h = b.y2 - b.y1;
        if (k.turned) {
            // A turned run must be more than twice as tall as it is wide; a level one more than
            // twice as wide as it is tall.
            EXPECT_GT(h, 2 * w) << k.angle;
            // Turned clockwise about the anchor (40, 40): the text runs down from it, left of it.
            EXPECT_NEAR(b.y1, 40, 2);
            EXPECT_LE(b.x2, 41);
        } else {
            EXPECT_GT(w, 2 * h) << k.kind << " " << k.angle;
        }
    }
}

TEST(Text, LcdTextUsesStoredFillColourAfterAGradient)
{
    TextCanvas lcd(60, 20);
    // The gradient fill is set after the constructor's black fill colour. The LCD text drawn next
    // must still come out black.
    lcd.renderer.fillLinearGradient(0, 0, 60, 0, agg::rgba8(255, 0, 0, 255), agg::rgba8(0, 0, 255, 255), 1.0);
    lcd.renderer.text(2, 3, "HHHH");
    const InkBox b = ink(lcd);
    ASSERT_FALSE(b.empty());
    // Opaque black: the darkest sub-pixels reach 0 in every channel.
    int darkest = 255;
    for (int x = b.x1; x <= b.x2; ++x)
        for (int y = b.y1; y <= b.y2; ++y)
            darkest = std::min<int>(darkest, std::max({px(lcd, x, y)[0], px(lcd, x, y)[1], px(lcd, x, y)[2]}));
    EXPECT_LT(darkest, 20);
}

TEST(Text, AttachResetsAlignmentButKeepsFont)
{
    TextCanvas c(40, 20);
    c.renderer.textAlignment(DravixAGG::AlignRight, DravixAGG::AlignCenter);
    // Re-attaches the same buffer with the same size and stride.
    c.renderer.attach(static_cast<unsigned char*>(c.surface.getPixelPtr()), 40, 20, c.surface.getStride());
    EXPECT_EQ(c.renderer.textAlignX(), DravixAGG::AlignLeft);
    EXPECT_EQ(c.renderer.textAlignY(), DravixAGG::AlignTop);
    // The font height, the flip setting and the ability to measure text all survive the attach.
    EXPECT_EQ(c.renderer.fontHeight(), 12);
    EXPECT_TRUE(c.renderer.fontEngine().flip());
    EXPECT_GT(c.renderer.textWidth("H"), 0);
}

TEST(Text, WithoutFaceNothingIsMeasuredOrDrawn)
{
    // A plain Canvas without any font call, so no face is loaded.
    Canvas c(20, 20);
    c.renderer.clearAll(255, 255, 255, 255);
    c.renderer.fillColor(0, 0, 0, 255);
    EXPECT_EQ(c.renderer.textWidth("abc"), 0.0);
    c.renderer.text(2, 2, "abc");
    EXPECT_TRUE(ink(c).empty());
}

// ------------------------------------------------------------------------------------------- Fonts

bool fakeLoader(const char* name, std::vector<char>& bytes)
{
    // Returns three bytes for the regular entry and four for the bold one, so the size getFont
    // reports shows which entry was picked. Any other name fails to load.
    if (std::strcmp(name, "r.ttf") == 0) {
        bytes = {'r', 'e', 'g'};
        return true;
    }
    if (std::strcmp(name, "b.ttf") == 0) {
        bytes = {'b', 'o', 'l', 'd'};
        return true;
    }
    return false;
}

TEST(FontDesc, StylePicksEntry)
{
    Ambri::CFontDesc font("r.ttf", "b.ttf", 12, 2, fakeLoader);
    struct Case {
        long style;
        const char* name;
        long size;
    };
    // Styles 0 and 2 pick the regular entry and style 1 the bold one, as seen in both the size and
    // the name.
    const Case cases[] = {{0, "r.ttf", 3}, {1, "b.ttf", 4}, {2, "r.ttf", 3}};
    for (const auto& k : cases) {
        font.setStyle(k.style);
        const char* data = nullptr;
        long size = 0;
        font.getFont(data, size);
        EXPECT_EQ(size, k.size);
        EXPECT_STREQ(font.getName(), k.name);
    }
}

TEST(FontDesc, MissingBoldIsEmptyAndSharedBoldFreedOnce)
{
    Ambri::CFontDesc noBold("r.ttf", "missing.ttf", 12, 2, fakeLoader);
    noBold.setStyle(1);
    // Non-null starting values, so the checks show that getFont overwrote them with null and 0
    // when the bold bytes are missing.
    const char* data = reinterpret_cast<const char*>(1);
    long size = 1;
    noBold.getFont(data, size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);

    auto* shared = new Ambri::CFontDesc("r.ttf", "r.ttf", 12, 2, fakeLoader);
    // Both entries name the same file, so bold shares the regular bytes and style 1 reports the
    // regular size of 3.
    EXPECT_TRUE(shared->boldIsShared());
    shared->setStyle(1);
    shared->getFont(data, size);
    EXPECT_EQ(size, 3);
    shared->forget(); // ASan reports a double free here if the bytes were freed twice
}

TEST(FontDesc, ToolkitFontHoldsRegularAndBold)
{
    Ambri::CFontDesc* f = Ambri::kNormalFont;
    // The toolkit's normal font is set up with glyph cache type 2.
    EXPECT_EQ(f->getGlyphCacheType(), 2);
    const long style = f->getStyle();
    f->setStyle(0);
    EXPECT_STREQ(f->getName(), "arial.ttf");
    const char* regular = nullptr;
    long regularSize = 0;
    f->getFont(regular, regularSize);
    f->setStyle(1);
    EXPECT_STREQ(f->getName(), "arialbd.ttf");
    const char* bold = nullptr;
    long boldSize = 0;
    f->getFont(bold, boldSize);
    // The style is restored before the asserts, so a failing check cannot leave the shared toolkit
    // font in bold for later tests.
    f->setStyle(style);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    // Regular and bold must come from separate buffers.
    EXPECT_NE(regular, bold);
    EXPECT_GT(regularSize, 10000);
}

} // namespace
