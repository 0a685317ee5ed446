#pragma once
// Waiting in the X11 tests for what the X server or another connection brings: pump until the awaited thing
// holds, with a limit so long that only a fault reaches it, never a loaded machine. A test that shows that
// something does NOT happen cannot wait for it this way; it keeps a short settle time of its own and says so.
//
// Threads: the test's thread only.

#include <chrono>
#include <functional>

namespace TestSupport {

// How long an X11 test waits for an event before it gives up.
constexpr std::chrono::seconds kX11Patience{30};

// A point in time that far ahead. Modal loops pump themselves; their hooks give up once it has passed.
class Deadline {
public:
    explicit Deadline(std::chrono::steady_clock::duration limit = kX11Patience)
        : end_(std::chrono::steady_clock::now() + limit)
    {
    }
    bool passed() const { return std::chrono::steady_clock::now() >= end_; }

private:
    std::chrono::steady_clock::time_point end_;
};

// Calls turn() (one pump, which waits a little for input so the loop does not spin), then asks done(),
// until done() holds or the limit has passed; true when it held.
inline bool pumpUntil(const std::function<bool()>& done, const std::function<void()>& turn,
                      std::chrono::steady_clock::duration limit = kX11Patience)
{
    const Deadline deadline(limit);
    for (;;) {
        turn();
        if (done())
            return true;
        if (deadline.passed())
            return false;
    }
}

} // namespace TestSupport
