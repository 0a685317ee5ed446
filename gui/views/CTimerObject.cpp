/*
 * Keeps one process-wide list of timer objects, driven by a single repeating event-loop timer
 * whose period is the shortest interval registered. Each entry counts down ticks from its reload,
 * which is its interval divided by that base period. When an entry's countdown reaches zero,
 * runTimerTick calls onTimer with the milliseconds since that object's last call. Registering a
 * shorter interval reinstalls the loop timer and recomputes every countdown. While a tick runs,
 * removal only marks entries, tickDepth tells which case applies, and purge erases marked entries
 * outside the walk.
 */
#include "gui/views/CTimerObject.h"

#include "SDKs/CORE/CriticalSection.h"
#include "gui/CBaseObject.h"
#include "platform/eventloop/EventLoop.h"
#include "SDKs/CORE/Time.h"

#include <algorithm>
#include <vector>

namespace Ambri {

namespace {

void timerCallback(Platform::EventLoopTimerRef, void*);

// The process-wide timer list and the one event-loop timer that drives it.
class TimerList {
public:
    TimerList() { lock.initSection(); }
    ~TimerList()
    {
        removeLoopTimer();
        lock.freeSection();
    }

    void installLoopTimer(int64_t periodMs)
    {
        // The timer goes on the calling thread's event loop, with the period used as both the
        // first delay and the repeat.
        loop = &Platform::GetCurrentEventLoop();
        const auto ms = static_cast<uint64_t>(periodMs);
        timer = loop->install(ms, ms, timerCallback, nullptr);
    }
    void removeLoopTimer()
    {
        if (timer && loop)
            loop->remove(timer);
        timer = nullptr;
    }
    void recomputeCountdowns()
    {
        for (auto& item : items) {
            // Integer division, and every countdown restarts at its full reload. For example, on a
            // 20 ms base, intervals of 100 and 50 get reloads 5 and 2, so the 50 ms object fires
            // every 40 ms.
            item.reload = item.intervalMs / basePeriod;
            item.countdown = item.reload;
        }
    }
    // In place: a tick with nothing removed allocates nothing.
    void purge() { items.erase(std::remove_if(items.begin(), items.end(), checkRemoveTimerListItem), items.end()); }

    std::vector<CTimerListItem> items;
    Core::Threads::CriticalSection lock;
    Platform::EventLoop* loop = nullptr;
    Platform::EventLoopTimerRef timer = nullptr;
    int64_t basePeriod = 0;
    // Ticks in progress: entries are only marked, never erased, while a tick walks the list.
    int tickDepth = 0;
};

// A function-local static, built on first use; its destructor removes the loop timer when the
// process ends.
TimerList& timerList()
{
    static TimerList list;
    return list;
}

void timerCallback(Platform::EventLoopTimerRef, void*)
{
    runTimerTick();
}

int64_t nowTicks()
{
    return static_cast<int64_t>(Ambri_getTicks());
}

} // namespace

CTimerObject::~CTimerObject()
{
    RemoveTimerObject(this);
}

bool checkRemoveTimerListItem(const CTimerListItem& item)
{
    return item.removed;
}

bool RegisterTimerObject(CTimerObject* object, int64_t intervalMs, bool callNow)
{
    TimerList& list = timerList();
    if (!object)
        return list.timer != nullptr;
    // Intervals below 1 ms are outside the contract; taken as 1 ms rather than dividing by zero.
    if (intervalMs < 1)
        intervalMs = 1;
    // The smallest nonzero interval among the entries, counting those marked removed.
    int64_t minimum = 0;
    for (const auto& item : list.items)
        if (item.intervalMs != 0 && (minimum == 0 || item.intervalMs < minimum))
            minimum = item.intervalMs;
    // A new shortest interval, or no installed timer, makes this interval the base period.
    // Example: with one 100 ms entry on a 100 ms base, registering 25 ms sets the base to 25,
    // gives the 100 ms entry reload 4, and the loop timer fires every 25 ms.
    if ((minimum != 0 && intervalMs < minimum) || !list.timer) {
        if (list.timer) {
            list.lock.enter();
            list.removeLoopTimer();
            list.lock.leave();
        }
        list.basePeriod = intervalMs;
        list.recomputeCountdowns();
        list.installLoopTimer(intervalMs);
    }
    list.lock.enter();
    const int64_t reload = intervalMs / list.basePeriod;
    bool found = false;
    // Registering an object that is already listed revives a marked entry and resets its countdown
    // rather than adding a second entry.
    for (auto& item : list.items) {
        if (item.object != object)
            continue;
        item.intervalMs = intervalMs;
        item.reload = reload;
        item.countdown = reload;
        item.removed = false;
        found = true;
        break;
    }
    // onTimer(0) runs with the list lock held, so a tick arriving meanwhile is skipped.
    if (callNow)
        object->onTimer(0);
    if (!found)
        list.items.push_back(CTimerListItem{object, intervalMs, reload, reload, false});
    object->lastCallTime_ = nowTicks();
    list.lock.leave();
    return list.timer != nullptr;
}

bool RemoveTimerObject(CTimerObject* object)
{
    TimerList& list = timerList();
    if (list.items.empty())
        return true;
    // With more than one entry, the object is only marked and the loop timer keeps running; the
    // next outermost tick purges the entry.
    if (list.items.size() > 1) {
        for (auto& item : list.items)
            if (object && item.object == object)
                item.removed = true;
        return true;
    }
    // Only when the single entry is this object is the loop timer removed. The entry is erased at
    // once, or only marked while a tick is walking the list.
    if (list.items.front().object == object && list.timer) {
        list.lock.enter();
        list.removeLoopTimer();
        if (list.tickDepth > 0)
            list.items.front().removed = true;
        else
            list.items.clear();
        list.lock.leave();
    }
    return true;
}

void runTimerTick()
{
    TimerList& list = timerList();
    // A tick that finds the lock held is skipped, not waited for.
    if (!list.lock.tryEnter())
        return;
    if (list.items.empty()) {
        list.lock.leave();
        return;
    }
    // Purging happens only in the outermost tick, never while an outer tick still walks the list
    // by index.
    if (list.tickDepth == 0)
        list.purge();
    ++list.tickDepth;
    const int64_t now = nowTicks();
    // By index: entries appended during the pass are visited, and nothing is erased until it ends.
    for (size_t i = 0; i < list.items.size(); ++i) {
        if (!list.items[i].object || list.items[i].removed)
            continue;
        // An entry with reload 3 is called on every third tick; an entry with reload 1 is called
        // on every tick.
        if (--list.items[i].countdown > 0)
            continue;
        CTimerObject* object = list.items[i].object;
        object->onTimer(static_cast<int32_t>(now - object->lastCallTime_));
        // The last object removed itself: the loop timer is gone, stop here.
        if (list.items.empty() || !list.timer)
            break;
        // lastCallTime_ is written only when the object did not remove itself during its call, so
        // a removed object is not written to afterwards.
        list.items[i].countdown = list.items[i].reload;
        if (!list.items[i].removed)
            object->lastCallTime_ = now;
    }
    --list.tickDepth;
    // If the loop timer vanished during the tick, the marked entries are erased now, after the
    // walk.
    if (list.tickDepth == 0 && !list.timer)
        list.purge();
    list.lock.leave();
}

void releaseTimerList()
{
    TimerList& list = timerList();
    list.lock.enter();
    list.removeLoopTimer();
    if (list.tickDepth > 0) {
        for (auto& item : list.items)
            item.removed = true;
    } else {
        list.items.clear();
    }
    // With the timer gone, the next registration installs a new one and takes its own interval as
    // the base.
    list.basePeriod = 0;
    list.lock.leave();
}

long getTimerItemCount()
{
    return static_cast<long>(timerList().items.size());
}

int64_t getTimerBasePeriod()
{
    return timerList().basePeriod;
}

bool isTimerInstalled()
{
    return timerList().timer != nullptr;
}

void Ambri_Animation::start()
{
    const auto now = static_cast<int32_t>(Core::Time::getTicks());
    startTime = now;
    lastTime = now;
}

float Ambri_Animation::tick()
{
    const auto now = static_cast<int32_t>(Core::Time::getTicks());
    lastTime = now;
    // The unsigned subtraction keeps the elapsed time right across a wrap of the tick counter.
    // Example: duration 100 with 250 ms elapsed gives 50, or 0.5, when looping; without looping it
    // is clamped to 100, giving 1.
    int32_t e = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(startTime));
    if (looping && duration > 0)
        e %= duration;
    if (e <= 0)
        e = 0;
    if (e > duration)
        e = duration;
    // A duration of zero or less reads as finished, giving 1.
    if (duration <= 0)
        return 1.0f;
    float f = static_cast<float>(e) / static_cast<float>(duration);
    return f < 0 ? 0 : (f > 1 ? 1 : f);
}

bool Ambri_Animation::done() const
{
    if (looping)
        return false;
    // Becomes true only once more than the duration has passed between start and the last tick.
    return static_cast<int64_t>(lastTime) - startTime > duration;
}

float getFPSCoeff(int64_t& lastTime, float factor)
{
    const int64_t now = static_cast<int64_t>(Ambri_getTicks());
    // Example: 8 ms since the last call with factor 1 gives 8/60, about 0.13. A NaN, zero or
    // negative value gives 0, and anything over 1 is capped at 1.
    float coeff = static_cast<float>(now - lastTime) / (60.0f * factor);
    lastTime = now;
    if (!(coeff > 0))
        return 0.0f;
    return coeff > 1 ? 1.0f : coeff;
}

} // namespace Ambri
