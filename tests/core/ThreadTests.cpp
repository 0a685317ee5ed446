/*
 * Tests the threading helpers: a recursive critical section, an event whose trigger stays set,
 * thread objects that may join or delete themselves, and plain handle functions that start, wait
 * on and release a thread. Several tests coordinate through a ThreadEvent so that a step runs only
 * after another thread reaches it.
 */
#include "SDKs/CORE/CriticalSection.h"
#include "SDKs/CORE/Thread.h"
#include "SDKs/CORE/ThreadEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Core::Threads;

TEST(CriticalSection, TryFromAnotherThreadFailsWhileHeldAndReentryWorks)
{
    CriticalSection lock;
    lock.initSection();
    ASSERT_EQ(lock.enter(), 0);
    // The lock counts entries per holder. After two enters, one leave still holds it, and only the
    // second leave frees it for other threads.
    EXPECT_TRUE(lock.tryEnter()); // the holder may enter again
    bool otherGotIt = true;
    std::thread other([&] { otherGotIt = lock.tryEnter(); });
    other.join();
    EXPECT_FALSE(otherGotIt);
    lock.leave();
    // Still held once: the other thread must still fail.
    std::thread again([&] { otherGotIt = lock.tryEnter(); });
    again.join();
    EXPECT_FALSE(otherGotIt);
    lock.leave();
    std::thread free([&] {
        otherGotIt = lock.tryEnter();
        if (otherGotIt)
            lock.leave();
    });
    free.join();
    EXPECT_TRUE(otherGotIt);
}

TEST(CriticalSection, UninitialisedLockIsNeverTaken)
{
    CriticalSection lock;
    // Without initSection, tryEnter fails and enter returns nonzero; leave is then called while no
    // lock is held.
    EXPECT_FALSE(lock.tryEnter());
    EXPECT_NE(lock.enter(), 0);
    lock.leave();
}

TEST(CriticalSection, GuardsASharedCounter)
{
    CriticalSection lock;
    lock.initSection();
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            // Odd rounds block in enter and even rounds spin on tryEnter, so both paths are used.
            // 2 × 20000 increments give 40000 only if no increment is lost.
            if (i % 2) {
                lock.enter();
            } else {
                while (!lock.tryEnter())
                    std::this_thread::yield();
            }
            ++counter;
            lock.leave();
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 40000);
}

TEST(ThreadEvent, WaitAfterTriggerReturnsAtOnceEveryTime)
{
    ThreadEvent event;
    event.trigger();
    // A trigger stays set, so every later wait returns at once.
    event.wait();
    event.wait();
    SUCCEED();
}

TEST(ThreadEvent, WakesAWaiter)
{
    ThreadEvent event;
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        event.wait();
        woke = true;
    });
    // The 5 ms pause gives the waiter time to block before the trigger.
    threadSleep(5);
    event.trigger();
    waiter.join();
    EXPECT_TRUE(woke);
}

TEST(ThreadObject, JoinFromInsideReturnsAndIsNotJoinable)
{
    std::atomic<bool> insideJoinable{true};
    std::atomic<bool> ran{false};
    thread_t* self = nullptr;
    ThreadEvent ready;
    thread_t worker(
        [&] {
            // Waiting on ready makes sure self is assigned before the body uses it.
            ready.wait();
            insideJoinable = self->joinable();
            self->join(); // must not dead-lock
            ran = true;
        },
        0);
    self = &worker;
    ready.trigger();
    EXPECT_TRUE(worker.joinable());
    worker.join();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(insideJoinable);
}

TEST(ThreadObject, SelfDeletingThreadRunsAndCleansUp)
{
    ThreadEvent done;
    // kDeleteWhenDone makes the object free itself after the body returns, so the test keeps no
    // pointer to it.
    new thread_t([&] { done.trigger(); }, thread_t::kDeleteWhenDone);
    done.wait();
    threadSleep(10); // let it delete itself before the sanitizer checks for leaks
    SUCCEED();
}

namespace {
void* storeArgument(void* argument)
{
    *static_cast<std::atomic<int>*>(argument) = 42;
    return nullptr;
}
} // namespace

TEST(ThreadHandles, CreateAndWait)
{
    std::atomic<int> value{0};
    // storeArgument is passed as an untyped pointer together with its argument; waitForThreadDone
    // returns 0 once the thread has finished.
    void* handle = createThread(reinterpret_cast<void*>(&storeArgument), &value, -2);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(waitForThreadDone(handle), 0);
    EXPECT_EQ(value, 42);
    releaseThreadHandle(handle);
}

TEST(ThreadHandles, SleepOfZeroOrLessReturns)
{
    threadSleep(0);
    threadSleep(-5);
    SUCCEED();
}
