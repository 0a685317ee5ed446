/*
 * Gives a pop-up its own bitmap and renderer and hands them to draw contexts as their host. resize
 * must succeed before drawing; it attaches the renderer to the bitmap's pixel buffer.
 * createContext then draws through getAGGRenderer and getOffscreen into those pixels, and pixels,
 * width, height and stride expose the result to the platform side.
 */
#include "gui/popup/PopupSurface.h"

#include "gui/drawing/CMACBitmap.h"
#include "gui/drawing/DravixAGG.h"

namespace Ambri {

// The surface owns both objects, and the destructor frees them.
PopupSurface::PopupSurface() : bitmap_(new CMACBitmap()), renderer_(new DravixAGG()) {}

PopupSurface::~PopupSurface()
{
    // The renderer goes first, while the pixels it was attached to still exist.
    delete renderer_;
    bitmap_->destroy();
    delete bitmap_;
}

bool PopupSurface::resize(unsigned width, unsigned height)
{
    // The same size on existing pixels keeps the current buffer and attachment.
    if (bitmap_->getPixelPtr() && bitmap_->getWidth() == width && bitmap_->getHeight() == height)
        return true;
    if (!bitmap_->setSize(width, height) || !bitmap_->getPixelPtr())
        return false;
    // setSize can replace the pixel buffer, so the renderer is attached again to the new pointer,
    // size and stride.
    renderer_->attach(static_cast<unsigned char*>(bitmap_->getPixelPtr()), bitmap_->getWidth(), bitmap_->getHeight(),
                      bitmap_->getStride());
    return true;
}

CDrawContext* PopupSurface::createContext(CFrame* frame)
{
    // Passing this as the host makes the context draw into this surface rather than into the
    // frame.
    return new CDrawContext(frame, nullptr, nullptr, this);
}

const uint8_t* PopupSurface::pixels() const
{
    return static_cast<const uint8_t*>(bitmap_->getPixelPtr());
}

uint32_t PopupSurface::width() const
{
    return bitmap_->getWidth();
}

uint32_t PopupSurface::height() const
{
    return bitmap_->getHeight();
}

int32_t PopupSurface::stride() const
{
    return bitmap_->getStride();
}

CRect PopupSurface::getViewSize() const
{
    return CRect(0, 0, bitmap_->getWidth(), bitmap_->getHeight());
}

IOSBitmap* PopupSurface::getOffscreen() const
{
    return bitmap_;
}

} // namespace Ambri
