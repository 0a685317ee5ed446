#pragma once
// Runs a call that must not block on a FIFO. Should it block all the same, the FIFO gets a writer that
// closes at once, which ends the blocked open or read, and the answer is false: the test fails rather than
// hanging the run.

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <unistd.h>

namespace TestSupport {

inline bool returnsWithoutBlocking(const std::string& fifo, const std::function<void()>& call)
{
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
        return true;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    return false;
}

} // namespace TestSupport
