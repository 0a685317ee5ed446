/*
 * Keeps per parameter a number counter, one 64-bit word packing the number, the value's float bits
 * and the waiting mark, and the number the running block drained. Because number, value and mark
 * share one word, keep, take and restore each change them together with a single compare-exchange.
 * Writers draw a number with next and store with keep; the audio thread drains, then calls landed
 * after the block; onItsWay reads from any thread.
 */
#include "adapters/vst2/Vst2HostValues.h"

#include <cstring>

namespace {
// Value bits in the low half; in the high half the number's low 31 bits and, on top, the waiting mark.
constexpr uint32_t kNumberMask = 0x7FFFFFFFu;
constexpr uint64_t kWaiting = uint64_t(1) << 63;
} // namespace

// A negative count is treated as zero, giving empty arrays.
Vst2HostValues::Vst2HostValues(int count)
    : count_(count > 0 ? count : 0), numbers_(new std::atomic<uint32_t>[static_cast<size_t>(count_)]),
      values_(new std::atomic<uint64_t>[static_cast<size_t>(count_)]),
      landing_(new std::atomic<uint32_t>[static_cast<size_t>(count_)])
{
    for (int i = 0; i < count_; ++i) {
        numbers_[i].store(0, std::memory_order_relaxed);
        values_[i].store(0, std::memory_order_relaxed);
        landing_[i].store(0, std::memory_order_relaxed);
    }
}

uint64_t Vst2HostValues::pack(const Value& v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v.value, sizeof bits);
    // The number is masked to 31 bits so it never reaches the waiting bit at 63.
    return (uint64_t(v.number & kNumberMask) << 32) | bits | (v.waiting ? kWaiting : 0);
}

Vst2HostValues::Value Vst2HostValues::unpack(uint64_t packed)
{
    Value v;
    const uint32_t bits = static_cast<uint32_t>(packed);
    std::memcpy(&v.value, &bits, sizeof bits);
    v.number = static_cast<uint32_t>(packed >> 32) & kNumberMask;
    v.waiting = (packed & kWaiting) != 0;
    return v;
}

uint32_t Vst2HostValues::next(int i)
{
    // 0 stands for "none kept yet", so it is skipped when the numbers wrap.
    uint32_t n = 0;
    // fetch_add returns the old count; when the masked result wraps to 0 another is drawn, so
    // 0x7FFFFFFF is followed by 1.
    while (n == 0)
        n = (numbers_[i].fetch_add(1, std::memory_order_acq_rel) + 1) & kNumberMask;
    return n;
}

bool Vst2HostValues::keep(int i, uint32_t number, float value, bool waiting)
{
    const uint64_t mine = pack(Value{number, value, waiting});
    uint64_t kept = values_[i].load(std::memory_order_acquire);
    for (;;) {
        const Value current = unpack(kept);
        // An empty slot (number 0) always accepts; an equal number is refused. Across the wrap,
        // isLater(3, 0x7FFFFFFE): the difference 0x80000005 shifted left by one is 0x0000000A,
        // positive, so 3 is later.
        if (current.number != 0 && !isLater(number, current.number))
            return false;
        // On failure kept is reloaded, so the check above repeats against whatever replaced it.
        if (values_[i].compare_exchange_weak(kept, mine, std::memory_order_acq_rel, std::memory_order_acquire))
            break;
    }
    if (waiting)
        anyWaiting_.store(true, std::memory_order_release);
    return true;
}

Vst2HostValues::Value Vst2HostValues::latest(int i) const
{
    return unpack(values_[i].load(std::memory_order_acquire));
}

bool Vst2HostValues::take(int i, const Value& seen)
{
    uint64_t expected = pack(seen);
    // Succeeds only while the word is exactly the one seen, number, value and mark alike.
    return values_[i].compare_exchange_strong(expected, expected & ~kWaiting, std::memory_order_acq_rel);
}

bool Vst2HostValues::restore(int i, const Value& taken)
{
    uint64_t expected = pack(taken) & ~kWaiting;
    if (!values_[i].compare_exchange_strong(expected, expected | kWaiting, std::memory_order_acq_rel))
        return false;
    anyWaiting_.store(true, std::memory_order_release);
    return true;
}

void Vst2HostValues::landed()
{
    if (!anyLanding_)
        return;
    anyLanding_ = false;
    for (int i = 0; i < count_; ++i)
        landing_[i].store(0, std::memory_order_release);
}

bool Vst2HostValues::onItsWay(int i, float& value) const
{
    const Value v = latest(i);
    // A waiting value is on its way; one not waiting only while its number is the one the running
    // block drained.
    if (v.number == 0 || (!v.waiting && landing_[i].load(std::memory_order_acquire) != v.number))
        return false;
    value = v.value;
    return true;
}
