/*
 * Tests IdleList on a manual clock. One loop timer serves every listed editor, ticking every 25
 * units and idling each open editor in list order. remove only marks an entry: the next tick
 * deletes it, and a later tick that finds the list empty stops the timer. Editors may remove, add
 * or delete others during a pass.
 */
#include "ViewTestSupport.h"

#include "framework/IdleList.h"

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

// An editor that only counts; whether it is open is up to the test.
struct CountingIdle : CAmbriselEditor {
    CountingIdle() : CAmbriselEditor(nullptr) {}
    // Reports the open field instead of any frame state, so a test can list an editor that counts
    // as closed.
    bool isOpen() const override { return open; }
    void idle() override
    {
        ++idles;
        if (hook)
            hook();
    }
    bool open = true;
    int idles = 0;
    std::function<void()> hook;
};

struct IdleListFixture : ::testing::Test {
    Platform::ManualClock clock{0};
    Platform::EventLoop loop{&clock};
    Zentil::IdleList list{&loop};
};

TEST_F(IdleListFixture, OneTimerWhileEditorsAreListed)
{
    CountingIdle a, b;
    list.add(&a);
    EXPECT_EQ(loop.timerCount(), 1u);
    list.add(&b);
    EXPECT_EQ(loop.timerCount(), 1u);
    loop.advance(25);
    EXPECT_EQ(a.idles, 1);
    EXPECT_EQ(b.idles, 1);
    list.remove(&a);
    list.remove(&b);
    loop.advance(25);  // deletes the items, idles nobody
    EXPECT_EQ(a.idles, 1);
    EXPECT_EQ(list.itemCount(), 0u);
    EXPECT_TRUE(list.isTimerRunning());
    loop.advance(25);  // finds the list empty: the timer goes
    EXPECT_FALSE(list.isTimerRunning());
    EXPECT_EQ(loop.timerCount(), 0u);
    list.add(&a);
    EXPECT_EQ(loop.timerCount(), 1u);
    list.remove(&a);
}

TEST_F(IdleListFixture, TwiceListedIsIdledTwiceAndOneRemoveMarksBoth)
{
    CountingIdle a;
    list.add(&a);
    // Listing the same editor twice makes two entries, and a single remove marks both.
    list.add(&a);
    loop.advance(25);
    EXPECT_EQ(a.idles, 2);
    list.remove(&a);
    loop.advance(25);
    EXPECT_EQ(a.idles, 2);
}

TEST_F(IdleListFixture, ClosedEditorsAreSkipped)
{
    CountingIdle a;
    a.open = false;
    list.add(&a);
    loop.advance(100);
    // A closed editor stays listed but is skipped on every tick.
    EXPECT_EQ(a.idles, 0);
    list.remove(&a);
}

TEST_F(IdleListFixture, EditorRemovingItselfOrAddingAnotherDuringItsIdle)
{
    CountingIdle a, b;
    a.hook = [&] {
        list.remove(&a);
        list.add(&b);
    };
    list.add(&a);
    loop.advance(25);
    EXPECT_EQ(a.idles, 1);
    EXPECT_EQ(b.idles, 1);  // appended during the pass, visited in it
    loop.advance(25);
    EXPECT_EQ(a.idles, 1);
    EXPECT_EQ(b.idles, 2);
    list.remove(&b);
}

TEST_F(IdleListFixture, EditorDeletedByAnEarlierOneIsNotTouched)
{
    CountingIdle a;
    auto* b = new CountingIdle;
    a.hook = [&] {
        if (b) {
            list.remove(b);
            delete b;
            b = nullptr;
        }
    };
    list.add(&a);
    list.add(b);
    // a's idle removes and deletes b before b's turn in the same pass; b's entry is already
    // marked, so the pass skips it instead of calling into it.
    loop.advance(25);
    EXPECT_EQ(a.idles, 1);
    list.remove(&a);
}

} // namespace
