/*
 * Drives the editor's lifecycle on the headless frame, with FakeTime supplying the clock. Open
 * builds the frame, runs one idle and presents once before the editor counts as open. After that
 * the shared idle timer idles it every 25 ticks until close. Keys and the wheel pass through the
 * frame to its views. Closing or deleting the editor releases the frame, its views and any modal
 * view, and later tests close it from a timer, an idle pass or a view's handler and check that
 * nothing reaches it afterwards.
 */
#include "ViewTestSupport.h"

#include "framework/IdleList.h"
#include "gui/views/CTimerObject.h"

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

struct EditorFixture : ::testing::Test {
    FakeTime time;
    Log log;
    // releaseTimerList runs on both sides of every test, so each test starts and ends with the
    // timer list in the same state.
    void SetUp() override { releaseTimerList(); }
    void TearDown() override { releaseTimerList(); }
};

// Counts idles and remembers whether the editor was open during the first one.
struct CountingEditor : TestEditor {
    CountingEditor(Zentil::ZentilOS* p) : TestEditor(p, 100, 50) {}
    void onIdle() override
    {
        // The post-increment lets only the very first idle record isOpen; with the default of
        // true, a false value can only come from that idle.
        if (idles++ == 0)
            openAtFirstIdle = isOpen();
        if (hook)
            hook();
    }
    int idles = 0;
    bool openAtFirstIdle = true;
    std::function<void()> hook;
};

// Opens the editor with one recording view at (0, 0, 50, 50).
RecordingView* openWithView(CountingEditor& editor, Log& log)
{
    RecordingView* v = nullptr;
    editor.build = [&](CFrame* f) {
        v = new RecordingView("V", CRect(0, 0, 50, 50), &log);
        f->addView(v);
    };
    editor.open(nullptr);
    // Cleared because the lambda captured the local v by reference; a later open with it still set
    // would write to a variable that no longer exists.
    editor.build = nullptr;
    return v;
}

TEST_F(EditorFixture, RectFollowsSetSize)
{
    // An editor that was never opened and has no plugin: its rect stays zero until setSize, and
    // key and wheel input are reported unused while it is closed.
    CAmbriselEditor editor(nullptr);
    CRect* r = nullptr;
    EXPECT_TRUE(editor.getRect(&r));
    EXPECT_EQ(fmt(*r), "0,0,0,0");
    editor.setSize(700, 500);
    editor.getRect(&r);
    EXPECT_EQ(fmt(*r), "0,0,700,500");
    EXPECT_FLOAT_EQ(editor.getEffectTempo(), 0.0f);
    AmbriKeyCode k;
    EXPECT_FALSE(editor.onKeyDown(k));
    EXPECT_FALSE(editor.onWheel(1.0f));
    editor.close();  // closing a closed editor changes nothing
    EXPECT_FALSE(editor.isOpen());
}

TEST_F(EditorFixture, OpenPresentsBeforeRegisteringAndTheTimerFindsItOpen)
{
    CountingEditor editor(nullptr);
    ASSERT_TRUE(editor.open(nullptr));
    EXPECT_EQ(editor.idles, 1);
    // The first idle runs inside open, before the editor counts as open, and open has already
    // presented one image by the time it returns.
    EXPECT_FALSE(editor.openAtFirstIdle);
    EXPECT_EQ(editor.headless()->presentSink().images().size(), 1u);
    // With a 25-tick period, 25 ticks give the second idle and 50 more give two more, 4 in all;
    // after close, 100 ticks give none.
    time.advance(25);
    EXPECT_EQ(editor.idles, 2);
    time.advance(50);
    EXPECT_EQ(editor.idles, 4);
    editor.close();
    time.advance(100);
    EXPECT_EQ(editor.idles, 4);
}

TEST_F(EditorFixture, KeysAndWheelReachTheFrame)
{
    CountingEditor editor(nullptr);
    RecordingView* v = openWithView(editor, log);
    AmbriKeyCode k;
    k.character = 'a';
    v->keyAnswer = 0;
    EXPECT_FALSE(editor.onKeyDown(k));  // 0 counts as not used here
    v->keyAnswer = 1;
    EXPECT_TRUE(editor.onKeyDown(k));
    editor.headless()->deliverMouseMoved(CPoint(10, 10), 0);
    editor.headless()->deliverMouseMoved(CPoint(80, 40), 0);  // left the view since
    log.clear();
    // onWheel takes only a distance, so the wheel goes to the view under the last moved-to point:
    // nobody at (80, 40), and V after the move back to (10, 10).
    v->wheelAnswer = true;
    EXPECT_FALSE(editor.onWheel(1.0f));  // at (80, 40): nobody there
    editor.headless()->deliverMouseMoved(CPoint(10, 10), 0);
    EXPECT_TRUE(editor.onWheel(1.0f));
    EXPECT_EQ(log.with("wheel").back(), "wheel V 10,10 1 0");
    editor.close();
}

TEST_F(EditorFixture, CloseWithAModalViewOpenReleasesEverything)
{
    CountingEditor editor(nullptr);
    editor.open(nullptr);
    bool destroyed = false;
    // The modal view is handed to the frame rather than added to its tree, and is also made the
    // focus view; close must still destroy it, which onDestroyed records.
    auto* modal = new RecordingView("M", CRect(10, 10, 40, 40), &log);
    modal->onDestroyed = [&] { destroyed = true; };
    ASSERT_TRUE(editor.getFrame()->setModalView(modal));
    editor.getFrame()->setFocusView(modal);
    editor.close();
    EXPECT_TRUE(destroyed);
}

// A view that ticks while attached and may close the editor from its timer.
struct TickingView : CView, CTimerObject {
    CAmbriselEditor* editor;
    bool closeOnTick = false;
    int ticks = 0;
    TickingView(CAmbriselEditor* e) : CView(CRect(0, 0, 10, 10)), editor(e) {}
    bool attached(CView* parent) override
    {
        // Registered on attach and removed on removal, so this 15-tick timer runs only while the
        // view is attached.
        RegisterTimerObject(this, 15, false);
        return CView::attached(parent);
    }
    bool removed(CView* parent) override
    {
        RemoveTimerObject(this);
        return CView::removed(parent);
    }
    void onTimer(int32_t) override
    {
        ++ticks;
        if (closeOnTick)
            editor->close();  // destroys this view; nothing may touch it afterwards
    }
};

TEST_F(EditorFixture, CloseFromATimerStopsTheTimersAndTheIdle)
{
    CountingEditor editor(nullptr);
    TickingView* a = nullptr;
    editor.build = [&](CFrame* f) {
        a = new TickingView(&editor);
        f->addView(a);
        // A second ticking view keeps its own live timer at the moment the first one closes the
        // editor from inside its tick.
        f->addView(new TickingView(&editor));
    };
    editor.open(nullptr);
    time.advance(15);
    EXPECT_EQ(a->ticks, 1);
    a->closeOnTick = true;
    time.advance(15);
    EXPECT_FALSE(editor.isOpen());
    // Once the editor is closed, 200 more ticks add no idle, so it has left the idle list.
    const int idles = editor.idles;
    time.advance(200);
    EXPECT_EQ(editor.idles, idles);
}

TEST_F(EditorFixture, CloseFromInsideAnIdlePassAndFromAViewsHandler)
{
    CountingEditor editor(nullptr);
    RecordingView* v = openWithView(editor, log);
    editor.hook = [&] { editor.close(); };
    // The hook closes the editor inside the idle pass this advance starts; the second half closes
    // it from inside mouse-down handling, after which the frame pointer is null.
    time.advance(25);
    EXPECT_FALSE(editor.isOpen());
    editor.hook = nullptr;
    v = openWithView(editor, log);
    v->onDown = [&] { editor.close(); };
    editor.headless()->deliverMouseDown(CPoint(5, 5), kButtonLeft);
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(editor.getFrame(), nullptr);
}

TEST_F(EditorFixture, IdlePassSurvivesAnEditorDeletingAnother)
{
    auto* second = new CountingEditor(nullptr);
    CountingEditor first(nullptr);
    first.open(nullptr);
    second->open(nullptr);
    // second was opened after first, so in the pass started by the next advance, first's hook
    // closes and deletes an editor still waiting for its turn; the advance after that checks the
    // list keeps working with first alone.
    first.hook = [&] {
        if (second) {
            second->close();
            delete second;
            second = nullptr;
        }
    };
    time.advance(25);
    EXPECT_EQ(second, nullptr);
    time.advance(25);
    first.close();
}

TEST_F(EditorFixture, DestroyingAnOpenEditorClosesIt)
{
    auto* editor = new CountingEditor(nullptr);
    editor->open(nullptr);
    CFrame* frame = editor->getFrame();
    // The extra reference keeps the frame alive past the delete: the destructor's close emptied it
    // and dropped every reference but this one.
    frame->remember();
    delete editor;
    EXPECT_EQ(frame->getNbViews(), 0);
    EXPECT_EQ(frame->getNbReference(), 1);
    frame->forget();
    // After the last forget, 50 more ticks let the idle timer run while the deleted editor is no
    // longer listed.
    time.advance(50);
}

TEST_F(EditorFixture, HostDrawRendersAtOnceWithoutPresenting)
{
    CountingEditor editor(nullptr);
    openWithView(editor, log);
    log.clear();
    const size_t presented = editor.headless()->presentSink().images().size();
    CRect r(40, 40, 10, 10);  // edges in either order
    // draw normalises the rectangle to 10,10,40,40, renders that area at once and leaves
    // presenting to the next idle.
    editor.draw(&r);
    EXPECT_EQ(log.joined(), "draw V 10,10,40,40");
    EXPECT_EQ(editor.headless()->presentSink().images().size(), presented);
    editor.close();
}

} // namespace
