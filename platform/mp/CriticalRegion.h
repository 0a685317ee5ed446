#pragma once
// Stand-in for the multiprocessing critical regions: a recursive mutex whose enter can wait for ever
// and whose try never waits.

#include <mutex>

namespace Platform {

class CriticalRegion {
public:
    enum Status { kNoErr = 0, kTimeout = -1 };

    Status enter()
    {
        mutex_.lock();
        return kNoErr;
    }
    Status tryEnter() { return mutex_.try_lock() ? kNoErr : kTimeout; }
    void leave() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

} // namespace Platform
