/*
 * Checks the shared timer list: the base period set by the first registration, reload counts for
 * longer intervals, lowering the base, removal that marks before sweeping, and entries removed or
 * deleted during a tick. It also covers Ambri_Animation and getFPSCoeff. FakeTime drives the event
 * loop, and the fixture releases the timer list before and after every test so entries never leak
 * between tests. Counter records each call's elapsed time and runs an optional hook inside the
 * callback.
 */
#include "ViewTestSupport.h"

#include "gui/views/CTimerObject.h"

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

struct Counter : CTimerObject {
    int calls = 0;
    std::vector<int32_t> elapsed;
    std::function<void()> hook;
    // The hook runs last, inside the tick, so it can remove other entries or delete this object.
    void onTimer(int32_t ms) override
    {
        ++calls;
        elapsed.push_back(ms);
        if (hook)
            hook();
    }
};

struct TimerFixture : ::testing::Test {
    FakeTime time;
    void SetUp() override { releaseTimerList(); }
    void TearDown() override { releaseTimerList(); }
};

// The base becomes 50 ms. Advancing 50 gives one call; another 100 gives two more, 3 in all, each
// reporting 50 ms elapsed.
TEST_F(TimerFixture, FirstRegistrationSetsTheBasePeriod)
{
    Counter a;
    EXPECT_TRUE(RegisterTimerObject(&a, 50, false));
    EXPECT_EQ(getTimerBasePeriod(), 50);
    time.advance(50);
    EXPECT_EQ(a.calls, 1);
    time.advance(100);
    EXPECT_EQ(a.calls, 3);
    EXPECT_EQ(a.elapsed.back(), 50);
}

TEST_F(TimerFixture, LongerIntervalFiresEveryWholeMultipleOfTheBase)
{
    Counter a, b;
    RegisterTimerObject(&a, 15, false);
    RegisterTimerObject(&b, 100, false);  // reload 100 / 15 = 6: every 90 ms
    time.advance(900);
    // 900 / 15 gives 60 calls for a; at every 6th tick, 900 / 90 gives 10 for b.
    EXPECT_EQ(a.calls, 60);
    EXPECT_EQ(b.calls, 10);
}

// The 10 ms registration lowers the base to 10. a's 15 ms then reloads as 15 / 10 = 1, so over 100
// ms both fire 10 times.
TEST_F(TimerFixture, ShorterIntervalReinstallsTheTimer)
{
    Counter a, b;
    RegisterTimerObject(&a, 15, false);
    RegisterTimerObject(&b, 10, false);
    EXPECT_EQ(getTimerBasePeriod(), 10);
    time.advance(100);
    EXPECT_EQ(a.calls, 10);
    EXPECT_EQ(b.calls, 10);
}

// Removal only marks a, so the count stays 2 until the next tick skips and sweeps it. Removing the
// last entry uninstalls the timer and empties the list.
TEST_F(TimerFixture, RemovingMarksAndTheLastRemovalStopsTheTimer)
{
    Counter a, b;
    RegisterTimerObject(&a, 10, false);
    RegisterTimerObject(&b, 10, false);
    RemoveTimerObject(&a);
    EXPECT_EQ(getTimerItemCount(), 2);
    time.advance(10);
    EXPECT_EQ(a.calls, 0);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(getTimerItemCount(), 1);
    RemoveTimerObject(&b);
    EXPECT_FALSE(isTimerInstalled());
    EXPECT_EQ(getTimerItemCount(), 0);
}

// a's hook removes b during the same tick, and b, later in the list, is skipped.
TEST_F(TimerFixture, RemovedLaterInTheSameTickIsNotCalled)
{
    Counter a, b;
    RegisterTimerObject(&a, 10, false);
    RegisterTimerObject(&b, 10, false);
    a.hook = [&] { RemoveTimerObject(&b); };
    time.advance(10);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 0);
}

// With callNow set, the first call happens inside registration and reports 0 ms elapsed.
TEST_F(TimerFixture, CallNowCallsBeforeReturning)
{
    Counter a;
    RegisterTimerObject(&a, 10, true);
    ASSERT_EQ(a.calls, 1);
    EXPECT_EQ(a.elapsed[0], 0);
}

TEST_F(TimerFixture, ObjectsDestroyedInsideTheirOwnCallAreNeverTouchedAgain)
{
    // The only entry, and one of several: either way the tick must not write to the dead object.
    for (int others = 0; others < 2; ++others) {
        // Each pass starts from an empty list, because the previous pass's keep has gone out of
        // scope.
        releaseTimerList();
        Counter keep;
        if (others)
            RegisterTimerObject(&keep, 10, false);
        auto* doomed = new Counter;
        doomed->hook = [doomed] { delete doomed; };
        RegisterTimerObject(doomed, 10, false);
        time.advance(30);
        // Over 30 ms keep fires 3 times when registered; the doomed entry deletes itself on its
        // first call.
        EXPECT_EQ(keep.calls, others ? 3 : 0);
    }
}

// jump moves the clock without firing timers. After 50 of 100 ms the animation gives 0.5; at 150
// ms it clamps to 1.0 and is done. Looping wraps 150 to 50, giving 0.5 again and not done.
TEST_F(TimerFixture, AnimationAndFrameCoefficient)
{
    Ambri_Animation anim;
    anim.duration = 100;
    anim.start();
    time.jump(50);
    EXPECT_FLOAT_EQ(anim.tick(), 0.5f);
    time.jump(100);
    EXPECT_FLOAT_EQ(anim.tick(), 1.0f);
    EXPECT_TRUE(anim.done());
    anim.looping = true;
    EXPECT_FLOAT_EQ(anim.tick(), 0.5f);
    EXPECT_FALSE(anim.done());

    int64_t last = static_cast<int64_t>(Ambri_getTicks());
    time.jump(200);
    EXPECT_NEAR(getFPSCoeff(last, 6.0f), 200.0f / 360.0f, 1e-6);
    // A last value far ahead of the current ticks gives a coefficient of 0.
    last += 100000;
    EXPECT_FLOAT_EQ(getFPSCoeff(last, 6.0f), 0.0f);
}

} // namespace
