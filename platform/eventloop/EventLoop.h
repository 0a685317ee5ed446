#pragma once
// Stand-in for the event-loop timers of the user-interface thread: repeating timers installed and removed
// by handle, fired by whoever drives the loop. Hosts drive it from their own run loop or idle call
// (runDue); tests step it by hand with a manual clock (advance).
//
// Threads: install, remove and the clock may be used from any thread (one internal mutex). runDue and
// advance run on the thread that drives the loop (the user-interface thread); callbacks run there without
// the internal mutex held, so a callback may install or remove timers, itself included.

#include <cstdint>
#include <mutex>
#include <vector>

namespace Platform {

// Monotonic milliseconds.
class EventLoopClock {
public:
    virtual ~EventLoopClock() = default;
    virtual uint64_t nowMs() const = 0;
};

// The steady clock of the process.
class SteadyClock : public EventLoopClock {
public:
    uint64_t nowMs() const override;
};

// A clock that moves only when told to.
class ManualClock : public EventLoopClock {
public:
    explicit ManualClock(uint64_t startMs = 0) : now_(startMs) {}
    uint64_t nowMs() const override;
    void set(uint64_t ms);
    void advance(uint64_t ms);

private:
    mutable std::mutex mutex_;
    uint64_t now_;
};

struct EventLoopTimer;
using EventLoopTimerRef = EventLoopTimer*;
using EventLoopTimerProc = void (*)(EventLoopTimerRef timer, void* userData);

class EventLoop {
public:
    // clock: not owned; null uses the steady clock.
    explicit EventLoop(EventLoopClock* clock = nullptr);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // A repeating timer; first call after firstDelayMs, then every intervalMs (at least 1 ms each).
    // Returns null when proc is null.
    EventLoopTimerRef install(uint64_t firstDelayMs, uint64_t intervalMs, EventLoopTimerProc proc, void* userData);
    // False for an unknown handle. A timer removed inside a pass is not called again.
    bool remove(EventLoopTimerRef timer);

    // Calls every timer that is due at the clock's current time, once each, in due order; returns the
    // number of calls. A timer that fell behind by several periods is called once and rescheduled.
    int runDue();
    // Manual clocks only: moves the clock forward in steps to each due time up to now + ms, firing what is
    // due at each step. Returns the number of calls; 0 and no move for other clocks.
    int advance(uint64_t ms);

    // Milliseconds until the next timer is due (0 when overdue), or -1 without timers.
    int64_t msUntilNextDue() const;
    size_t timerCount() const;

    // Installed timers keep the time they had left.
    void setClock(EventLoopClock* clock);
    EventLoopClock* getClock() const;
    uint64_t nowMs() const;

private:
    struct Entry {
        EventLoopTimer* timer;
        EventLoopTimerProc proc;
        void* userData;
        uint64_t dueMs;
        uint64_t intervalMs;
        uint64_t order;
    };
    bool takeNextDue(uint64_t now, Entry& out);

    mutable std::mutex mutex_;
    EventLoopClock* clock_;
    SteadyClock steady_;
    std::vector<Entry> entries_;
    uint64_t nextOrder_ = 0;
};

// The loop of the user-interface thread, shared by every plug-in instance in the process (the event
// loop a Carbon timer would be installed on).
EventLoop& GetCurrentEventLoop();

} // namespace Platform
