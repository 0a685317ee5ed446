#pragma once
// Helpers shared by the update library's tests: a settable 60 Hz tick count and a bounded wait for what a
// worker thread brings about.

#include "platform/ticks/TickCount.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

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

} // namespace TestSupport
