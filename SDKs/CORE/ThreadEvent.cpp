#include "SDKs/CORE/ThreadEvent.h"

namespace Core {
namespace Threads {

void ThreadEvent::trigger()
{
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
    // Each event has exactly one waiting thread.
    condition_.notify_one();
}

void ThreadEvent::wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    condition_.wait(lock, [this] { return signalled_; });
    if (autoReset_)
        signalled_ = false;
}

} // namespace Threads
} // namespace Core
