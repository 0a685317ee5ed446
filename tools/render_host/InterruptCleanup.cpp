/*
 * Keeps up to eight paths in fixed arrays that a signal handler can read without allocating. Each
 * slot moves from free to filling to held through an atomic state, and the handler unlinks only
 * held slots before it restores the default action and re-raises. installHandlers puts the handler
 * on the three signals, track claims a slot under a Deferral, and forget frees it.
 */
#include "tools/render_host/InterruptCleanup.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int kSlots = 8;
enum SlotState : int { kFree, kFilling, kHeld };
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots");

// Fixed storage: the handler may neither allocate nor follow a std::string.
std::atomic<int> gSlotState[kSlots];
// Every stored path fits with its terminating zero, as track refuses lengths of PATH_MAX or more.
char gSlotPath[kSlots][PATH_MAX];

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void blockedSet(sigset_t& set)
{
    sigemptyset(&set);
    for (int s : kSignals)
        sigaddset(&set, s);
}

extern "C" void removeTemporariesAndDie(int signal)
{
    const int savedErrno = errno;
    for (int i = 0; i < kSlots; ++i)
        if (gSlotState[i].load(std::memory_order_acquire) == kHeld)
            ::unlink(gSlotPath[i]);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // Pending until this handler returns (the signal is masked while it runs), then fatal.
    ::raise(signal);
    // errno is restored in case the re-raised signal does not end the process at once and the
    // interrupted code resumes.
    errno = savedErrno;
}

} // namespace

void InterruptCleanup::installHandlers()
{
    for (int s : kSignals) {
        struct sigaction old {};
        // A signal found ignored with a one-argument disposition is left ignored, so nohup keeps
        // working.
        if (::sigaction(s, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndDie;
        // The three signals are masked while the handler runs, so a second one cannot interrupt
        // the unlink loop.
        blockedSet(action.sa_mask);
        ::sigaction(s, &action, nullptr);
    }
}

void (*InterruptCleanup::testHookWhileFilling)() = nullptr;

void InterruptCleanup::track(const std::string& path)
{
    // Held for the whole call, so no signal arrives on this thread while the slot is filling;
    // forget first releases any slot this object held.
    const Deferral deferral;
    forget();
    if (path.empty() || path.size() >= PATH_MAX)
        return;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        // The exchange claims a free slot, so two threads never fill the same one; with all eight
        // taken, nothing is tracked.
        if (gSlotState[i].compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
            std::memcpy(gSlotPath[i], path.c_str(), path.size() + 1);
            if (testHookWhileFilling)
                testHookWhileFilling();
            // The release store makes the copied path visible before the handler can see the slot
            // as held.
            gSlotState[i].store(kHeld, std::memory_order_release);
            slot_ = i;
            return;
        }
    }
}

void InterruptCleanup::forget()
{
    if (slot_ >= 0)
        gSlotState[slot_].store(kFree, std::memory_order_release);
    slot_ = -1;
}

InterruptCleanup::Deferral::Deferral()
{
    sigset_t set;
    blockedSet(set);
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

InterruptCleanup::Deferral::~Deferral()
{
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}
