/*
 * Tests the container: children draw in list order and bring-to-front moves a child to the end.
 * Removing or replacing a child hands over or releases its reference and clears focus and mouse
 * capture. Fractional container origins shift children by the floor. Notify, focus advance,
 * background drawing and copying are covered too. Each test adds RecordingViews that write their
 * draws into the fixture's log, then calls idle and reads the log or the presented pixels.
 */
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

// The container takes ownership of the new view. The raw pointer is kept only to inspect it.
struct ContainerFixture : FrameTestBase {
    RecordingView* add(CViewContainer* to, const char* name, const CRect& r)
    {
        auto* v = new RecordingView(name, r, &log);
        to->addView(v);
        return v;
    }
};

TEST_F(ContainerFixture, ListOrderIsDrawingOrderAndBringToFrontMovesToTheEnd)
{
    auto* a = add(frame, "A", CRect(0, 0, 10, 10));
    add(frame, "B", CRect(0, 0, 10, 10));
    add(frame, "C", CRect(0, 0, 10, 10));
    frame->idle();
    EXPECT_EQ(log.with("draw").size(), 3u);
    EXPECT_EQ(log.lines[0].substr(0, 6), "draw A");
    EXPECT_EQ(log.lines[2].substr(0, 6), "draw C");
    // a moves to the last index, 2, and index 3 is past the end, so it gives null.
    frame->bringViewToFront(a);
    EXPECT_EQ(frame->getView(2), a);
    EXPECT_EQ(frame->getView(3), nullptr);
}

TEST_F(ContainerFixture, RemoveViewOfAStrangerChangesNothing)
{
    add(frame, "A", CRect(0, 0, 10, 10));
    // A view on the stack that was never added: removal fails and its reference count is left
    // alone.
    CView stranger(CRect(0, 0, 1, 1));
    EXPECT_FALSE(frame->removeView(&stranger, true));
    EXPECT_EQ(frame->getNbViews(), 1);
    EXPECT_EQ(stranger.getNbReference(), 1);
}

TEST_F(ContainerFixture, RemoveWithoutForgetHandsTheViewBack)
{
    auto* a = add(frame, "A", CRect(0, 0, 10, 10));
    // remember raises the count to 2. Removing without forget hands the container's reference to
    // the caller, so two forgets balance it.
    a->remember();
    EXPECT_TRUE(frame->removeView(a, false));
    EXPECT_EQ(a->getFrame(), nullptr);
    EXPECT_FALSE(a->isAttached());
    EXPECT_EQ(a->getNbReference(), 2);
    a->forget();
    a->forget();
}

TEST_F(ContainerFixture, AddWithMouseableArea)
{
    auto* v = new CView(CRect(0, 0, 10, 10));
    CRect area(2, 2, 4, 4);
    // Adding with false disables the mouse. The mouseable area is stored while the view size stays
    // as built.
    EXPECT_TRUE(frame->addView(v, area, false));
    EXPECT_TRUE(frame->isChild(v));
    EXPECT_EQ(fmt(v->getMouseableArea()), "2,2,4,4");
    EXPECT_FALSE(v->getMouseEnabled());
    EXPECT_EQ(fmt(v->getViewSize()), "0,0,10,10");
    EXPECT_FALSE(frame->addView(v));  // attached already
    EXPECT_FALSE(frame->addView(static_cast<CView*>(nullptr)));
}

TEST_F(ContainerFixture, FractionalContainerShiftsChildrenByTheFloor)
{
    // A child at 0..10 inside the container is offset by floor(10.5, 20.7) = (10, 20), giving
    // 10,20,20,30. Its clip's top-left is then cut to the container's own 10.5,20.7.
    auto* c = new CViewContainer(CRect(10.5, 20.7, 110.5, 80.7));
    c->setTransparency(true);
    add(c, "A", CRect(0, 0, 10, 10));
    frame->addView(c);
    frame->idle();
    // The clip of A in frame pixels: its size shifted by the floor (10, 20), cut by the container's
    // unrounded area.
    ASSERT_EQ(log.with("draw A").size(), 1u);
    EXPECT_EQ(log.with("draw A")[0], "draw A 10.5,20.7,20,30");
}

TEST_F(ContainerFixture, TouchingChildIsNotDrawn)
{
    auto* a = add(frame, "A", CRect(0, 0, 10, 10));
    auto* b = add(frame, "B", CRect(10, 0, 20, 10));
    frame->idle();
    log.clear();
    a->setDirty(true);
    frame->idle();
    // B only touches A's right edge. checkUpdate reports that, yet the idle pass draws only A.
    EXPECT_TRUE(b->checkUpdate(CRect(0, 0, 10, 10)));
    EXPECT_EQ(log.joined(), "draw A 0,0,10,10");
}

TEST_F(ContainerFixture, NotifyOfTheContainerMessageAsksNoChild)
{
    struct Answering : CView {
        int* asked;
        Answering(int* a) : CView(CRect(0, 0, 1, 1)), asked(a) {}
        long notify(CBaseObject*, const char*) override { return ++*asked, 1; }
    };
    int asked = 0;
    frame->addView(new Answering(&asked));
    // The container answers its own message without asking children. Any other message reaches the
    // one child, which answers 1.
    EXPECT_EQ(frame->notify(nullptr, kMsgCheckIfViewContainer), 1);
    EXPECT_EQ(asked, 0);
    static const char other[] = "other";
    EXPECT_EQ(frame->notify(nullptr, other), 1);
    EXPECT_EQ(asked, 1);
}

TEST_F(ContainerFixture, AdvanceFocusWalksOnFromTheOldFocus)
{
    auto* c = new CViewContainer(CRect(0, 0, 100, 100));
    add(c, "A", CRect(0, 0, 10, 10));
    auto* b = add(c, "B", CRect(0, 0, 10, 10));
    auto* d = add(c, "D", CRect(0, 0, 10, 10));
    b->setWantsFocus(true);
    d->setWantsFocus(true);
    frame->addView(c);
    // With no old focus the walk starts from the first child, so B gets focus. After D nothing
    // wants focus, so the walk fails.
    EXPECT_TRUE(c->advanceNextFocusView(nullptr, false));
    EXPECT_EQ(frame->getFocusView(), b);
    EXPECT_TRUE(c->advanceNextFocusView(b, false));
    EXPECT_EQ(frame->getFocusView(), d);
    EXPECT_FALSE(c->advanceNextFocusView(d, false));
}

TEST_F(ContainerFixture, TransparentContainerWithoutBitmapDrawsNoBackground)
{
    auto* c = new CViewContainer(CRect(0, 0, 50, 50));
    c->setBackgroundColor(MakeCColor(255, 0, 0, 255));
    frame->addView(c);
    frame->idle();
    auto* h = headless();
    // presentedPixel gives 0xRRGGBB. The opaque container paints its red, and once it is
    // transparent the frame's green shows.
    EXPECT_EQ(presentedPixel(h, 5, 5), 0xFF0000u);
    c->setTransparency(true);
    frame->setBackgroundColor(MakeCColor(0, 255, 0, 255));
    frame->setDirty(true);
    frame->idle();
    EXPECT_EQ(presentedPixel(h, 5, 5), 0x00FF00u);
}

TEST_F(ContainerFixture, ReplaceViewKeepsThePlaceAndReleasesTheOldOne)
{
    auto* a = add(frame, "A", CRect(0, 0, 10, 10));
    auto* b = add(frame, "B", CRect(0, 0, 10, 10));
    bool aGone = false;
    a->onDestroyed = [&] { aGone = true; };
    frame->setFocusView(a);
    CPoint p(5, 5);
    // B refuses the press, so it falls to A underneath, which takes the mouse capture.
    b->downAnswer = kMouseNotHandled;
    frame->onMouseDown(p, kButtonLeft);  // A holds the capture
    auto* c = new RecordingView("C", CRect(0, 0, 10, 10), &log);
    // The old view is released at once. C takes index 0, and focus and capture that pointed at A
    // are cleared.
    EXPECT_TRUE(frame->replaceView(a, c));
    EXPECT_TRUE(aGone);
    EXPECT_EQ(frame->getView(0), c);
    EXPECT_EQ(frame->getView(1), b);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(frame->getMouseDownChild(), nullptr);
    EXPECT_TRUE(c->isAttached());
    EXPECT_TRUE(frame->replaceView(c, c));
    EXPECT_FALSE(frame->replaceView(c, b));  // b is attached
    CView stranger(CRect(0, 0, 1, 1));
    auto* d = new CView(CRect(0, 0, 1, 1));
    EXPECT_FALSE(frame->replaceView(&stranger, d));
    // replaceView refused d, so the caller still owns it.
    d->forget();
    // Replacing a view while it draws: the old one lives until its draw returns.
    c->onDestroyed = nullptr;
    auto* e = new RecordingView("E", CRect(0, 0, 10, 10), &log);
    struct Swapper : CView {
        CFrame* frame;
        CView* from;
        CView* to;
        Swapper(CFrame* f, CView* a, CView* b) : CView(CRect(0, 0, 10, 10)), frame(f), from(a), to(b) {}
        void draw(CDrawContext*) override
        {
            if (from)
                frame->replaceView(from, to);
            from = nullptr;
        }
    };
    // The first idle draws the swapper with nothing to do. The second makes it replace itself
    // while it draws. Resetting from keeps a later draw from repeating the swap.
    auto* swapper = new Swapper(frame, nullptr, nullptr);
    frame->addView(swapper);
    frame->idle();
    swapper->from = swapper;
    swapper->to = e;
    swapper->setDirty(true);
    frame->idle();
    EXPECT_TRUE(frame->isChild(e));
}

TEST_F(ContainerFixture, CopyCopiesChildren)
{
    auto* c = new CViewContainer(CRect(0, 0, 50, 50));
    c->addView(new CView(CRect(1, 1, 2, 2)));
    c->addView(new CView(CRect(2, 2, 3, 3)));
    // The copy has both children. Neither the copy nor c is in the frame, so both are forgotten
    // here.
    CView* copy = c->newCopy();
    ASSERT_TRUE(copy->isTypeOf("CViewContainer"));
    EXPECT_EQ(static_cast<CViewContainer*>(copy)->getNbViews(), 2);
    copy->forget();
    c->forget();
}

} // namespace
