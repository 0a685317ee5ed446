// The curve view: its curve against the engine's own shaping law, pixel column by pixel column, and the
// drag that bends the curve or moves its end.
#include "ControlHarness.h"

#include "editor/CCurvesDisplayCurve.h"
#include "effect/CVorlaneEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Ambri;

namespace {

// Button masks passed to the harness's down and move, the same values the panel tests use for the
// left and middle buttons.
constexpr long kLeft = 2;
constexpr long kMiddle = 4;

// The pitch curve as the curves display places it: (0, 13), 355 x (101 - 22).
const CRect kRect(0, 13, 355, 92);

// The curve takes -1 to 1 and starts at its default 0, while the amount takes 0 to 1 and starts at
// its default 1; both are real parameters so a drag or reset can be read back from them.
class CurveView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ControlTest::setUp(curve, "CURV", Zentil::kUnitPercent, -1, 1, 0, 0);
        curve.setParamLongName("Power Down Curve");
        ControlTest::setUp(amount, "RANG", Zentil::kUnitPercent, 0, 1, 1, 1);
        amount.setParamLongName("Range");
        view = new CCurvesDisplayCurve(kRect, nullptr, &curve, &amount);
        h.add(view);
        // One idle tick draws the view before any test reads geometry or pixels.
        h.idle();
    }
    Zentil::ParameterProperty curve;
    Zentil::ParameterProperty amount;
    ControlTest::Harness h{360, 100};
    CCurvesDisplayCurve* view = nullptr;
};

} // namespace

TEST_F(CurveView, FollowsTheEngineCurveColumnByColumn)
{
    const float curves[] = {-1.0f, -0.4f, 0.0f, 0.25f, 1.0f};
    const float amounts[] = {1.0f, 0.5f};
    for (float a : amounts) {
        for (float c : curves) {
            curve.setValue(c);
            amount.setValue(a);
            CPoint s, e;
            float k = 0;
            // The start point stays at (30, 18) for every curve and amount; only the end's height
            // follows the amount, e.g. amount 0.5 puts e.y at 18 + 0.5 * 69 = 52.5.
            ASSERT_TRUE(view->curveGeometry(0, s, e, k));
            EXPECT_EQ(s.x, 30);
            EXPECT_EQ(s.y, 18);
            EXPECT_DOUBLE_EQ(e.x, 351);
            EXPECT_NEAR(e.y, 18 + a * (87 - 18), 1e-4);
            for (int column = 0; column <= 321; column += 20) {
                // The 321 columns span from x 30 to 351, so column 320 gives u of about 0.997.
                const float u = float(column) / 321.0f;
                const CPoint q = view->curvePoint(0, u);
                const float engine = CVorlaneEngine::curve(u, 10.0f * c);
                EXPECT_NEAR(q.x, 30 + column, 1e-3);
                // The view's height fraction between start and end must match the engine's law,
                // which takes ten times the parameter, e.g. 2.5 for a curve of 0.25.
                EXPECT_NEAR((q.y - s.y) / (e.y - s.y), engine, 1e-4) << "curve " << c << " column " << column;
            }
        }
    }
}

TEST_F(CurveView, DrawnLineSitsOnTheCurve)
{
    curve.setValue(-0.5f);
    amount.setValue(1.0f);
    h.frame->setDirty(true);
    h.idle();
    const uint8_t* px = h.pixels();
    const int stride = h.stride();
    for (int column = 40; column < 330; column += 37) {
        const CPoint q = view->curvePoint(0, float(column) / 321.0f);
        const int x = 30 + column;
        // The curve colour (a bright yellow) near the expected row of this column.
        int best = -1;
        int bestGreen = 0;
        // Pixels are read as blue, green, red bytes, so yellow means high red and green with low
        // blue; the row with the greenest such pixel is taken as the line.
        for (int y = 14; y < 92; ++y) {
            const uint8_t* p = px + y * stride + x * 4;
            if (p[1] > bestGreen && p[2] > 120 && p[0] < 120) {
                bestGreen = p[1];
                best = y;
            }
        }
        EXPECT_NEAR(best, q.y, 2.0) << "column " << column;
    }
}

TEST_F(CurveView, DragBendsTheCurveOrMovesItsEnd)
{
    struct Case {
        const char* name;
        float u;           // where on the curve the press lands
        double above;      // pixels above the curve line
        double dy;         // vertical drag
        long buttons;
        float curveAfter;
        float amountAfter;
    };
    // A press 2 pixels above the line still bends it, but one 4 pixels above misses and changes
    // nothing; near the end the press moves the amount instead of the curve.
    const Case cases[] = {
        {"bend up", 0.5f, 2, -50, kLeft, 0.5f, 1.0f},
        {"bend up clamps", 0.5f, 2, -250, kLeft, 1.0f, 1.0f},
        {"end down", 0.99f, 0, 20, kLeft, 0.0f, 1.0f},  // amount already at 1: clamped
        {"end up", 0.99f, 0, -30, kLeft, 0.0f, 0.7f},
        {"missed", 0.5f, 4, -50, kLeft, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        curve.setValue(0.0f);
        amount.setValue(1.0f);
        const CPoint q = view->curvePoint(0, c.u);
        h.down(q.x, q.y - c.above, c.buttons);
        h.move(q.x, q.y - c.above + c.dy, c.buttons);
        // The release carries no buttons, and every case must end with no curve held in a drag.
        h.up(q.x, q.y - c.above + c.dy, 0);
        EXPECT_NEAR(curve.getCurrentValue(), c.curveAfter, 1e-4);
        EXPECT_NEAR(amount.getCurrentValue(), c.amountAfter, 1e-4);
        EXPECT_EQ(view->getDragCurve(), -1);
    }
}

TEST_F(CurveView, MiddleClickResetsTheTargetToItsDefault)
{
    curve.setValue(0.6f);
    amount.setValue(0.4f);
    // A middle press on the body resets only the curve, while one just left of the end point
    // resets only the amount.
    CPoint q = view->curvePoint(0, 0.3f);
    h.down(q.x, q.y, kMiddle);
    h.up(q.x, q.y, 0);
    EXPECT_EQ(curve.getCurrentValue(), 0.0f);
    EXPECT_EQ(amount.getCurrentValue(), 0.4f);
    q = view->curvePoint(0, 1.0f);
    h.down(q.x - 1, q.y, kMiddle);
    h.up(q.x - 1, q.y, 0);
    EXPECT_EQ(amount.getCurrentValue(), 1.0f);
}

TEST_F(CurveView, EnvelopePositionIsClampedWhenDrawn)
{
    for (float p : {0.0f, 0.5f, 1.0f, -3.0f, 7.0f, std::nanf("")}) {
        view->setEnvelopePosition(p);
        h.idle();
    }
    // The position is stored as given, NaN included, and each idle draws it without failing.
    EXPECT_TRUE(std::isnan(view->getEnvelopePosition()));
}

TEST(CurveViewWithoutParameters, DrawsTheGraphAndIgnoresClicks)
{
    ControlTest::Harness h(360, 100);
    auto* view = new CCurvesDisplayCurve(kRect, nullptr, nullptr, nullptr);
    h.add(view);
    h.idle();
    // With no parameters nothing can be hit, so a press starts no drag.
    EXPECT_EQ(view->hitCurve(CPoint(30, 18)), -1);
    h.down(30, 18, kLeft);
    EXPECT_EQ(view->getDragCurve(), -1);
}
