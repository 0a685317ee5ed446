#pragma once
// The rotary knob's angle model: a value maps to an angle between the start angle and start + range
// (radians, counter-clockwise from the positive x axis; a negative range turns clockwise), and a point
// maps back to a value, with the dead zone outside the range giving the nearer end. Main thread.

#include "gui/CRect.h"

namespace Ambri {

class KnobAngleModel {
public:
    KnobAngleModel();

    // Both recompute the value per radian, the value offset and the half dead angle from the range
    // minimum and maximum given here (the knob passes its own as they stand at the call).
    void setStartAngle(float start, float minimum, float maximum);
    void setRangeAngle(float range, float minimum, float maximum);
    float getStartAngle() const { return start_; }
    float getRangeAngle() const { return range_; }
    float getHalfDeadAngle() const { return halfDead_; }

    void setRadius(float radius) { radius_ = radius; }
    float getRadius() const { return radius_; }

    // Points are relative to the knob's top-left corner; inset is the handle's distance from the rim.
    CPoint valueToPoint(float value, long inset) const;
    float valueFromPoint(const CPoint& p, float minimum, float maximum) const;

private:
    void recompute(float minimum, float maximum);

    float start_ = 0;
    float range_ = 1;
    float halfDead_ = 0;
    float perRadian_ = 0;
    float offset_ = 0;
    float radius_ = 0;
};

} // namespace Ambri
