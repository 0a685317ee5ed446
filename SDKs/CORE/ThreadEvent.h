#pragma once
// A one-shot signal between two threads: once triggered it stays set for the rest of its life.

#include <condition_variable>
#include <mutex>

namespace Core {
namespace Threads {

class ThreadEvent {
public:
    ThreadEvent() = default;
    virtual ~ThreadEvent() = default;
    ThreadEvent(const ThreadEvent&) = delete;
    ThreadEvent& operator=(const ThreadEvent&) = delete;

    void trigger();
    // Returns at once when the event was triggered earlier.
    void wait();

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool signalled_ = false;
    bool autoReset_ = false; // nothing sets it: the event is one-shot
};

} // namespace Threads
} // namespace Core
