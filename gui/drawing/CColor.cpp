/*
 * Defines the named colours and the conversions and curve law that the renderer and parameter
 * curves share.
 */
#include "gui/drawing/CColor.h"

namespace Ambri {

const CColor kTransparentCColor = MakeCColor(255, 255, 255, 0);
const CColor kBlackCColor = MakeCColor(0, 0, 0, 255);
const CColor kWhiteCColor = MakeCColor(255, 255, 255, 255);
const CColor kGreyCColor = MakeCColor(127, 127, 127, 255);
const CColor kRedCColor = MakeCColor(255, 0, 0, 255);
const CColor kGreenCColor = MakeCColor(0, 255, 0, 255);
const CColor kBlueCColor = MakeCColor(0, 0, 255, 255);
const CColor kYellowCColor = MakeCColor(255, 255, 0, 255);
const CColor kMagentaCColor = MakeCColor(255, 0, 255, 255);
const CColor kCyanCColor = MakeCColor(0, 255, 255, 255);

CColor convertCColorNoAlpha(const CColor& c)
{
    // Scales each channel by alpha/255 and truncates: red 200 at alpha 128 becomes 100. Alpha is
    // then set to 255.
    const float f = c.alpha / 255.0f;
    return MakeCColor(static_cast<uint8_t>(static_cast<int>(c.red * f)), static_cast<uint8_t>(static_cast<int>(c.green * f)),
                      static_cast<uint8_t>(static_cast<int>(c.blue * f)), 255);
}

agg::rgba8 aggColorFromCColor(const CColor& c)
{
    return agg::rgba8(c.red, c.green, c.blue, c.alpha);
}

float curveValue(float c, float x)
{
    // Both branches give f(0)=0 and f(1)=1, and f(x)=x at c=0. At x=0.5, c=-0.5 gives 0.6 and
    // c=0.5 gives 0.4.
    if (c < 0.0f)
        return (1.0f - c) * x / (1.0f - c * x);
    return 1.0f - (1.0f + c) * (1.0f - x) / (1.0f + c * (1.0f - x));
}

CPoint getCurveCoord(const CPoint& p1, const CPoint& p2, const double& curvature, double t)
{
    // x moves linearly with t while y follows the curve, both narrowed through float. From (0,0)
    // to (100,100) at c=-0.5 and t=0.5, the result is (50,60).
    const double x = static_cast<double>(static_cast<float>(p1.x)) + static_cast<double>(static_cast<float>(p2.x - p1.x)) * t;
    const float f = curveValue(static_cast<float>(curvature), static_cast<float>(t));
    const float y = static_cast<float>(p1.y) + static_cast<float>(p2.y - p1.y) * f;
    return CPoint(x, y);
}

} // namespace Ambri
