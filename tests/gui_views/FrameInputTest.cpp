/*
 * Checks how the frame routes input from FrameTestBase's headless frame to views, with each
 * RecordingView writing what it receives to the log. Button words are translated before views see
 * them. A press outside the focus view drops focus first, and a modal view takes all mouse input.
 * A release outside the pressed view sends exited before up. Tab walks focus through the tree,
 * keys go to focus and then the tree, and the wheel goes to the topmost view that takes it.
 */
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

struct InputFixture : FrameTestBase {
    // Views added later are asked first by the wheel and key routing, which several tests below
    // rely on.
    RecordingView* add(const char* name, const CRect& r)
    {
        auto* v = new RecordingView(name, r, &log);
        frame->addView(v);
        return v;
    }
    // Builds a Tab key, adding Shift when shift is true so that traversal runs backwards.
    static AmbriKeyCode tab(bool shift = false)
    {
        AmbriKeyCode k;
        k.virt = kVKeyTab;
        k.modifier = shift ? kKeyModShift : 0;
        return k;
    }
};

TEST_F(InputFixture, ButtonWordTranslationTable)
{
    auto* a = add("A", CRect(0, 0, 50, 50));
    struct Row {
        long in;
        long out;
    } rows[] = {{0x82, 8}, {0x22, 4}, {0xA2, 8}, {0x28, 0x28}, {0x12, 0x12}, {0x2, 0x2}};
    for (const auto& row : rows) {
        log.clear();
        CPoint p(5, 5);
        frame->onMouseDown(p, row.in);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], "down A 5,5 " + std::to_string(row.out)) << row.in;
        // Each press is released with the same word so that no button stays held into the next
        // row.
        frame->onMouseUp(p, row.in);
    }
    CPoint p(5, 5);
    // A lone press after the loop shows the frame also stores the translated word, 4 for 0x22, as
    // its current buttons.
    frame->onMouseDown(p, 0x22);
    EXPECT_EQ(frame->getCurrentMouseButtons(), 4);
    (void)a;
}

TEST_F(InputFixture, PressOutsideTheFocusViewDropsTheFocus)
{
    auto* a = add("A", CRect(0, 0, 50, 50));
    add("B", CRect(100, 0, 150, 50));
    a->setWantsFocus(true);
    frame->setFocusView(a);
    CPoint inside(10, 10);
    // A press inside the focus view keeps focus; the press at (120, 10) lands in B, and A's
    // loosefocus is logged before B's down.
    frame->onMouseDown(inside, kButtonLeft);
    frame->onMouseUp(inside, kButtonLeft);
    EXPECT_EQ(frame->getFocusView(), a);
    log.clear();
    CPoint outside(120, 10);
    frame->onMouseDown(outside, kButtonLeft);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    ASSERT_GE(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "loosefocus A");
    EXPECT_EQ(log.lines[1], "down B 120,10 2");
}

TEST_F(InputFixture, ModalViewTakesAllMouseInput)
{
    add("A", CRect(0, 0, 200, 100));
    auto* modal = new RecordingView("M", CRect(50, 20, 100, 60), &log);
    EXPECT_TRUE(frame->setModalView(modal));
    auto* second = new RecordingView("N", CRect(0, 0, 1, 1), &log);
    // A second modal view is refused while one is set, so it stays the test's to release.
    EXPECT_FALSE(frame->setModalView(second));
    CPoint outside(10, 10);
    // Presses outside the modal view are not handled and reach no tree view, while moves go to the
    // modal view even outside its rectangle.
    EXPECT_EQ(frame->onMouseDown(outside, kButtonLeft), kMouseNotHandled);
    EXPECT_TRUE(log.with("down").empty());
    frame->onMouseMoved(outside, 0);
    EXPECT_EQ(log.joined(), "moved M 10,10 0");
    modal->remember();
    // Clearing the modal view detaches it, and the count is still 2 afterwards, so the two forget
    // calls end it; second was never accepted and needs its own forget.
    EXPECT_TRUE(frame->setModalView(nullptr));
    EXPECT_FALSE(modal->isAttached());
    EXPECT_EQ(modal->getNbReference(), 2);
    modal->forget();
    modal->forget();
    second->forget();
}

TEST_F(InputFixture, ReleaseOutsideSendsExitedFirst)
{
    add("A", CRect(0, 0, 50, 50));
    CPoint p(10, 10);
    frame->onMouseDown(p, kButtonLeft);
    log.clear();
    CPoint far(150, 80);
    // The release at (150, 80) is outside A, yet A still gets it as the pressed view, after an
    // exited event at the same point.
    frame->onMouseUp(far, kButtonLeft);
    EXPECT_EQ(log.joined(), "exited A 150,80; up A 150,80 2");
}

TEST_F(InputFixture, TabWalksFocusInListOrderThenDropsIt)
{
    AmbriKeyCode k = tab();
    // With no view wanting focus, Tab is not used (-1); once three do, each Tab moves focus one
    // step in add order and returns 1.
    EXPECT_EQ(frame->onKeyDown(k), -1);
    auto* a = add("A", CRect(0, 0, 10, 10));
    auto* b = add("B", CRect(0, 0, 10, 10));
    auto* c = add("C", CRect(0, 0, 10, 10));
    for (auto* v : {a, b, c})
        v->setWantsFocus(true);
    std::vector<CView*> seen;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frame->onKeyDown(k), 1);
        seen.push_back(frame->getFocusView());
    }
    EXPECT_EQ(seen, (std::vector<CView*>{a, b, c}));
    // Past the last view Tab drops focus and returns -1, and the next Tab starts again from the
    // first view.
    EXPECT_EQ(frame->onKeyDown(k), -1);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(frame->onKeyDown(k), 1);
    EXPECT_EQ(frame->getFocusView(), a);
    frame->setFocusView(nullptr);
    AmbriKeyCode back = tab(true);
    // Shift-Tab from no focus starts at the last view and walks backwards.
    frame->onKeyDown(back);
    EXPECT_EQ(frame->getFocusView(), c);
    frame->onKeyDown(back);
    EXPECT_EQ(frame->getFocusView(), b);
}

TEST_F(InputFixture, TabDescendsIntoContainersAndClimbsOut)
{
    auto* c = new CViewContainer(CRect(0, 0, 100, 100));
    auto* inner = new RecordingView("I", CRect(0, 0, 10, 10), &log);
    inner->setWantsFocus(true);
    c->addView(inner);
    frame->addView(c);
    auto* after = add("Z", CRect(0, 0, 10, 10));
    after->setWantsFocus(true);
    AmbriKeyCode k = tab();
    // Tab enters the container to reach its focusable child, then moves on to Z, which was added
    // after the container.
    frame->onKeyDown(k);
    EXPECT_EQ(frame->getFocusView(), inner);
    frame->onKeyDown(k);
    EXPECT_EQ(frame->getFocusView(), after);
}

TEST_F(InputFixture, RemovingTheFocusViewClearsIt)
{
    auto* c = new CViewContainer(CRect(0, 0, 100, 100));
    auto* inner = new RecordingView("I", CRect(0, 0, 10, 10), &log);
    c->addView(inner);
    frame->addView(c);
    frame->setFocusView(inner);
    // Removing the focus view with delete clears the frame's focus pointer.
    c->removeView(inner, true);
    EXPECT_EQ(frame->getFocusView(), nullptr);
}

TEST_F(InputFixture, KeysGoToFocusThenModalThenTree)
{
    auto* a = add("A", CRect(0, 0, 10, 10));
    auto* f = add("F", CRect(0, 0, 10, 10));
    frame->setFocusView(f);
    AmbriKeyCode k;
    k.character = 'x';
    k.modifier = kKeyModCommand;
    // No view handles the key, so the result is -1: F hears it as the focus view and again as the
    // topmost tree view, then A hears it as the tree walk continues.
    EXPECT_EQ(frame->onKeyDown(k), -1);
    EXPECT_EQ(log.joined(), "key F 120 0 4; key F 120 0 4; key A 120 0 4");
    log.clear();
    // A now takes key-downs, yet the key-up never reaches it; only F appears in the log.
    a->keyAnswer = 1;
    EXPECT_EQ(frame->onKeyUp(k), -1);  // only focus and modal hear releases
    EXPECT_EQ(log.joined(), "keyup F 120");
}

TEST_F(InputFixture, WheelGoesToTheTopmostTakerAndRecordsThePosition)
{
    auto* a = add("A", CRect(0, 0, 50, 50));
    auto* b = add("B", CRect(0, 0, 50, 50));
    b->wheelAnswer = false;
    // B, added last, is asked first and declines, so A gets the event and takes it; the event's
    // point becomes the last mouse position.
    EXPECT_TRUE(headless()->deliverWheel(CPoint(5, 5), 0.0f, 2.0f, kModShift | kButtonLeft));
    EXPECT_EQ(log.joined(), "wheel B 5,5 2 16; wheel A 5,5 2 16");
    EXPECT_EQ(fmt(frame->getLastMousePosition()), "5,5");
    log.clear();
    // Both axes: one call each, horizontal first, both as plain wheel turns with the distance unchanged.
    headless()->deliverWheel(CPoint(6, 6), 1.0f, -1.0f, 0);
    EXPECT_EQ(log.joined(), "wheel B 6,6 1 0; wheel A 6,6 1 0; wheel B 6,6 -1 0; wheel A 6,6 -1 0");
    (void)a;
}

TEST_F(InputFixture, CursorAndMouseStateReachThePlatform)
{
    // setCursor and the mouse state go straight through to the headless platform frame; before any
    // position is set, the location reads -1,-1.
    frame->setCursor(kCursorCrosshair);
    ASSERT_EQ(headless()->cursors().size(), 1u);
    EXPECT_EQ(headless()->cursors()[0], kCursorCrosshair);
    CPoint p;
    EXPECT_TRUE(frame->getCurrentMouseLocation(p));
    EXPECT_EQ(fmt(p), "-1,-1");
    headless()->setMouse(CPoint(3, 4), kButtonRight);
    EXPECT_EQ(frame->getCurrentMouseButtons(), kButtonRight);
}

} // namespace
