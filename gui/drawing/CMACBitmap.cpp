/*
 * Allocates a zeroed, 16-byte-aligned pixel block sized from width, height and bits per pixel, and
 * hands it to a present-sink for display. setSize frees the old block first and leaves the size
 * fields at zero whenever it refuses a size. destroy finds the malloc'd block again through the
 * pointer stored just below the pixels.
 */
#include "gui/drawing/CMACBitmap.h"

#include "gui/CRect.h"
#include "platform/present/PresentSink.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Ambri {

namespace {
constexpr size_t kHeadroom = 24;
} // namespace

CMACBitmap::~CMACBitmap()
{
    destroy();
}

bool CMACBitmap::setSize(unsigned int width, unsigned int height)
{
    destroy();
    // A zero dimension is raised to 1, so a 0 x 0 request yields a 1 x 1 surface.
    if (width == 0)
        width = 1;
    if (height == 0)
        height = 1;
    width_ = 0;
    height_ = 0;
    stride_ = 0;
    byteSize_ = 0;
    // All sizes in size_t: a width x height x 4 that overflows 32 bits must never yield a short buffer.
    if (width > kMaxDimension || height > kMaxDimension)
        return false;
    const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(getBitsPerPixel()) / 8;
    const size_t pixelCount = static_cast<size_t>(width) * height;
    if (pixelCount > kMaxPixels)
        return false;
    const size_t bytes = stride * height;
    unsigned char* block = static_cast<unsigned char*>(std::malloc(bytes + kHeadroom));
    if (!block)
        return false;
    // Rounding block + 24 down to a multiple of 16 puts the pixels between 9 and 24 bytes past the
    // block start. That leaves room for the saved pointer below them and for all pixel bytes
    // above.
    auto aligned = (reinterpret_cast<uintptr_t>(block) + kHeadroom) & ~uintptr_t(15);
    pixels_ = reinterpret_cast<unsigned char*>(aligned);
    // The block's own address sits just below the pixels so that destroy can free it.
    std::memcpy(pixels_ - sizeof(void*), &block, sizeof(void*));
    std::memset(pixels_, 0, bytes);
    width_ = width;
    height_ = height;
    stride_ = static_cast<int32_t>(stride);
    byteSize_ = static_cast<uint32_t>(bytes);
    return true;
}

void CMACBitmap::destroy()
{
    if (!pixels_)
        return;
    void* block = nullptr;
    std::memcpy(&block, pixels_ - sizeof(void*), sizeof(void*));
    std::free(block);
    pixels_ = nullptr;
}

void CMACBitmap::drawToContext(void* context, const CRect* destination, const CRect*)
{
    if (!pixels_ || !context)
        return;
    // Without a destination the whole bitmap is presented at its own size, starting at the origin.
    double x = 0, y = 0, w = width_, h = height_;
    if (destination) {
        x = destination->left;
        y = destination->top;
        w = destination->right - destination->left;
        h = destination->bottom - destination->top;
    }
    static_cast<Platform::PresentSink*>(context)->present(pixels_, width_, height_, stride_, x, y, w, h, flipped_);
}

} // namespace Ambri
