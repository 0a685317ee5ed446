#pragma once
// Worker threads: a joinable thread object running a function, and plain thread handles.

#include <functional>
#include <mutex>
#include <pthread.h>

namespace Core {
namespace Threads {

class thread_t {
public:
    enum Flags { kDeleteWhenDone = 1 };

    // Starts the thread at once, one priority step below the default.
    thread_t(std::function<void()> fn, int flags);
    ~thread_t();
    thread_t(const thread_t&) = delete;
    thread_t& operator=(const thread_t&) = delete;

    // Waits for the thread; returns at once when called on the thread itself.
    void join();
    bool joinable() const;
    bool started() const { return started_; }

private:
    static void* __internal_callback(thread_t* self);
    static void* entry(void* self);

    std::mutex startGate_; // held by the constructor until the handle is stored
    pthread_t handle_{};
    bool started_ = false;
    bool joined_ = false;
    std::function<void()> function_;
    std::function<void(void*)> pointerFunction_;
    void* argument_ = nullptr;
    int flags_ = 0;
};

// Plain threads running routine(argument); handles are POSIX thread handles passed as pointers.
// Answers null when the thread cannot be created.
void* createThread(void* routine, void* argument, int priorityDelta);
void killThread(void* handle);
int waitForThreadDone(void* handle);
void releaseThreadHandle(void* handle);
void threadSleep(int ms);

} // namespace Threads
} // namespace Core
