#pragma once
// The toolkit's colour (straight alpha, bytes red, green, blue, alpha), its named constants and the
// curve law shared with the parameter curves.

#include "gui/CRect.h"

#include <agg_color_rgba.h>
#include <cstdint>

namespace Ambri {

struct CColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    bool operator==(const CColor& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const CColor& o) const { return !(*this == o); }
};

inline constexpr CColor MakeCColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return CColor{r, g, b, a};
}

extern const CColor kTransparentCColor;
extern const CColor kBlackCColor;
extern const CColor kWhiteCColor;
extern const CColor kGreyCColor;
extern const CColor kRedCColor;
extern const CColor kGreenCColor;
extern const CColor kBlueCColor;
extern const CColor kYellowCColor;
extern const CColor kMagentaCColor;
extern const CColor kCyanCColor;

// Flattens a translucent colour onto black.
CColor convertCColorNoAlpha(const CColor& c);
agg::rgba8 aggColorFromCColor(const CColor& c);

// Curve value f(x) for a curvature in single precision: c < 0 rises fast, c > 0 slowly, 0 is straight.
float curveValue(float curvature, float x);
CPoint getCurveCoord(const CPoint& p1, const CPoint& p2, const double& curvature, double t);

} // namespace Ambri
