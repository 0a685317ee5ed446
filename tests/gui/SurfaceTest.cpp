/*
 * Checks a 32-bit pixel surface from allocation to presentation. setSize allocates a zeroed,
 * 16-byte aligned buffer with four bytes per pixel, and a refused size leaves the surface empty.
 * drawToContext hands a copy of the pixels to a PresentSink, which records each presented image so
 * the test can inspect it. Each test builds its own surface and sink, so no state is shared
 * between tests.
 */
#include "gui/CRect.h"
#include "gui/drawing/CMACBitmap.h"
#include "platform/present/PresentSink.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// One row per allocation: the requested size, the size the surface reports back, and the stride
// and byte count that follow from it.
struct SizeCase {
    unsigned width, height;
    uint32_t expectWidth, expectHeight;
    int32_t stride;
    uint32_t bytes;
};

TEST(Surface, SizeStrideAlignmentAndZeroFill)
{
    // A 0 x 0 request is raised to 1 x 1, which gives a 4-byte stride and 4 bytes. 700 x 500 gives
    // 700 * 4 = 2800 and 2800 * 500 = 1400000.
    const SizeCase cases[] = {
        {0, 0, 1, 1, 4, 4},
        {700, 500, 700, 500, 2800, 1400000},
        {3, 7, 3, 7, 12, 84},
    };
    for (const auto& c : cases) {
        Ambri::CMACBitmap s;
        ASSERT_TRUE(s.setSize(c.width, c.height));
        EXPECT_EQ(s.getWidth(), c.expectWidth);
        EXPECT_EQ(s.getHeight(), c.expectHeight);
        EXPECT_EQ(s.getStride(), c.stride);
        EXPECT_EQ(s.getByteSize(), c.bytes);
        EXPECT_EQ(s.getBitsPerPixel(), 32);
        ASSERT_NE(s.getPixelPtr(), nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(s.getPixelPtr()) % 16, 0u);
        const auto* p = static_cast<const uint8_t*>(s.getPixelPtr());
        // Every byte of a fresh buffer must read zero, the alpha bytes included.
        for (uint32_t i = 0; i < c.bytes; ++i)
            ASSERT_EQ(p[i], 0) << i;
    }
}

TEST(Surface, OversizedOrOverflowingSizesAreRefusedNotTruncated)
{
    // 65536 x 65536 x 4 wraps to 0 in 32 bits; 40000 x 30000 x 4 wraps to a short buffer.
    const std::pair<unsigned, unsigned> cases[] = {{65536, 65536}, {40000, 30000}, {0xFFFFFFFFu, 2}, {8192, 8192}};
    for (const auto& c : cases) {
        Ambri::CMACBitmap s;
        // A valid 4 x 4 buffer comes first, so the refusal is seen to free it rather than keep the
        // old size.
        ASSERT_TRUE(s.setSize(4, 4));
        EXPECT_FALSE(s.setSize(c.first, c.second)) << c.first << "x" << c.second;
        EXPECT_EQ(s.getPixelPtr(), nullptr);
        EXPECT_EQ(s.getByteSize(), 0u);
        EXPECT_EQ(s.getWidth(), 0u);
        Platform::PresentSink sink;
        // An empty surface presents nothing, even when a sink is given.
        s.drawToContext(&sink, nullptr, nullptr);
        EXPECT_TRUE(sink.images().empty());
    }
}

TEST(Surface, PresentsWholeSurfaceAtDestinationAndSkipsAlpha)
{
    Ambri::CMACBitmap s;
    ASSERT_TRUE(s.setSize(2, 2));
    auto* p = static_cast<uint8_t*>(s.getPixelPtr());
    // The alpha bytes hold 0 and, in one pixel, 77; the presented copy must replace each of them
    // with 255.
    const uint8_t pixels[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 77};
    std::copy(pixels, pixels + 16, p);

    Platform::PresentSink sink;
    const Ambri::CRect dest(10, 20, 110, 70);
    // The rect from (10, 20) to (110, 70) sets a 100 x 50 target. A null rect presents the 2 x 2
    // surface at the origin at its own size. A null sink records nothing, so only two images
    // result.
    s.drawToContext(&sink, &dest, nullptr);
    s.drawToContext(&sink, nullptr, nullptr);
    s.drawToContext(nullptr, nullptr, nullptr);
    ASSERT_EQ(sink.images().size(), 2u);
    const auto& at = sink.images()[0];
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, 20);
    EXPECT_EQ(at.targetWidth, 100);
    EXPECT_EQ(at.targetHeight, 50);
    EXPECT_TRUE(at.flipped);
    const auto& whole = sink.images()[1];
    EXPECT_EQ(whole.x, 0);
    EXPECT_EQ(whole.targetWidth, 2);
    EXPECT_EQ(whole.targetHeight, 2);
    const uint8_t expected[16] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    ASSERT_EQ(whole.bgrx.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(whole.bgrx[i], expected[i]) << i;
}

TEST(Surface, ResizeReplacesPixelsAndDestroyEmpties)
{
    Ambri::CMACBitmap s;
    ASSERT_TRUE(s.setSize(2, 2));
    static_cast<uint8_t*>(s.getPixelPtr())[0] = 9;
    ASSERT_TRUE(s.setSize(3, 1));
    // The new buffer replaces the old one, so the byte written before the resize reads zero again.
    EXPECT_EQ(static_cast<uint8_t*>(s.getPixelPtr())[0], 0);
    s.destroy();
    EXPECT_EQ(s.getPixelPtr(), nullptr);
}

} // namespace
