#pragma once
// Stand-in for presenting an offscreen in a CoreGraphics context: the sink keeps a copy of the pixels
// it was shown, so tests and tools can read them (and save them as PNG).

#include <cstdint>
#include <vector>

namespace Platform {

struct PresentedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    // Where the image landed in the context, and its size there.
    double x = 0;
    double y = 0;
    double targetWidth = 0;
    double targetHeight = 0;
    bool flipped = false;
    // Top row first, 4 bytes per pixel: blue, green, red and an alpha forced to 255 (presentation skips it).
    std::vector<uint8_t> bgrx;
};

class PresentSink {
public:
    // Copies width x height pixels of stride bytes per row (bottom-up rows for a negative stride).
    void present(const uint8_t* pixels, uint32_t width, uint32_t height, int32_t stride, double x, double y,
                 double targetWidth, double targetHeight, bool flipped);

    const std::vector<PresentedImage>& images() const { return images_; }
    const PresentedImage* last() const { return images_.empty() ? nullptr : &images_.back(); }
    void clear() { images_.clear(); }

private:
    std::vector<PresentedImage> images_;
};

} // namespace Platform
