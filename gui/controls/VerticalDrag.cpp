/*
 * Tracks a vertical drag. begin stores the press position, start value and settings. move returns
 * the start value plus the pixels moved up times the value per pixel. The value per pixel is the
 * value span over the pixel range, and rangeFor multiplies that range by the fine factor while the
 * right button or Shift is held. The static helpers handle snap zones and step rounding for
 * callers.
 */
#include "gui/controls/VerticalDrag.h"

#include "gui/views/ViewTypes.h"

#include <cmath>

namespace Ambri {

bool VerticalDrag::fineButtons(int64_t buttons)
{
    return (buttons & (kButtonRight | kModShift)) != 0;
}

bool VerticalDrag::dragButtons(int64_t buttons)
{
    return (buttons & (kButtonLeft | kButtonRight)) != 0;
}

float VerticalDrag::rangeFor(int64_t buttons) const
{
    // A zero or non-finite pixel range falls back to 200.
    const float plain = setting_ != 0 && std::isfinite(setting_) ? setting_ : 200.0f;
    if (!fineButtons(buttons))
        return plain;
    // A fine factor of 0 (or one that is not a number) would divide by zero: fine mode then stays plain.
    const float fine = plain * fine_;
    return fine != 0 && std::isfinite(fine) ? fine : plain;
}

void VerticalDrag::begin(double y, float startValue, int64_t buttons, float pixelRange, float fineFactor,
                         float minimum, float maximum)
{
    firstY_ = y;
    start_ = startValue;
    setting_ = pixelRange;
    fine_ = fineFactor;
    span_ = maximum - minimum;
    buttons_ = buttons;
    // Fine mode at the press is taken only with a drag button; otherwise buttons 0 select the
    // plain range.
    range_ = rangeFor(dragButtons(buttons) ? buttons : 0);
    perPixel_ = span_ / range_;
}

float VerticalDrag::move(double y, int64_t buttons)
{
    const float delta = static_cast<float>(firstY_ - y);
    if (buttons != buttons_) {
        range_ = rangeFor(buttons);
        const float v = span_ / range_;
        // The start is rebased so that start + delta x old = new start + delta x new. For example,
        // with span 1, switching from range 200 to 2000 after 100 pixels up keeps 0.5: the start
        // grows by 0.45.
        start_ += (perPixel_ - v) * delta;
        perPixel_ = v;
        buttons_ = buttons;
    }
    return start_ + delta * perPixel_;
}

float VerticalDrag::snapStart(float value, float snapPoint, float snapSize)
{
    // Outside the snap point, the value is pushed outward by snapSize so the drag coordinate
    // contains the flat stretch. snapDrag maps it back; every u within snapSize of the point gives
    // the point. With point 0.5 and size 0.1, 0.7 becomes 0.8 and back to 0.7.
    if (std::fabs(value - snapPoint) < 1e-5f)
        return value;
    return value < snapPoint ? value - snapSize : value + snapSize;
}

float VerticalDrag::snapDrag(float u, float snapPoint, float snapSize)
{
    if (snapPoint - snapSize <= u && u <= snapPoint + snapSize)
        return snapPoint;
    return u < snapPoint ? u + snapSize : u - snapSize;
}

int32_t VerticalDrag::stepIndex(float value, int32_t count)
{
    const float n = static_cast<float>(count - 1);
    // Rounds to the nearest step: 5 steps and value 0.6 give floor(2.9) = 2. NaN and negative
    // values give 0, and values above 1 give the last step.
    const float k = std::floor(value * n + 0.5f);
    if (!(k > 0))
        return 0;
    return k > n ? count - 1 : static_cast<int32_t>(k);
}

int64_t VerticalDrag::integerStep(float value, float minimum, float maximum, float& normalizedOut)
{
    const double n = std::trunc(std::fabs(static_cast<double>(maximum) - static_cast<double>(minimum)));
    if (!(n >= 1) || !std::isfinite(value) || n > 1.0e9) {
        normalizedOut = 0;
        return 0;
    }
    const double x = n * value;
    // The 0.02 tolerance moves x away from zero before truncating. For example, range 0..4 and
    // value 0.749 give x 2.996, step 3 and normalized 0.75.
    const double k = std::trunc(x < 0 ? x - 0.02 : x + 0.02);
    normalizedOut = static_cast<float>(k / n);
    return static_cast<int64_t>(k);
}

} // namespace Ambri
