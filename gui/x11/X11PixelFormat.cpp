/*
 * Turns the visual's channel masks into shift and width pairs, scales each 8-bit colour byte to
 * its channel's width, and writes each pixel in the server's byte order, zeroing the padding at
 * the end of every row.
 */
#include "gui/x11/X11PixelFormat.h"

namespace Ambri {
namespace X11 {

namespace {

struct Channel {
    int shift = 0;
    int bits = 0;
};

// The shift counts the zero bits below the lowest set bit, and the width counts the run of ones
// above them; for 0xf800 that is shift 11, bits 5. A zero mask gives 0 and 0.
Channel channelOf(uint32_t mask)
{
    Channel c;
    if (mask == 0)
        return c;
    while (!(mask & 1)) {
        mask >>= 1;
        ++c.shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++c.bits;
    }
    return c;
}

uint32_t place(uint8_t value, const Channel& c)
{
    // Narrow channels drop low bits and wide ones shift up, leaving the new low bits zero: 0xff
    // into 5 bits is 0xff >> 3 = 31, and into 10 bits it is 0xff << 2 = 1020.
    const uint32_t v = c.bits >= 8 ? uint32_t(value) << (c.bits - 8) : uint32_t(value) >> (8 - c.bits);
    return v << c.shift;
}

} // namespace

bool PixelLayout::valid() const
{
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
    if (scanlinePad != 8 && scanlinePad != 16 && scanlinePad != 32)
        return false;
    // Each mask must fit in the pixel's bits; for 16 bits per pixel the limit is 0xffff.
    const uint64_t limit = bitsPerPixel == 32 ? 0xffffffffull : (uint64_t(1) << bitsPerPixel) - 1;
    return redMask && greenMask && blueMask && redMask <= limit && greenMask <= limit && blueMask <= limit &&
           channelOf(redMask).bits <= 16 && channelOf(greenMask).bits <= 16 && channelOf(blueMask).bits <= 16;
}

size_t PixelLayout::rowBytes(uint32_t width) const
{
    const size_t bits = size_t(width) * size_t(bitsPerPixel);
    const size_t pad = size_t(scanlinePad);
    // Rounds the row's bits up to a multiple of the pad: 3 pixels at 24 bits with pad 32 is 72
    // bits, rounded to 96, which is 12 bytes.
    return (bits + pad - 1) / pad * pad / 8;
}

void convertPixels(const uint8_t* source, int32_t sourceStride, uint32_t width, uint32_t height,
                   const PixelLayout& layout, uint8_t* destination)
{
    if (!layout.valid() || !source || !destination)
        return;
    const Channel red = channelOf(layout.redMask);
    const Channel green = channelOf(layout.greenMask);
    const Channel blue = channelOf(layout.blueMask);
    const int bytes = layout.bytesPerPixel();
    const size_t rowBytes = layout.rowBytes(width);
    for (uint32_t y = 0; y < height; ++y) {
        // Source pixels are four bytes (blue, green, red, alpha), and the alpha byte in[3] is
        // never read.
        const uint8_t* in = source + ptrdiff_t(y) * sourceStride;
        uint8_t* out = destination + size_t(y) * rowBytes;
        for (uint32_t x = 0; x < width; ++x, in += 4, out += bytes) {
            const uint32_t pixel = place(in[2], red) | place(in[1], green) | place(in[0], blue);
            for (int b = 0; b < bytes; ++b) {
                // Byte b carries bits 8b and up of the pixel; with msbFirst the pixel's most
                // significant byte is stored first.
                const int byteIndex = layout.msbFirst ? bytes - 1 - b : b;
                out[byteIndex] = uint8_t(pixel >> (8 * b));
            }
        }
        // By now out has moved past the row's pixels, so this index addresses the padding bytes
        // that follow them.
        for (size_t pad = size_t(width) * size_t(bytes); pad < rowBytes; ++pad)
            out[pad - size_t(width) * size_t(bytes)] = 0;
    }
}

} // namespace X11
} // namespace Ambri
