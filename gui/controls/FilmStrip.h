#pragma once
// Which frame of a film strip (equal images stacked top to bottom) a value shows. Every answer lies
// inside the image: values outside 0..1 and NaN are pinned, and the frame count is taken from what the
// bitmap really holds. Main thread; pure arithmetic.

#include <cstdint>

namespace Ambri {

class FilmStrip {
public:
    // Image count from a strip: bitmap height / height of one image, truncated and reduced to 16 bits
    // (callers store it as it is); `fallback` when there is no bitmap or the height of one image is 0.
    static int64_t countFromBitmap(bool hasBitmap, double bitmapHeight, double heightOfOneImage, int64_t fallback);

    // Frames a bitmap can show in full; 0 when none.
    static int64_t framesInImage(double bitmapHeight, double heightOfOneImage);

    // The value pinned to 0..1; NaN gives 0.
    static double pinned(double value);

    // Source top of the frame a stepped (non-blending) strip shows: frame k = floor(value x (count - 1))
    // with the value pinned, k limited to the frames the bitmap holds.
    static double sourceTop(double value, int64_t imageCount, double heightOfOneImage, int64_t framesAvailable);

    // Two neighbouring frames and the weight of the second, for a cross-faded strip.
    struct Blend {
        int64_t frame = 0;     // first frame
        double fraction = 0;   // 0..255: how much of frame + 1 is added
        bool hasNext = false;  // frame + 1 exists and fraction is not 0
    };
    static Blend blend(double value, int64_t imageCount, int64_t framesAvailable);
};

} // namespace Ambri
