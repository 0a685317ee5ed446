/*
 * Checks reference counting on base objects, the identity of notification messages, the rectangle
 * rules for containment, emptiness, intersection and moving, and how ticks from a replaceable
 * source become milliseconds. The tick test installs fakeTicks through
 * TestSupport::TickSourceGuard and drives it through the global gTicks.
 */
#include "gui/CBaseObject.h"
#include "gui/CRect.h"
#include "tests/support/StateGuards.h"

#include <gtest/gtest.h>

using Ambri::CPoint;
using Ambri::CRect;

namespace {

// Counts its own destructions into the caller's integer, so a test can see exactly when forget
// deletes.
struct Counted : Ambri::CBaseObject {
    explicit Counted(int& deaths) : deaths_(deaths) {}
    ~Counted() override { ++deaths_; }
    int& deaths_;
};

TEST(BaseObject, ForgetDeletesAtZeroAndRememberKeepsAlive)
{
    int deaths = 0;
    auto* once = new Counted(deaths);
    once->forget();
    EXPECT_EQ(deaths, 1);

    // remember raises the count to two, so the first forget only drops it back to one.
    auto* twice = new Counted(deaths);
    twice->remember();
    twice->forget();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(twice->getNbReference(), 1);
    twice->forget();
    EXPECT_EQ(deaths, 2);
}

TEST(BaseObject, MessagesAreKnownByAddressNotText)
{
    static const char sameText[] = "kMsgCheckIfViewContainer";
    EXPECT_STREQ(sameText, Ambri::kMsgCheckIfViewContainer);
    // Messages are compared by pointer, so an array holding the same text is a different message.
    EXPECT_NE(static_cast<const char*>(sameText), Ambri::kMsgCheckIfViewContainer);
    Ambri::CBaseObject object;
    EXPECT_EQ(object.notify(nullptr, Ambri::kMsgCheckIfViewContainer), 0);
}

struct InsideCase {
    CPoint p;
    bool inside;
};

TEST(Rect, PointInsideHasInclusiveTopLeftOnly)
{
    const CRect r(0, 0, 10, 10);
    // Left and top edges are inside while right and bottom are outside, so (10,5) and (5,10) miss
    // but 9.999 hits.
    const InsideCase cases[] = {{{0, 0}, true}, {{9.999, 9.999}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-0.001, 5}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(r.pointInside(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Rect, IsEmpty)
{
    // Zero width, zero height and inverted corners all count as empty.
    const std::pair<CRect, bool> cases[] = {{{5, 5, 5, 9}, true}, {{5, 5, 9, 5}, true}, {{9, 0, 5, 4}, true}, {{0, 0, 1, 1}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.first.isEmpty(), c.second);
}

TEST(Rect, BoundIntersectsAndNeverGoesNegative)
{
    struct Case {
        CRect a, b, expected;
    };
    // Bounding intersects the rectangles. Without overlap, the result collapses to an empty
    // rectangle at the other's top-left, (20,20,20,20), and never gets a negative size.
    const Case cases[] = {
        {{0, 0, 10, 10}, {20, 20, 30, 30}, {20, 20, 20, 20}},
        {{0, 0, 10, 10}, {5, -5, 8, 3}, {5, 0, 8, 3}},
        {{0, 0, 10, 10}, {-5, -5, 50, 50}, {0, 0, 10, 10}},
    };
    for (const auto& c : cases) {
        CRect r = c.a;
        r.bound(c.b);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(Rect, MovesAndCorners)
{
    CRect a(0, 0, 10, 10);
    // setTopLeft moves only the top-left corner, moveTo keeps the size, and setSize sets the far
    // corner from the top-left.
    a.setTopLeft(CPoint(2, 3));
    EXPECT_EQ(a, CRect(2, 3, 10, 10));
    CRect b(0, 0, 10, 10);
    b.moveTo(CPoint(2, 3));
    EXPECT_EQ(b, CRect(2, 3, 12, 13));
    CRect c(1, 2, 3, 4);
    c.offset(CPoint(10, 20));
    EXPECT_EQ(c, CRect(11, 22, 13, 24));
    c.setSize(CPoint(5, 6));
    EXPECT_EQ(c, CRect(11, 22, 16, 28));
    const CPoint m = CRect(10, 20, 30, 60).center();
    EXPECT_DOUBLE_EQ(m.x, 20);
    EXPECT_DOUBLE_EQ(m.y, 40);
}

uint32_t gTicks = 0;
uint32_t fakeTicks()
{
    return gTicks;
}

TEST(Ticks, MillisecondsWrapIn32Bits)
{
    TestSupport::TickSourceGuard clock(fakeTicks);
    // Ticks are multiplied by 1000 in 32 bits, then divided by 60 with truncation. So 1 gives 16
    // and 4294967 gives 71582783, while 4294968 × 1000 wraps to 704, giving 11.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0}, {1, 16}, {2, 33}, {60, 1000}, {4294967, 71582783}, {4294968, 11}, {4294969, 28}};
    for (const auto& c : cases) {
        gTicks = c.first;
        EXPECT_EQ(Ambri::Ambri_getTicks(), c.second) << c.first;
    }
}

} // namespace
