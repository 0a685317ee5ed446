/*
 * Pure helpers that turn a film strip's bitmap size and a value into frame positions. Frame
 * choices pass through pinned, so out-of-range values and NaN map to the first or last frame. They
 * also pass through usableFrames, which keeps the count between one and what the bitmap holds.
 */
#include "gui/controls/FilmStrip.h"

#include <cmath>

namespace Ambri {

int64_t FilmStrip::countFromBitmap(bool hasBitmap, double bitmapHeight, double heightOfOneImage, int64_t fallback)
{
    if (!hasBitmap || heightOfOneImage == 0 || !std::isfinite(heightOfOneImage) || !std::isfinite(bitmapHeight))
        return fallback;
    // For example, a 640-pixel strip of 64-pixel images gives 10. Quotients beyond the int64 range
    // return the fallback instead of being converted.
    const double n = std::trunc(bitmapHeight / heightOfOneImage);
    if (!(std::fabs(n) < 9.0e18))
        return fallback;
    // Only the low 16 bits are kept and read as signed, so a count of 70000 becomes 4464.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(n) & 0xFFFF));
}

int64_t FilmStrip::framesInImage(double bitmapHeight, double heightOfOneImage)
{
    if (!(heightOfOneImage > 0) || !(bitmapHeight > 0) || !std::isfinite(bitmapHeight))
        return 0;
    const double n = std::floor(bitmapHeight / heightOfOneImage);
    // Counts above a billion are capped at a billion.
    return n > 1.0e9 ? static_cast<int64_t>(1e9) : static_cast<int64_t>(n);
}

double FilmStrip::pinned(double value)
{
    // The negated comparison sends NaN, zero and negative values to 0.
    if (!(value > 0))
        return 0;
    return value > 1 ? 1 : value;
}

namespace {
// The usable frame count: the stored count limited to what the bitmap holds, at least one frame.
int64_t usableFrames(int64_t imageCount, int64_t framesAvailable)
{
    int64_t n = imageCount < framesAvailable ? imageCount : framesAvailable;
    return n < 1 ? 1 : n;
}
} // namespace

double FilmStrip::sourceTop(double value, int64_t imageCount, double heightOfOneImage, int64_t framesAvailable)
{
    const int64_t n = usableFrames(imageCount, framesAvailable);
    const double h = heightOfOneImage > 0 ? heightOfOneImage : 0;
    // The first k with k x H above value x L starts the frame after the shown one: that is floor.
    int64_t k = static_cast<int64_t>(std::floor(pinned(value) * static_cast<double>(n - 1)));
    if (k > n - 1)
        k = n - 1;
    return static_cast<double>(k) * h;
}

FilmStrip::Blend FilmStrip::blend(double value, int64_t imageCount, int64_t framesAvailable)
{
    const int64_t n = usableFrames(imageCount, framesAvailable);
    Blend b;
    // pos is computed in float. With 5 frames and value 0.6, pos is 2.4, the frame is 2 and the
    // fraction is about 102 (0.4 x 255).
    const float pos = static_cast<float>(n - 1) * static_cast<float>(pinned(value));
    int64_t k = static_cast<int64_t>(std::floor(pos));
    if (k > n - 1)
        k = n - 1;
    b.frame = k;
    b.fraction = (pos - static_cast<float>(k)) * 255.0f;
    // At the last frame, or exactly on a frame, there is no second frame to add, so the fraction
    // is reset to 0.
    b.hasNext = k + 1 < n && b.fraction != 0;
    if (!b.hasNext)
        b.fraction = 0;
    return b;
}

} // namespace Ambri
