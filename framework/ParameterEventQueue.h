#pragma once
// Hand-over of parameter changes from any host thread to the audio thread: one preallocated slot per
// parameter holding its latest change and an atomic pending flag. Producers never wait and never lose
// the latest value of a parameter; the audio thread drains without locking or allocating. Slots are
// claimed once per parameter and kept (parameters are never removed while a plug-in object lives).

#include <atomic>
#include <cstdint>
#include <memory>

namespace Zentil {

class ParameterProperty;

class ParameterEventQueue {
public:
    explicit ParameterEventQueue(int capacity);
    ParameterEventQueue(const ParameterEventQueue&) = delete;
    ParameterEventQueue& operator=(const ParameterEventQueue&) = delete;

    // Any thread. False when every slot belongs to another parameter.
    bool push(ParameterProperty* parameter, float normalized, int offset);

    // The audio thread only: calls f(parameter, normalized, offset) once for each parameter with a
    // pending change, in the order the parameters first got a slot.
    template <class F>
    void drain(F&& f)
    {
        for (int i = 0; i < capacity_; ++i) {
            Slot& s = slots_[i];
            ParameterProperty* p = s.parameter.load(std::memory_order_acquire);
            if (!p)
                break;
            if (!s.pending.exchange(false, std::memory_order_acq_rel))
                continue;
            const uint64_t packed = s.change.load(std::memory_order_acquire);
            float normalized;
            const uint32_t bits = static_cast<uint32_t>(packed);
            static_assert(sizeof normalized == sizeof bits, "float is 32 bits");
            __builtin_memcpy(&normalized, &bits, sizeof normalized);
            f(p, normalized, static_cast<int>(static_cast<int32_t>(packed >> 32)));
        }
    }

private:
    struct Slot {
        std::atomic<ParameterProperty*> parameter{nullptr};
        std::atomic<uint64_t> change{0}; // offset in the high half, normalised value bits in the low half
        std::atomic<bool> pending{false};
    };

    std::unique_ptr<Slot[]> slots_;
    int capacity_;
};

} // namespace Zentil
