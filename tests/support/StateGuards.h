#pragma once
// Guards for the process-wide state tests change: the tick source, the clock of the shared event loop and the
// shared automation-sync resolution. Each puts back what was there on every exit of its scope, a failed
// assertion included.

#include "framework/AutomationSyncResolution.h"
#include "platform/eventloop/EventLoop.h"
#include "platform/ticks/TickCount.h"

#include <atomic>
#include <cstdint>

namespace TestSupport {

// Installs a tick source for the scope; the real clock is back afterwards.
class TickSourceGuard {
public:
    explicit TickSourceGuard(Platform::TickSource source) { Platform::setTickSource(source); }
    ~TickSourceGuard() { Platform::setTickSource(nullptr); }
    TickSourceGuard(const TickSourceGuard&) = delete;
    TickSourceGuard& operator=(const TickSourceGuard&) = delete;
};

// A clock that moves one tick each time it is read, from where the real clock stood: fades and meter falls
// end after the same number of readings whatever the speed of the build. One at a time.
class SteppedClock {
public:
    SteppedClock() : guard_((ticks().store(Platform::TickCount()), &read)) {}

private:
    static std::atomic<uint32_t>& ticks()
    {
        static std::atomic<uint32_t> value{0};
        return value;
    }
    static uint32_t read() { return ticks().fetch_add(1) + 1; }

    TickSourceGuard guard_;
};

// Runs the event loop every plug-in instance shares on the given clock for the scope. Timers keep the time
// they had left, so one an earlier test left overdue is still due at once.
class EventLoopClockGuard {
public:
    explicit EventLoopClockGuard(Platform::EventLoopClock* clock) : before_(loop().getClock())
    {
        loop().setClock(clock);
    }
    ~EventLoopClockGuard() { loop().setClock(before_); }
    EventLoopClockGuard(const EventLoopClockGuard&) = delete;
    EventLoopClockGuard& operator=(const EventLoopClockGuard&) = delete;

private:
    static Platform::EventLoop& loop() { return Platform::GetCurrentEventLoop(); }
    Platform::EventLoopClock* before_;
};

// Keeps the automation-sync resolution every instance shares as it was before the scope.
class SyncResolutionGuard {
public:
    SyncResolutionGuard() : saved_(Zentil::gAutomationSync.load()) {}
    ~SyncResolutionGuard() { Zentil::gAutomationSync.store(saved_); }
    SyncResolutionGuard(const SyncResolutionGuard&) = delete;
    SyncResolutionGuard& operator=(const SyncResolutionGuard&) = delete;

private:
    Zentil::AutomationSyncResolution saved_;
};

} // namespace TestSupport
