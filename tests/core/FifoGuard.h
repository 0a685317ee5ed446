#pragma once
// Runs a call that must neither block on a FIFO nor read without end. Should it not return within 20 s, the
// FIFO gets a writer that closes at once, which ends a blocked open or read, and the answer is false: the test
// fails rather than hanging the run. A call that still runs 10 s later (one reading a device without end) can
// be neither stopped nor waited for, so the test program ends there with a failure.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace TestSupport {

inline bool returnsWithoutBlocking(const std::string& fifo, const std::function<void()>& call)
{
    struct Done {
        std::mutex lock;
        std::condition_variable changed;
        bool value = false;
    };
    auto done = std::make_shared<Done>();
    std::thread worker([done, call] {
        call();
        std::lock_guard<std::mutex> hold(done->lock);
        done->value = true;
        done->changed.notify_all();
    });
    auto returnedWithin = [&](std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> hold(done->lock);
        return done->changed.wait_for(hold, limit, [&] { return done->value; });
    };
    if (returnedWithin(std::chrono::seconds(20))) {
        worker.join();
        return true;
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!returnedWithin(std::chrono::milliseconds(50))) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        if (std::chrono::steady_clock::now() > giveUp) {
            std::fprintf(stderr, "a call that must not block on %s never returned; ending the test program\n",
                         fifo.c_str());
            std::_Exit(EXIT_FAILURE);
        }
    }
    worker.join();
    return false;
}

} // namespace TestSupport
