#pragma once
// Helpers shared by the update library's tests: a settable 60 Hz tick count, a bounded wait for what a
// worker thread brings about, and work that the test runs aside and times with a generous bound.

#include "platform/ticks/TickCount.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace TestSupport {

// Installs a tick count that only moves when the test says so; restores the clock on destruction.
class FakeTicks {
public:
    FakeTicks() { Platform::setTickSource(&read); }
    ~FakeTicks() { Platform::setTickSource(nullptr); }
    FakeTicks(const FakeTicks&) = delete;
    FakeTicks& operator=(const FakeTicks&) = delete;

    void addTicks(uint32_t ticks) { value() += ticks; }
    // Rounded up to whole ticks of 1/60 s.
    void addMs(uint32_t ms) { value() += (ms * 60 + 999) / 1000; }

private:
    static std::atomic<uint32_t>& value()
    {
        static std::atomic<uint32_t> ticks{6000};
        return ticks;
    }
    static uint32_t read() { return value().load(); }
};

// Runs `step` (may be empty) until the condition holds; false after 20 s.
inline bool eventually(const std::function<bool()>& condition, const std::function<void()>& step = {})
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (step)
            step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs `work` on a thread of its own. `unblock` (may be empty) lets work that hangs end: when the work still
// runs at destruction it is called before the thread is joined, so that a failing test still finishes.
class Background {
public:
    explicit Background(std::function<void()> work, std::function<void()> unblock = {})
        : unblock_(std::move(unblock)), thread_([this, work] {
              work();
              std::lock_guard<std::mutex> hold(lock_);
              done_ = true;
              ended_.notify_all();
          })
    {
    }
    ~Background()
    {
        bool running;
        {
            std::lock_guard<std::mutex> hold(lock_);
            running = !done_;
        }
        if (running && unblock_)
            unblock_();
        thread_.join();
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    // True once the work has ended; false when it has not within `limit`.
    bool endsWithin(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return ended_.wait_for(hold, limit, [this] { return done_; });
    }

private:
    std::function<void()> unblock_;
    std::mutex lock_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_; // last: the others exist before it starts
};

} // namespace TestSupport
