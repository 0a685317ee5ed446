#include "platform/eventloop/EventLoop.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace Platform {

// Handles are opaque addresses; the loop never dereferences them.
struct EventLoopTimer {
    int unused;
};

uint64_t SteadyClock::nowMs() const
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t ManualClock::nowMs() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return now_;
}

void ManualClock::set(uint64_t ms)
{
    std::lock_guard<std::mutex> guard(mutex_);
    now_ = ms;
}

void ManualClock::advance(uint64_t ms)
{
    std::lock_guard<std::mutex> guard(mutex_);
    now_ += ms;
}

EventLoop::EventLoop(EventLoopClock* clock) : clock_(clock ? clock : &steady_) {}

EventLoop::~EventLoop()
{
    for (auto& e : entries_)
        delete e.timer;
}

EventLoopTimerRef EventLoop::install(uint64_t firstDelayMs, uint64_t intervalMs, EventLoopTimerProc proc, void* userData)
{
    if (!proc)
        return nullptr;
    std::lock_guard<std::mutex> guard(mutex_);
    Entry e;
    e.timer = new EventLoopTimer{0};
    e.proc = proc;
    e.userData = userData;
    e.dueMs = clock_->nowMs() + std::max<uint64_t>(firstDelayMs, 1);
    e.intervalMs = std::max<uint64_t>(intervalMs, 1);
    e.order = nextOrder_++;
    entries_.push_back(e);
    return e.timer;
}

bool EventLoop::remove(EventLoopTimerRef timer)
{
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(), [timer](const Entry& e) { return e.timer == timer; });
    if (it == entries_.end())
        return false;
    delete it->timer;
    entries_.erase(it);
    // The shared loop outlives a module's unload: once empty it must hold no memory there.
    if (entries_.empty())
        std::vector<Entry>().swap(entries_);
    return true;
}

bool EventLoop::takeNextDue(uint64_t now, Entry& out)
{
    std::lock_guard<std::mutex> guard(mutex_);
    Entry* best = nullptr;
    for (auto& e : entries_) {
        if (e.dueMs > now)
            continue;
        if (!best || e.dueMs < best->dueMs || (e.dueMs == best->dueMs && e.order < best->order))
            best = &e;
    }
    if (!best)
        return false;
    out = *best;
    // Rescheduled before the call, so the callback may remove it; a late timer skips missed periods.
    best->dueMs += best->intervalMs;
    if (best->dueMs <= now)
        best->dueMs = now + best->intervalMs;
    best->order = nextOrder_++;
    return true;
}

int EventLoop::runDue()
{
    const uint64_t now = nowMs();
    // Each timer fires at most once per pass: takeNextDue moves it past now.
    int calls = 0;
    Entry e;
    while (takeNextDue(now, e)) {
        e.proc(e.timer, e.userData);
        ++calls;
    }
    return calls;
}

int EventLoop::advance(uint64_t ms)
{
    auto* manual = dynamic_cast<ManualClock*>(getClock());
    if (!manual)
        return 0;
    const uint64_t end = manual->nowMs() + ms;
    int calls = 0;
    for (;;) {
        uint64_t next = end;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            for (const auto& e : entries_)
                next = std::min(next, e.dueMs);
        }
        if (next > manual->nowMs())
            manual->set(std::min(next, end));
        calls += runDue();
        if (manual->nowMs() >= end)
            break;
    }
    return calls;
}

int64_t EventLoop::msUntilNextDue() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (entries_.empty())
        return -1;
    uint64_t next = UINT64_MAX;
    for (const auto& e : entries_)
        next = std::min(next, e.dueMs);
    const uint64_t now = clock_->nowMs();
    return next <= now ? 0 : static_cast<int64_t>(next - now);
}

size_t EventLoop::timerCount() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return entries_.size();
}

void EventLoop::setClock(EventLoopClock* clock)
{
    std::lock_guard<std::mutex> guard(mutex_);
    EventLoopClock* next = clock ? clock : &steady_;
    if (next == clock_)
        return;
    // Timers keep the time they had left, measured on the new clock.
    const uint64_t oldNow = clock_->nowMs();
    const uint64_t newNow = next->nowMs();
    for (auto& e : entries_)
        e.dueMs = newNow + (e.dueMs > oldNow ? e.dueMs - oldNow : 0);
    clock_ = next;
}

EventLoopClock* EventLoop::getClock() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return clock_;
}

uint64_t EventLoop::nowMs() const
{
    return getClock()->nowMs();
}

EventLoop& GetCurrentEventLoop()
{
    // Never destroyed: static objects torn down later (the editor idle list) may still remove timers. Kept in
    // static storage, not on the heap, so a module unloaded with an empty loop leaves nothing behind.
    alignas(EventLoop) static unsigned char storage[sizeof(EventLoop)];
    static EventLoop* loop = new (storage) EventLoop();
    return *loop;
}

} // namespace Platform
