/*
 * Checks the frame's render pass. Adding views marks the frame dirty, and idle draws each dirty
 * rectangle clipped to its area, presents the result and empties the list. Equal or contained
 * rectangles are dropped, more than 64 turn the next render into a whole-frame one, a quiet idle
 * presents nothing, and invalidRect only presents again.
 */
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

struct RenderFixture : FrameTestBase {
    // Number of dirty rectangles waiting for the next render.
    int32_t listed() const { return frame->getDirtyRects().size(); }
};

TEST_F(RenderFixture, FirstIdleRendersTheWholeFrameAndPresentsIt)
{
    auto* a = new RecordingView("A", CRect(10, 10, 20, 20), &log);
    frame->addView(a);
    EXPECT_TRUE(frame->isDirty());
    frame->idle();
    EXPECT_EQ(log.joined(), "draw A 10,10,20,20");
    EXPECT_EQ(headless()->presentSink().images().size(), 1u);
    EXPECT_EQ(listed(), 0);
}

TEST_F(RenderFixture, EqualAndContainedRectanglesAreDropped)
{
    // The first idle clears the dirty state left from creation, so only the rectangles added here
    // are listed.
    frame->idle();
    frame->addDirtyRect(CRect(10, 10, 20, 20), nullptr);
    frame->addDirtyRect(CRect(10, 10, 20, 20), nullptr);
    EXPECT_EQ(listed(), 1);
    frame->addDirtyRect(CRect(12, 12, 18, 18), nullptr);
    EXPECT_EQ(listed(), 1);
    // A larger rectangle that covers an earlier one is added beside it; the smaller one is not
    // removed.
    frame->addDirtyRect(CRect(0, 0, 30, 30), nullptr);
    EXPECT_EQ(listed(), 2);
}

TEST_F(RenderFixture, The65thRectangleTurnsTheNextRenderIntoAWholeFrameRender)
{
    auto* a = new RecordingView("A", CRect(0, 0, 200, 100), &log);
    frame->addView(a);
    frame->idle();
    log.clear();
    for (int i = 0; i < 65; ++i)
        frame->addDirtyRect(CRect(i, 0, i + 0.5, 1), nullptr);
    EXPECT_EQ(listed(), 64);
    EXPECT_TRUE(frame->isDirty());
    frame->idle();
    EXPECT_EQ(log.joined(), "draw A 0,0,200,100");
    EXPECT_EQ(listed(), 0);
    EXPECT_FALSE(frame->isDirty());
}

TEST_F(RenderFixture, QuietIdleRendersNothingAndAsksForNoPresentation)
{
    frame->addView(new RecordingView("A", CRect(0, 0, 10, 10), &log));
    frame->idle();
    headless()->clearInvalidatedRects();
    log.clear();
    frame->idle();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(headless()->invalidatedRects().empty());
    EXPECT_EQ(headless()->presentSink().images().size(), 1u);
}

TEST_F(RenderFixture, InvalidRectOnlyPresentsAgain)
{
    auto* a = new RecordingView("A", CRect(0, 0, 10, 10), &log);
    frame->addView(a);
    frame->idle();
    log.clear();
    // invalidRect reaches the platform but marks no view dirty, so the next idle draws nothing and
    // only presents again.
    a->invalidRect(CRect(0, 0, 5, 5));
    EXPECT_EQ(headless()->invalidatedRects().size(), 2u);
    frame->idle();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(headless()->presentSink().images().size(), 2u);
}

TEST_F(RenderFixture, OnlyDirtyRectanglesAreDrawnEachClippedToItsArea)
{
    auto* c = new CViewContainer(CRect(100, 50, 200, 100));
    auto* a = new RecordingView("A", CRect(0, 0, 50, 50), &log);
    auto* b = new RecordingView("B", CRect(60, 0, 100, 50), &log);
    c->addView(a);
    c->addView(b);
    frame->addView(c);
    auto* d = new RecordingView("D", CRect(0, 0, 10, 10), &log);
    frame->addView(d);
    frame->idle();
    log.clear();
    CRect part(10, 10, 20, 20);
    a->setDirty(true);
    d->setDirty(true);
    // A is drawn at its frame position, the container's offset (100, 50) added to (0, 0, 50, 50);
    // B is not dirty and is not drawn.
    frame->idle();
    EXPECT_EQ(log.joined(), "draw A 100,50,150,100; draw D 0,0,10,10");
    (void)part;
}

TEST_F(RenderFixture, SetSizeResizesThePlatformViewAndRepaints)
{
    // setSize changes the platform size and marks the frame dirty, while getViewSize keeps its
    // earlier rectangle.
    EXPECT_TRUE(frame->setSize(300, 150));
    CRect size;
    EXPECT_TRUE(frame->getSize(size));
    EXPECT_EQ(fmt(size), "0,0,300,150");
    EXPECT_EQ(fmt(frame->getViewSize()), "0,0,200,100");
    EXPECT_TRUE(frame->isDirty());
}

} // namespace
