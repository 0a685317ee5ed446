#pragma once
// Ends a test's helper thread on every exit of its scope: sets the thread's stop flag and joins it, so a
// failed assertion in the test body fails the test instead of ending the process with the thread running.

#include <atomic>
#include <thread>

namespace TestSupport {

class StopAndJoin {
public:
    StopAndJoin(std::atomic<bool>& stop, std::thread& thread) : stop_(stop), thread_(thread) {}
    ~StopAndJoin()
    {
        stop_.store(true);
        if (thread_.joinable())
            thread_.join();
    }
    StopAndJoin(const StopAndJoin&) = delete;
    StopAndJoin& operator=(const StopAndJoin&) = delete;

private:
    std::atomic<bool>& stop_;
    std::thread& thread_;
};

} // namespace TestSupport
