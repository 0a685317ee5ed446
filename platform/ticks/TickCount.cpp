/*
 * Gives 60 Hz ticks from an injected function when one is set, else from the monotonic clock
 * measured from this file's static initialisation.
 */
#include "platform/ticks/TickCount.h"

#include <atomic>
#include <chrono>

namespace Platform {

namespace {
std::atomic<TickSource> gTickSource{nullptr};
const auto gStart = std::chrono::steady_clock::now();
} // namespace

uint32_t TickCount()
{
    // The acquire load pairs with the release store in setTickSource.
    if (TickSource source = gTickSource.load(std::memory_order_acquire))
        return source();
    const auto elapsed = std::chrono::steady_clock::now() - gStart;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    // Milliseconds become ticks by ×60/1000, truncated: 1500 ms gives 90 ticks; the uint32_t
    // result wraps.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms) * 60 / 1000);
}

void setTickSource(TickSource source)
{
    gTickSource.store(source, std::memory_order_release);
}

} // namespace Platform
