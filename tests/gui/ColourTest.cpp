/*
 * Checks the colour helpers: the named constants against their MakeCColor values, the channel
 * fields of the AGG conversion, flattening onto black, and points on a curve between two points.
 */
#include "gui/drawing/CColor.h"

#include <gtest/gtest.h>

using Ambri::CColor;
using Ambri::CPoint;
using Ambri::MakeCColor;

namespace {

TEST(Colour, NamedConstants)
{
    const std::pair<CColor, CColor> cases[] = {
        {Ambri::kTransparentCColor, MakeCColor(255, 255, 255, 0)}, {Ambri::kGreyCColor, MakeCColor(127, 127, 127)},
        {Ambri::kBlackCColor, MakeCColor(0, 0, 0)},                {Ambri::kMagentaCColor, MakeCColor(255, 0, 255)},
        {Ambri::kCyanCColor, MakeCColor(0, 255, 255)},            {Ambri::kYellowCColor, MakeCColor(255, 255, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.first, c.second);
    const agg::rgba8 a = Ambri::aggColorFromCColor(MakeCColor(1, 2, 3, 4));
    EXPECT_EQ(a.r, 1);
    EXPECT_EQ(a.a, 4);
}

TEST(Colour, FlattenOntoBlack)
{
    // Flattening scales each channel by its alpha over black and sets alpha to 255, so red 255 at
    // alpha 128 gives 128, and alpha 0 gives black whatever the colour.
    const std::pair<CColor, CColor> cases[] = {
        {MakeCColor(200, 100, 50, 255), MakeCColor(200, 100, 50, 255)},
        {MakeCColor(255, 0, 0, 128), MakeCColor(128, 0, 0, 255)},
        {MakeCColor(255, 255, 255, 0), MakeCColor(0, 0, 0, 255)},
        {MakeCColor(9, 99, 199, 0), MakeCColor(0, 0, 0, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ambri::convertCColorNoAlpha(c.first), c.second);
}

TEST(Colour, CurveCoordinates)
{
    const CPoint p1(10, 100), p2(30, 40);
    struct Case {
        double curvature, t, x, y;
    };
    // Curvature 0 is a straight line, so t = 0.25 gives (15, 85). At t = 0.5, x reaches the
    // midpoint 20 for every curvature tested while y bends, and at t = 0 and 1 each tested
    // curvature returns the end points.
    const Case cases[] = {
        {0, 0.5, 20, 70},          {0, 0.25, 15, 85},
        {-1, 0.5, 20, 60},         {1, 0.5, 20, 80}, // f(0.5) = 2/3 and 1/3 of the way
        {0.7, 0, 10, 100},         {0.7, 1, 30, 40},
        {-0.3, 0, 10, 100},        {-0.3, 1, 30, 40},
    };
    for (const auto& k : cases) {
        const CPoint p = Ambri::getCurveCoord(p1, p2, k.curvature, k.t);
        EXPECT_NEAR(p.x, k.x, 1e-5) << k.curvature << " " << k.t;
        EXPECT_NEAR(p.y, k.y, 1e-4) << k.curvature << " " << k.t;
    }
}

} // namespace
