#include "framework/ParameterEventQueue.h"

#include <cstring>

namespace Zentil {

ParameterEventQueue::ParameterEventQueue(int capacity)
    : slots_(new Slot[static_cast<size_t>(capacity > 0 ? capacity : 1)]), capacity_(capacity > 0 ? capacity : 1)
{
}

bool ParameterEventQueue::push(ParameterProperty* parameter, float normalized, int offset)
{
    if (!parameter)
        return false;
    uint32_t bits;
    std::memcpy(&bits, &normalized, sizeof bits);
    const uint64_t packed = static_cast<uint64_t>(static_cast<uint32_t>(offset)) << 32 | bits;
    // Slots fill from the front; the first empty one ends the claimed range. Claiming by compare-exchange
    // keeps one slot per parameter even when two threads queue the same new parameter at once.
    for (int i = 0; i < capacity_; ++i) {
        Slot& s = slots_[i];
        ParameterProperty* owner = s.parameter.load(std::memory_order_acquire);
        if (!owner) {
            ParameterProperty* expected = nullptr;
            if (s.parameter.compare_exchange_strong(expected, parameter, std::memory_order_acq_rel))
                owner = parameter;
            else
                owner = expected;
        }
        if (owner != parameter)
            continue;
        s.change.store(packed, std::memory_order_release);
        s.pending.store(true, std::memory_order_release);
        return true;
    }
    return false;
}

} // namespace Zentil
