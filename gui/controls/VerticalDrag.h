#pragma once
// Vertical value drag shared by the film-strip dial and the value field: a pixel range covers the whole
// value range, a fine factor stretches it while the right button or Shift is held, and switching fine
// mode in the middle of a drag moves the start value so that the value does not jump. Main thread.

#include <cstdint>

namespace Ambri {

class VerticalDrag {
public:
    // Pixel range 0 means 200. The fine mode is chosen from the press's buttons only when the left or
    // right button is down, as a press with other buttons never drags.
    void begin(double y, float startValue, int64_t buttons, float pixelRange, float fineFactor, float minimum,
               float maximum);
    // The unclamped value for the pointer at y (upward movement increases it).
    float move(double y, int64_t buttons);

    float startValue() const { return start_; }
    float valuePerPixel() const { return perPixel_; }
    float pixelRange() const { return range_; }

    static bool fineButtons(int64_t buttons);
    static bool dragButtons(int64_t buttons);

    // Snap zone: a flat stretch of 2 x size in drag distance that lands exactly on the snap point.
    static float snapStart(float value, float snapPoint, float snapSize);
    static float snapDrag(float u, float snapPoint, float snapSize);
    // Nearest step k of count steps (count >= 2) for a value 0..1.
    static int32_t stepIndex(float value, int32_t count);
    // Plain step of an integer-steps parameter over minimum..maximum for a value 0..1 (truncated with a
    // small tolerance); 0 for an empty range.
    static int64_t integerStep(float value, float minimum, float maximum, float& normalizedOut);

private:
    float rangeFor(int64_t buttons) const;

    double firstY_ = 0;
    float start_ = 0;
    float setting_ = 200;
    float fine_ = 10;
    float span_ = 1;
    float range_ = 200;
    float perPixel_ = 0;
    int64_t buttons_ = 0;
};

} // namespace Ambri
