/*
 * Checks how a frame routes presses, releases, moves, hover changes, wheel turns, keys and drags
 * through one container to its children, and how the container lets go of a child that is removed.
 * The fixture puts the container at (20, 10) in the frame. Its helpers feed events through the
 * frame's entry points. Each RecordingView child writes a line per event to the shared log, so
 * most checks compare log text, including the child-local position. Several tests loop over rows
 * of set-ups and empty the container and log before each row.
 */
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

// A container at (20, 10) inside the frame; positions reach its children minus (20, 10).
struct RoutingFixture : FrameTestBase {
    // Box spans (20,10)-(120,90) in frame coordinates and joins the frame in SetUp; the base
    // TearDown's frame->removeAll(true) clears it.
    CViewContainer* box = new CViewContainer(CRect(20, 10, 120, 90));
    void SetUp() override { frame->addView(box); }
    // The rect is in box coordinates, and the child logs to the fixture's log.
    RecordingView* add(const char* name, const CRect& r)
    {
        auto* v = new RecordingView(name, r, &log);
        box->addView(v);
        return v;
    }
    // The button bits are logged as a plain number, so the default left button shows up as the
    // trailing number in lines such as "down A 10,10 2".
    CMouseEventResult down(double x, double y, long buttons = kButtonLeft)
    {
        CPoint p(x, y);
        return frame->onMouseDown(p, buttons);
    }
    CMouseEventResult up(double x, double y, long buttons = kButtonLeft)
    {
        CPoint p(x, y);
        return frame->onMouseUp(p, buttons);
    }
    // With no buttons by default this is a hover move; pass kButtonLeft to act as a drag.
    CMouseEventResult move(double x, double y, long buttons = 0)
    {
        CPoint p(x, y);
        return frame->onMouseMoved(p, buttons);
    }
};

// Both children cover the same area; B, added later, is asked first and answers not handled, so
// the press falls through to A. Frame (30,20) minus the box offset (20,10) is (10,10) for both.
TEST_F(RoutingFixture, OverlapGoesToTheLaterChildFirst)
{
    auto* a = add("A", CRect(0, 0, 50, 50));
    auto* b = add("B", CRect(0, 0, 50, 50));
    b->downAnswer = kMouseNotHandled;
    EXPECT_EQ(down(30, 20), kMouseHandled);
    EXPECT_EQ(log.joined(), "down B 10,10 2; down A 10,10 2");
    (void)a;
}

// For each way of switching A off, presses, moves and wheel turns never reach it, while the one
// key-down still gives exactly one key line.
TEST_F(RoutingFixture, HiddenDisabledOrMouseDisabledChildrenGetNoPressButKeys)
{
    struct Row {
        const char* what;
        std::function<void(CView*)> apply;
    } rows[] = {{"hidden", [](CView* v) { v->setVisible(false); }},
                {"disabled", [](CView* v) { v->setEnabled(false); }},
                {"mouse off", [](CView* v) { v->setMouseEnabled(false); }}};
    for (const auto& row : rows) {
        // Emptying box first means each row starts with a single fresh A and a clean log.
        box->removeAll(true);
        log.clear();
        auto* a = add("A", CRect(0, 0, 50, 50));
        row.apply(a);
        EXPECT_EQ(down(30, 20), kMouseNotHandled) << row.what;
        move(30, 20);
        CPoint p(30, 20);
        const float d = 1;
        frame->onWheel(p, d, 0);
        AmbriKeyCode k;
        k.character = 'k';
        frame->onKeyDown(k);
        // Hover tracking looks at geometry only; presses, moves and wheel turns never arrive.
        EXPECT_TRUE(log.with("down").empty()) << row.what;
        EXPECT_TRUE(log.with("moved").empty()) << row.what;
        EXPECT_TRUE(log.with("wheel").empty()) << row.what;
        EXPECT_EQ(log.with("key").size(), 1u) << row.what;
    }
}

TEST_F(RoutingFixture, ModifierClickGoesToTheListenerFirst)
{
    // Being static, the parameter outlives the slider, whose destructor calls ForgetListener on
    // it.
    static Zentil::ParameterProperty p;
    setupLevel(p);
    RecordingListener listener(&log);
    auto* s = new TestSlider(CRect(0, 0, 50, 50), &listener, 3, &p);
    box->addView(s);
    listener.modifierAnswer = 1;
    EXPECT_EQ(down(30, 20, kButtonLeft | kModShift), kMouseHandled);
    up(30, 20);
    // The slider never saw the press nor the release: no edit began.
    EXPECT_EQ(log.joined(), "listener modifier 3 18");
    // The press was taken by the listener's nonzero modifier answer and never reached the slider's
    // onMouseDown, where beginEdit happens.
    EXPECT_FALSE(s->isEditing());
    log.clear();
    // Without modifier bits the listener is not asked here.
    down(30, 20);
    EXPECT_TRUE(log.with("listener modifier").empty());
    up(30, 20);
    // Clears the slider out of box while the local listener it points to still exists.
    box->removeAll(true);
}

// The press at (25,15) lands in A at (5,5) and captures it. A drag to (190,95), outside A and box,
// still goes to A as (170,85). Once A answers kMouseHandledNoTracking, nothing is captured, so the
// release answers not handled and A logs no up.
TEST_F(RoutingFixture, CaptureFollowsTheDragOutsideAndAPressAnswered3LeavesNone)
{
    auto* a = add("A", CRect(0, 0, 10, 10));
    down(25, 15);
    log.clear();
    move(190, 95, kButtonLeft);
    EXPECT_EQ(log.lines.front(), "moved A 170,85 2");
    up(190, 95);
    EXPECT_EQ(log.with("up").back(), "up A 170,85 2");
    a->downAnswer = kMouseHandledNoTracking;
    down(25, 15);
    log.clear();
    EXPECT_EQ(up(25, 15), kMouseNotHandled);
    EXPECT_TRUE(log.with("up").empty());
}

// X covers box x 0..10 and Y covers 20..30. The move to frame (45,15) is (25,5) in box
// coordinates. Y gets the move first, then X is exited and Y entered, all at that point.
TEST_F(RoutingFixture, HoverExitsTheOldChildBeforeEnteringTheNew)
{
    add("X", CRect(0, 0, 10, 10));
    add("Y", CRect(20, 0, 30, 10));
    move(25, 15);
    log.clear();
    move(45, 15);
    EXPECT_EQ(log.joined(), "moved Y 25,5 0; exited X 25,5; entered Y 25,5");
}

// B lies on top but has its wheel turned off, so the turn goes to A with distance 2 and no
// buttons.
TEST_F(RoutingFixture, InactiveWheelPassesToTheChildBelow)
{
    add("A", CRect(0, 0, 50, 50));
    auto* b = add("B", CRect(0, 0, 50, 50));
    b->setMouseWheelState(false);
    CPoint p(30, 20);
    const float d = 2;
    const CMouseWheelAxis axis = kMouseWheelAxisY;
    EXPECT_TRUE(frame->onWheel(p, axis, d, 0));
    EXPECT_EQ(log.joined(), "wheel A 10,10 2 0");
}

// Enter (25,15) and move (26,15) reach A as (5,5) and (6,5). A drop at (90,60), over empty area,
// answers false, and A gets a leave at (70,50) in box coordinates. A drop over A returns A's
// dropAnswer and is followed by a leave.
TEST_F(RoutingFixture, DropOverEmptyAreaAnswersFalseAndLeavesTheDragChild)
{
    add("A", CRect(0, 0, 10, 10));
    // A text drag with no items; only the routing matters here.
    CListDragContainer drag(nullptr, 0, CDragContainer::kText);
    auto* h = headless();
    h->deliverDragEnter(&drag, CPoint(25, 15));
    h->deliverDragMove(&drag, CPoint(26, 15));
    EXPECT_FALSE(h->deliverDrop(&drag, CPoint(90, 60)));
    EXPECT_EQ(log.joined(), "dragenter A 5,5; dragmove A 6,5; dragleave A 70,50");
    log.clear();
    h->deliverDragEnter(&drag, CPoint(25, 15));
    EXPECT_TRUE(h->deliverDrop(&drag, CPoint(25, 15)));
    EXPECT_EQ(log.joined(), "dragenter A 5,5; drop A 5,5; dragleave A 5,5");
}

// A spans box (10,10)-(20,20), which is frame (30,20)-(40,30), so (35,25) hits it. A deep search
// returns A, a shallow one returns box, and the innermost container there is box.
TEST_F(RoutingFixture, DeepGetViewAtConvertsIntoTheChildsCoordinates)
{
    auto* a = add("A", CRect(10, 10, 20, 20));
    EXPECT_EQ(frame->getViewAt(CPoint(35, 25), true), a);
    EXPECT_EQ(frame->getViewAt(CPoint(35, 25), false), box);
    EXPECT_EQ(frame->getContainerAt(CPoint(35, 25), true), box);
    EXPECT_TRUE(frame->hitTestSubViews(CPoint(35, 25)));
}

// A child removed while the container still points at it (capture, hover, drag) never hears another event.
TEST_F(RoutingFixture, RemovedChildIsForgottenByEveryPointer)
{
    CListDragContainer drag(nullptr, 0, CDragContainer::kText);
    auto* h = headless();
    // Each row first makes box point at A through a press, a hover, a drag enter or a wheel turn,
    // then removes A. The row then checks that all three child pointers are null and that the
    // follow-up events log nothing.
    struct Row {
        const char* what;
        std::function<void()> grab;
        std::function<void()> after;
    } rows[] = {
        {"capture", [&] { down(25, 15); }, [&] { move(26, 16, kButtonLeft); up(26, 16); }},
        {"hover", [&] { move(25, 15); }, [&] { move(90, 80); CPoint p(90, 80); frame->onMouseExited(p, 0); }},
        {"drag", [&] { h->deliverDragEnter(&drag, CPoint(25, 15)); },
         [&] { h->deliverDragMove(&drag, CPoint(90, 80)); h->deliverDragLeave(&drag, CPoint(90, 80)); }},
        {"wheel capture", [&] { CPoint p(25, 15); const float d = 1; frame->onWheel(p, d, 0); },
         [&] { up(25, 15); }},
    };
    for (const auto& row : rows) {
        box->removeAll(true);
        auto* a = add("A", CRect(0, 0, 10, 10));
        row.grab();
        log.clear();
        box->removeView(a, true);
        EXPECT_EQ(box->getMouseDownChild(), nullptr) << row.what;
        EXPECT_EQ(box->getMouseOverChild(), nullptr) << row.what;
        EXPECT_EQ(box->getDragChild(), nullptr) << row.what;
        row.after();
        EXPECT_TRUE(log.lines.empty()) << row.what << ": " << log.joined();
    }
}

// B's handler removes B and A during the press and answers not handled. The press must not fall
// through to the removed A, so only B's line is logged and box ends empty.
TEST_F(RoutingFixture, HandlerRemovingItselfOrASiblingDuringAPress)
{
    auto* a = add("A", CRect(0, 0, 50, 50));
    auto* b = add("B", CRect(0, 0, 50, 50));
    b->downAnswer = kMouseNotHandled;
    b->onDown = [&] {
        box->removeView(b, true);
        box->removeView(a, true);
    };
    EXPECT_EQ(down(30, 20), kMouseNotHandled);
    EXPECT_EQ(box->getNbViews(), 0);
    EXPECT_EQ(log.joined(), "down B 10,10 2");
}

// A base container has no items: first returns null and leaves size and type as they were. A list
// container walks its entries with first and next; size is the string length (8 for "/a/b.wav"),
// and next past the end returns null with type -2. first starts over, and an index out of range
// gives type -1.
TEST(DragPayload, BaseAndListPayloads)
{
    CDragContainer base(nullptr);
    long size = 7, type = 9;
    EXPECT_EQ(base.first(size, type), nullptr);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(type, 9);
    EXPECT_EQ(base.getType(0), -1);
    EXPECT_EQ(base.getCount(), 0);
    const char* files[] = {"/a/b.wav", "/c.txt"};
    CListDragContainer list(files, 2, CDragContainer::kFile);
    EXPECT_STREQ(static_cast<const char*>(list.first(size, type)), "/a/b.wav");
    EXPECT_EQ(size, 8);
    EXPECT_EQ(type, 0);
    EXPECT_STREQ(static_cast<const char*>(list.next(size, type)), "/c.txt");
    EXPECT_EQ(list.next(size, type), nullptr);
    EXPECT_EQ(type, -2);
    EXPECT_STREQ(static_cast<const char*>(list.first(size, type)), "/a/b.wav");
    EXPECT_EQ(list.getType(5), -1);
}

} // namespace
