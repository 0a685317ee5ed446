/*
 * Checks single-view defaults, inclusive hit testing, the mouseable area after a move, the signs
 * the base wheel handler gives each axis, copying, and background reference counts. It then uses a
 * 200 x 100 frame with no editor for visibility outside the parent, the dirty rect left by hiding,
 * coordinate conversion and sample rate.
 */
#include "ViewTestSupport.h"

#include "gui/drawing/CBitmap.h"

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

// A frame of its own, without an editor.
struct FrameFixture : FrameTestBase {};

// Hit testing includes both edges: (0,0) and (10,10) hit, x 10.5 misses. With no frame the sample
// rate reads 44100.
TEST(View, DefaultsAndInclusiveHitTest)
{
    CView v(CRect(0, 0, 10, 10));
    EXPECT_TRUE(v.isVisible());
    EXPECT_TRUE(v.isEnabled());
    EXPECT_TRUE(v.getMouseEnabled());
    EXPECT_TRUE(v.isWheelActive());
    EXPECT_TRUE(v.getMouseableArea() == v.getViewSize());
    EXPECT_TRUE(v.hitTest(CPoint(10, 10)));
    EXPECT_TRUE(v.hitTest(CPoint(0, 0)));
    EXPECT_FALSE(v.hitTest(CPoint(10.5, 5)));
    EXPECT_FLOAT_EQ(v.getSampleRate(), 44100.0f);
    EXPECT_TRUE(v.isTypeOf("CView"));
    EXPECT_FALSE(v.isTypeOf("CViewContainer"));
}

// setViewSize with false moves the view but keeps the mouseable area at 0..10. So (5,5) still hits
// and (25,25), inside the new rect, misses.
TEST(View, MovedViewKeepsItsMouseableArea)
{
    CView v(CRect(0, 0, 10, 10));
    CRect moved(20, 20, 30, 30);
    v.setViewSize(moved, false);
    EXPECT_FALSE(v.hitTest(CPoint(25, 25)));
    EXPECT_TRUE(v.hitTest(CPoint(5, 5)));
}

// The base CView::onWheel turns an axis into a signed distance and passes it to the distance
// overload that RecordingView logs: X alone gives -1, X with shift +1, Y +1. The check looks for
// that number between spaces in the line.
TEST(View, WheelAxisTable)
{
    struct Row {
        CMouseWheelAxis axis;
        long buttons;
        float expected;
    } rows[] = {{kMouseWheelAxisX, 0, -1.0f}, {kMouseWheelAxisX, kModShift, 1.0f}, {kMouseWheelAxisY, 0, 1.0f}};
    for (const auto& row : rows) {
        Log log;
        RecordingView v("V", CRect(0, 0, 10, 10), &log);
        const float one = 1.0f;
        v.CView::onWheel(CPoint(1, 1), row.axis, one, row.buttons);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(" " + std::to_string(static_cast<int>(row.expected)) + " "), std::string::npos)
            << log.lines[0];
    }
}

// The copy comes out visible, enabled and unattached whatever the original's flags. It has the
// same size and the same bitmap, with one reference more.
TEST(View, CopyIsVisibleEnabledDetachedAndSharesTheBitmap)
{
    CBitmap* bitmap = new CBitmap("", false);
    CView v(CRect(1, 2, 3, 4));
    v.setBackground(bitmap);
    v.setVisible(false);
    v.setEnabled(false);
    const int32_t before = bitmap->getNbReference();
    CView* copy = v.newCopy();
    EXPECT_TRUE(copy->getVisibleFlag());
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(copy->isAttached());
    EXPECT_TRUE(copy->getViewSize() == v.getViewSize());
    EXPECT_EQ(copy->getBackground(), bitmap);
    EXPECT_EQ(bitmap->getNbReference(), before + 1);
    copy->forget();
    bitmap->forget();
}

// Setting the view's own bitmap again must leave it alive with count 1, although the view holds
// its only reference.
TEST(View, ReplacingTheBackgroundByItselfKeepsItAlive)
{
    CBitmap* bitmap = new CBitmap("", false);
    CView v(CRect(0, 0, 5, 5));
    v.setBackground(bitmap);
    bitmap->forget();  // the view holds the only reference now
    v.setBackground(v.getBackground());
    ASSERT_EQ(v.getBackground(), bitmap);
    EXPECT_EQ(bitmap->getNbReference(), 1);
    v.setBackground(nullptr);
}

// The child's rect, x 60..70, lies outside the parent's 0..50, so its own flag stays true while
// isVisible is false.
TEST_F(FrameFixture, ViewOutsideItsParentIsNotVisible)
{
    auto* parent = new CViewContainer(CRect(0, 0, 50, 50));
    auto* child = new CView(CRect(60, 0, 70, 10));
    parent->addView(child);
    frame->addView(parent);
    EXPECT_TRUE(child->getVisibleFlag());
    EXPECT_FALSE(child->isVisible());
}

// The first idle draws everything and clears the dirty state. Hiding the front view leaves one
// dirty rect, its own 10,10,40,40, and the next idle redraws only B clipped to it.
TEST_F(FrameFixture, HidingAViewRepaintsWhatLiesBeneath)
{
    auto* back = new RecordingView("B", CRect(0, 0, 200, 100), &log);
    auto* front = new RecordingView("F", CRect(10, 10, 40, 40), &log);
    frame->addView(back);
    frame->addView(front);
    frame->idle();
    log.clear();
    front->setVisible(false);
    ASSERT_EQ(frame->getDirtyRects().size(), 1);
    EXPECT_EQ(fmt(frame->getDirtyRects()[0]), "10,10,40,40");
    frame->idle();
    EXPECT_EQ(log.joined(), "draw B 10,10,40,40");
}

// deep's rect gets inner's (5,5) and outer's (100,50) added, giving 106,56. A view placed directly
// in the frame is unchanged. Point (0,0) in deep maps to (105,55), and frameToLocal brings it
// back.
TEST_F(FrameFixture, LocalRectToFrameRectAddsEveryEnclosingContainer)
{
    auto* outer = new CViewContainer(CRect(100, 50, 200, 100));
    auto* inner = new CViewContainer(CRect(5, 5, 50, 40));
    auto* deep = new CView(CRect(1, 1, 2, 2));
    auto* direct = new CView(CRect(1, 1, 2, 2));
    inner->addView(deep);
    outer->addView(inner);
    frame->addView(outer);
    frame->addView(direct);
    CRect r(1, 1, 2, 2);
    frame->localRectToFrameRect(deep, r);
    EXPECT_EQ(fmt(r), "106,56,107,57");
    CRect d(1, 1, 2, 2);
    frame->localRectToFrameRect(direct, d);
    EXPECT_EQ(fmt(d), "1,1,2,2");
    CPoint p(0, 0);
    deep->localToFrame(p);
    EXPECT_EQ(fmt(p), "105,55");
    deep->frameToLocal(p);
    EXPECT_EQ(fmt(p), "0,0");
}

// With no editor the sample rate falls back to 44100 and the tempo reads -1.
TEST_F(FrameFixture, SampleRateAndTempoWithoutEditor)
{
    auto* v = new CView(CRect(0, 0, 1, 1));
    frame->addView(v);
    EXPECT_FLOAT_EQ(v->getSampleRate(), 44100.0f);
    EXPECT_FLOAT_EQ(frame->getEffectTempo(), -1.0f);
}

} // namespace
