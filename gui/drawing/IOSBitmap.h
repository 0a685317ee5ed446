#pragma once
// The platform pixel surface that render objects draw into: 32-bit pixels, bytes blue, green, red, alpha.

#include <cstdint>

namespace Ambri {

struct CRect;

class IOSBitmap {
public:
    IOSBitmap() = default;
    IOSBitmap(const IOSBitmap&) = delete;
    IOSBitmap& operator=(const IOSBitmap&) = delete;
    virtual ~IOSBitmap() = default;

    virtual void* getPixelPtr() = 0;
    // False when the pixels could not be had; the surface is then empty.
    virtual bool setSize(unsigned int width, unsigned int height) = 0;
    virtual void destroy() {}
    // context: the platform presentation target; the last argument is not used.
    virtual void drawToContext(void* context, const CRect* destination, const CRect* unused) = 0;
    virtual int getBitsPerPixel() { return 32; }

    uint32_t getByteSize() const { return byteSize_; }
    uint32_t getWidth() const { return width_; }
    uint32_t getHeight() const { return height_; }
    int32_t getStride() const { return stride_; }

protected:
    uint32_t byteSize_ = 0;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    int32_t stride_ = 0;
    void* reserved_ = nullptr;
};

} // namespace Ambri
