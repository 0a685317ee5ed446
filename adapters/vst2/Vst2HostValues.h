#pragma once
// The latest value of each automatable parameter, set by the host, an edit or a state load, numbered in the
// order they were set, and whether it still waits for a block. A value only replaces one with an earlier
// number, so whichever thread comes last to store it, the value set last wins; a value set at once replaces
// one still waiting, which then never lands after it.
//
// Threads: any; lock-free, no allocation after construction. Draining runs on the audio thread only.

#include <atomic>
#include <cstdint>
#include <memory>

class Vst2HostValues {
public:
    struct Value {
        uint32_t number;
        float value;
        bool waiting;
    };

    explicit Vst2HostValues(int count);
    Vst2HostValues(const Vst2HostValues&) = delete;
    Vst2HostValues& operator=(const Vst2HostValues&) = delete;

    int getCount() const { return count_; }
    // A number for a new value of parameter i, later than every number handed out before.
    uint32_t next(int i);
    // Keeps the value unless one with a later number is kept; waiting: for the next block to apply.
    bool keep(int i, uint32_t number, float value, bool waiting);
    Value latest(int i) const;
    // Takes a value out of waiting unless a newer one replaced it meanwhile; true when it was taken.
    bool take(int i, const Value& seen);
    // Puts a value taken out of waiting back, unless a newer one replaced it meanwhile.
    bool restore(int i, const Value& taken);
    // Calls f(i, value) for every waiting value, taking each out of waiting.
    template <class F>
    void drain(F&& f)
    {
        if (!anyWaiting_.exchange(false, std::memory_order_acq_rel))
            return;
        for (int i = 0; i < count_; ++i) {
            const Value v = latest(i);
            if (v.waiting && take(i, v))
                f(i, v.value);
        }
    }

    // Numbers wrap; of two numbers handed out close together, tells the later one.
    static bool isLater(uint32_t a, uint32_t b) { return static_cast<int32_t>((a - b) << 1) > 0; }

private:
    static uint64_t pack(const Value& v);
    static Value unpack(uint64_t bits);

    int count_;
    std::unique_ptr<std::atomic<uint32_t>[]> numbers_;
    std::unique_ptr<std::atomic<uint64_t>[]> values_;
    std::atomic<bool> anyWaiting_{false};
};
