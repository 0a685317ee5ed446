// Offscreen pixels (premultiplied blue, green, red, alpha) in the byte layouts of X visuals.
#include "gui/x11/X11PixelFormat.h"
#include "gui/x11/XdndTarget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ambri::X11::PixelLayout;

// Two pixels: half-transparent premultiplied (B 10, G 20, R 30, A 128) and opaque (B 255, G 128, R 64).
const uint8_t kPixels[] = {10, 20, 30, 128, 255, 128, 64, 255};

std::vector<uint8_t> convert(const PixelLayout& layout, uint32_t width = 2)
{
    std::vector<uint8_t> out(layout.valid() ? layout.rowBytes(width) : 8, 0xEE);
    Ambri::X11::convertPixels(kPixels, 8, width, 1, layout, out.data());
    return out;
}

TEST(X11PixelFormat, TrueColorLayouts)
{
    PixelLayout lsb; // the usual 24-bit visual in 32-bit pixels, little-endian
    EXPECT_EQ(convert(lsb), (std::vector<uint8_t>{10, 20, 30, 0, 255, 128, 64, 0}));

    PixelLayout msb;
    msb.msbFirst = true;
    EXPECT_EQ(convert(msb), (std::vector<uint8_t>{0, 30, 20, 10, 0, 64, 128, 255}));

    PixelLayout bgr;
    bgr.redMask = 0x0000ff;
    bgr.blueMask = 0xff0000;
    EXPECT_EQ(convert(bgr), (std::vector<uint8_t>{30, 20, 10, 0, 64, 128, 255, 0}));

    PixelLayout packed; // 24 bits per pixel, rows padded to 32 bits
    packed.bitsPerPixel = 24;
    EXPECT_EQ(packed.rowBytes(2), 8u);
    EXPECT_EQ(convert(packed), (std::vector<uint8_t>{10, 20, 30, 255, 128, 64, 0, 0}));

    PixelLayout rgb565;
    rgb565.bitsPerPixel = 16;
    rgb565.redMask = 0xf800;
    rgb565.greenMask = 0x07e0;
    rgb565.blueMask = 0x001f;
    // (B 10, G 20, R 30) -> 0x18a1; (B 255, G 128, R 64) -> blue 31, green 32, red 8: 0x441f.
    EXPECT_EQ(convert(rgb565), (std::vector<uint8_t>{0xA1, 0x18, 0x1f, 0x44}));
}

TEST(X11PixelFormat, InvalidLayoutWritesNothing)
{
    PixelLayout odd;
    odd.bitsPerPixel = 12;
    EXPECT_FALSE(odd.valid());
    std::vector<uint8_t> out(8, 0xEE);
    Ambri::X11::convertPixels(kPixels, 8, 2, 1, odd, out.data());
    EXPECT_EQ(out, std::vector<uint8_t>(8, 0xEE));
    PixelLayout noMask;
    noMask.greenMask = 0;
    EXPECT_FALSE(noMask.valid());
}

TEST(XdndUriList, LocalFilesOnly)
{
    const std::string body = "file:///home/u/a%20b.fxPreset\r\n# a comment\r\nhttp://example.invalid/x\r\n"
                             "file://localhost/tmp/c\nfile://elsewhere/d\n";
    EXPECT_EQ(Ambri::X11::pathsFromUriList(body), (std::vector<std::string>{"/home/u/a b.fxPreset", "/tmp/c"}));
    EXPECT_TRUE(Ambri::X11::pathsFromUriList("").empty());
}

} // namespace
