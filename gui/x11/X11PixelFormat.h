#pragma once
// Conversion of the offscreen's premultiplied blue-green-red-alpha pixels into the byte layout of an X
// visual (TrueColor, 16, 24 or 32 bits per pixel, either image byte order). Premultiplied colours are the
// colours composited over black, so the colour bytes go out as they are and alpha is dropped.
//
// Threads: pure functions, any thread.

#include <cstddef>
#include <cstdint>

namespace Ambri {
namespace X11 {

struct PixelLayout {
    uint32_t redMask = 0xff0000;
    uint32_t greenMask = 0x00ff00;
    uint32_t blueMask = 0x0000ff;
    int bitsPerPixel = 32; // 16, 24 or 32
    bool msbFirst = false; // the server's image byte order
    int scanlinePad = 32;  // bits

    bool valid() const;
    int bytesPerPixel() const { return bitsPerPixel / 8; }
    // Bytes of one row of `width` pixels, padded as the server wants.
    size_t rowBytes(uint32_t width) const;
};

// Converts a width x height block; source rows are `sourceStride` bytes apart, destination rows
// layout.rowBytes(width). Nothing happens for an invalid layout.
void convertPixels(const uint8_t* source, int32_t sourceStride, uint32_t width, uint32_t height,
                   const PixelLayout& layout, uint8_t* destination);

} // namespace X11
} // namespace Ambri
