/*
 * Starts POSIX threads either through the thread_t object, which runs a stored function once, or
 * as plain handles around a routine and its argument. thread_t's constructor holds startGate_
 * while it creates the thread, so the new thread's first step waits until handle_ and started_ are
 * stored. Plain handles are pthread_t values carried in void pointers; joining one through
 * waitForThreadDone or killThread reclaims it.
 */
#include "SDKs/CORE/Thread.h"

#include <chrono>
#include <cstdint>
#include <sched.h>
#include <thread>

namespace Core {
namespace Threads {

namespace {

// Lowers the priority of fresh attributes by delta steps, within the policy's range.
void applyPriorityDelta(pthread_attr_t* attributes, int delta)
{
    sched_param param{};
    int policy = SCHED_OTHER;
    if (pthread_attr_getschedparam(attributes, &param) != 0 || pthread_attr_getschedpolicy(attributes, &policy) != 0)
        return;
    // Example: a priority of 0 with delta -2 becomes -2, and is then raised to the policy's
    // minimum when that is higher.
    int priority = param.sched_priority + delta;
    const int lowest = sched_get_priority_min(policy);
    const int highest = sched_get_priority_max(policy);
    if (priority < lowest)
        priority = lowest;
    if (priority > highest)
        priority = highest;
    param.sched_priority = priority;
    pthread_attr_setschedparam(attributes, &param);
}

// The handle travels as a pointer; pthread_t is an integer on this platform.
static_assert(sizeof(pthread_t) <= sizeof(void*), "thread handle must fit a pointer");

void* toHandle(pthread_t thread)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(thread));
}

pthread_t fromHandle(void* handle)
{
    return static_cast<pthread_t>(reinterpret_cast<uintptr_t>(handle));
}

} // namespace

thread_t::thread_t(std::function<void()> fn, int flags) : function_(std::move(fn)), flags_(flags)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_JOINABLE);
    applyPriorityDelta(&attributes, -1);
    // The new thread waits at the gate until the handle is stored, so it may ask joinable() at once;
    // with kDeleteWhenDone nothing here touches the object after the gate opens.
    std::unique_lock<std::mutex> gate(startGate_);
    pthread_t thread;
    // The object itself is the argument, and entry adapts it to pthread's routine signature.
    const int result = pthread_create(&thread, &attributes, &thread_t::entry, this);
    pthread_attr_destroy(&attributes);
    started_ = result == 0;
    if (started_) {
        handle_ = thread;
        // A self-deleting thread is detached, since nothing joins it once it frees the object.
        if (flags_ & kDeleteWhenDone)
            pthread_detach(thread);
    }
}

thread_t::~thread_t() = default;

void* thread_t::entry(void* self)
{
    return __internal_callback(static_cast<thread_t*>(self));
}

void* thread_t::__internal_callback(thread_t* self)
{
    { std::lock_guard<std::mutex> gate(self->startGate_); }
    // function_ is used when both are set; with neither, the thread just ends.
    if (self->function_)
        self->function_();
    else if (self->pointerFunction_)
        self->pointerFunction_(self->argument_);
    if (self->flags_ & kDeleteWhenDone)
        delete self;
    return nullptr;
}

void thread_t::join()
{
    // Joining one's own thread would never return, so that case is skipped; joined_ prevents a
    // second join of the same handle.
    if (!started_ || joined_ || !joinable())
        return;
    pthread_join(handle_, nullptr);
    joined_ = true;
}

bool thread_t::joinable() const
{
    return !(started_ && pthread_equal(handle_, pthread_self()));
}

void* createThread(void* routine, void* argument, int priorityDelta)
{
    if (!routine)
        return nullptr;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_JOINABLE);
    applyPriorityDelta(&attributes, priorityDelta);
    pthread_t thread;
    auto start = reinterpret_cast<void* (*)(void*)>(routine);
    const int result = pthread_create(&thread, &attributes, start, argument);
    pthread_attr_destroy(&attributes);
    return result == 0 ? toHandle(thread) : nullptr;
}

void killThread(void* handle)
{
    if (!handle)
        return;
    // Cancel, then join, so the call waits for the thread to end and its handle is reclaimed; the
    // handle cannot be used afterwards.
    pthread_cancel(fromHandle(handle));
    pthread_join(fromHandle(handle), nullptr);
}

int waitForThreadDone(void* handle)
{
    if (!handle)
        return -1;
    // Answers pthread_join's own result, 0 on success.
    return pthread_join(fromHandle(handle), nullptr);
}

// Nothing to release: joining has already reclaimed the thread.
void releaseThreadHandle(void*)
{
}

void threadSleep(int ms)
{
    if (ms <= 0)
        return;
    // Taken in 64 bits: 10 ms becomes 10,000,000 ns.
    std::this_thread::sleep_for(std::chrono::nanoseconds(static_cast<long long>(ms) * 1000000));
}

} // namespace Threads
} // namespace Core
