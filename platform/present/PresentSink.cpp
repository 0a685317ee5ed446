/*
 * Keeps a copy of every image presented, for later inspection. Each call to present appends one
 * PresentedImage with its placement and a top-row-first BGRX copy of the pixels. This happens even
 * when there are no pixels, in which case the pixel vector stays empty.
 */
#include "platform/present/PresentSink.h"

#include <cstddef>
#include <cstring>

namespace Platform {

void PresentSink::present(const uint8_t* pixels, uint32_t width, uint32_t height, int32_t stride, double x,
                          double y, double targetWidth, double targetHeight, bool flipped)
{
    PresentedImage image;
    image.width = width;
    image.height = height;
    image.x = x;
    image.y = y;
    image.targetWidth = targetWidth;
    image.targetHeight = targetHeight;
    image.flipped = flipped;
    // A null pixel pointer or a zero width or height still records the placement, with an empty
    // pixel vector.
    if (pixels && width && height) {
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        image.bgrx.resize(rowBytes * height);
        // With a negative stride the top row sits at the highest address: stride -16 and height 3
        // put `first` at pixels + 32, and the rows are read from offsets 32, 16 and 0.
        const uint8_t* first = stride < 0 ? pixels - static_cast<ptrdiff_t>(stride) * (height - 1) : pixels;
        for (uint32_t row = 0; row < height; ++row) {
            uint8_t* out = image.bgrx.data() + rowBytes * row;
            std::memcpy(out, first + static_cast<ptrdiff_t>(stride) * row, rowBytes);
            // The fourth byte of each pixel is overwritten with 255, whatever the source held.
            for (size_t i = 3; i < rowBytes; i += 4)
                out[i] = 255;
        }
    }
    images_.push_back(std::move(image));
}

} // namespace Platform
