#pragma once
// Periodic calls on the user-interface thread. One process-wide list of timer objects, driven by one
// repeating timer on the user-interface event loop whose period is the shortest interval registered.
//
// Threads: register and remove on the user-interface thread (a tick on another thread is kept out by the
// list lock, which a tick only tries). onTimer runs on the thread that drives the event loop.
//
// An object removed during a tick, also the one being called, is never called again and never touched
// after its removal: entries are only marked during a tick and purged outside the walk.

#include <cstdint>

namespace Ambri {

class CTimerObject {
public:
    CTimerObject() = default;
    // Removes the object from the timer list.
    virtual ~CTimerObject();
    CTimerObject(const CTimerObject&) = delete;
    CTimerObject& operator=(const CTimerObject&) = delete;

    // elapsedMs: since the previous call or the registration; 0 for the call made at registration.
    virtual void onTimer(int32_t elapsedMs) { (void)elapsedMs; }

    int64_t lastCallTime_ = 0;
};

struct CTimerListItem {
    CTimerObject* object;
    int64_t intervalMs;
    int64_t countdown;
    int64_t reload;
    bool removed;
};

// Registers the object (or changes its interval and revives it); interval at least 1 ms. callNow calls
// onTimer(0) before returning. Answers whether the event-loop timer is installed.
bool RegisterTimerObject(CTimerObject* object, int64_t intervalMs, bool callNow = false);
// Takes the object out of the list; always true.
bool RemoveTimerObject(CTimerObject* object);
bool checkRemoveTimerListItem(const CTimerListItem& item);

// Introspection for tests and tools: entries (marked ones included), base period, whether a timer runs.
long getTimerItemCount();
int64_t getTimerBasePeriod();
bool isTimerInstalled();
// One tick, as the event-loop timer runs it.
void runTimerTick();
// Removes the event-loop timer and forgets every entry: what unloading the bundle does (tests start here).
void releaseTimerList();

// A 0..1 fraction of a duration for fades.
class Ambri_Animation {
public:
    void start();
    float tick();
    bool done() const;

    bool looping = false;
    int32_t duration = 100;
    int32_t lastTime = 0;
    int64_t startTime = 0;
};

// (now - lastTime) / (60 x factor), limited to 0..1; lastTime becomes now.
float getFPSCoeff(int64_t& lastTime, float factor);

} // namespace Ambri
