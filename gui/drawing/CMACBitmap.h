#pragma once
// Heap pixel surface: 16-byte aligned, stride 4 x width, zero-filled; presented through the platform's
// present-sink (the stand-in for a CoreGraphics context).

#include "gui/drawing/IOSBitmap.h"

#include <cstddef>

namespace Ambri {

class CMACBitmap : public IOSBitmap {
public:
    // Surfaces larger than this many pixels are refused.
    static constexpr size_t kMaxPixels = size_t(1) << 24;
    static constexpr unsigned kMaxDimension = 32768;

    CMACBitmap() = default;
    ~CMACBitmap() override;

    void* getPixelPtr() override { return pixels_; }
    bool setSize(unsigned int width, unsigned int height) override;
    void destroy() override;
    // context is a Platform::PresentSink*.
    void drawToContext(void* context, const CRect* destination, const CRect* unused) override;

    bool isFlipped() const { return flipped_; }

private:
    unsigned char* pixels_ = nullptr;
    bool flipped_ = true;
};

} // namespace Ambri
