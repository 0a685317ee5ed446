/*
 * Linear mapping between value and angle: value = offset_ + perRadian_ x angle. recompute derives
 * both coefficients and halfDead_ from the start, the range and the limits passed in, so each
 * setter needs the current minimum and maximum. valueFromPoint takes the pointer's angle around
 * the knob centre. It splits the dead zone outside the range into two halves, each snapping to its
 * nearer end.
 */
#include "gui/controls/KnobAngleModel.h"

#include <cmath>

namespace Ambri {

namespace {
constexpr float kTwoPi = 6.283185307179586f;

// Shifts by at most one turn, which is enough for angles already within one turn of 0..2 pi.
float wrap(float x)
{
    if (x < 0)
        return x + kTwoPi;
    if (x > kTwoPi)
        return x - kTwoPi;
    return x;
}
} // namespace

KnobAngleModel::KnobAngleModel() = default;

void KnobAngleModel::recompute(float minimum, float maximum)
{
    // For example, minimum 0, maximum 1, start 0.5 and range 4 give perRadian_ 0.25, offset_
    // -0.125 and halfDead_ about 1.14.
    perRadian_ = (maximum - minimum) / range_;
    offset_ = minimum - perRadian_ * start_;
    halfDead_ = (kTwoPi - std::fabs(range_)) * 0.5f;
}

void KnobAngleModel::setStartAngle(float start, float minimum, float maximum)
{
    start_ = start;
    recompute(minimum, maximum);
}

void KnobAngleModel::setRangeAngle(float range, float minimum, float maximum)
{
    range_ = range;
    recompute(minimum, maximum);
}

CPoint KnobAngleModel::valueToPoint(float value, long inset) const
{
    // A zero range leaves no angle to show; the handle rests at the start.
    const float alpha = perRadian_ != 0 && std::isfinite(value) ? (value - offset_) / perRadian_ : start_;
    const float r = radius_;
    const float reach = r - static_cast<float>(inset);
    // Screen y grows downward, so the sine is subtracted from the centre.
    return CPoint(std::cos(alpha) * reach + r + 0.5f, r + 0.5f - std::sin(alpha) * reach);
}

float KnobAngleModel::valueFromPoint(const CPoint& p, float minimum, float maximum) const
{
    const float r = radius_;
    // r - y makes upward positive, matching valueToPoint, and the angle is then moved into 0..2
    // pi.
    float alpha = static_cast<float>(std::atan2(static_cast<double>(r) - p.y, p.x - static_cast<double>(r)));
    if (alpha < 0)
        alpha += kTwoPi;
    float d = alpha - start_;
    const float range = range_;
    const float h = halfDead_;
    // For a clockwise range, adding |range| measures from the far end (start + range), whose value
    // is maximum. From there the checks mirror the positive case.
    if (range < 0) {
        d -= range;
        const float w = wrap(d);
        if (w > h - range)
            return maximum;
        if (w > -range)
            return minimum;
        if (d > h - range)
            d -= kTwoPi;
        else if (d < -h)
            d += kTwoPi;
        return d * perRadian_ + maximum;
    }
    // w is the angle past the start within one turn. Beyond range + halfDead it is nearer the
    // start, giving minimum; between range and that, it gives maximum. For example, start 0.5,
    // range 4 and a pointer at 4.7 give w 4.2, so maximum.
    const float w = wrap(d);
    if (w > range + h)
        return minimum;
    if (w > range)
        return maximum;
    if (d > range + h)
        d -= kTwoPi;
    else if (d < -h)
        d += kTwoPi;
    return d * perRadian_ + minimum;
}

} // namespace Ambri
