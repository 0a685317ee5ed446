#pragma once
// The latest value of each automatable parameter, set by the host, an edit or a state load, numbered in the
// order they were set, and whether it still waits for a block. A value only replaces one with an earlier
// number, so whichever thread comes last to store it, the value set last wins; a value set at once replaces
// one still waiting, which then never lands after it. A value the running block drained stays on its way
// until the block has ended, when it has landed.
//
// Threads: any; lock-free, no allocation after construction. Draining and landing run on the audio thread
// only.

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
    // Calls f(i, value) for every waiting value, taking each out of waiting; each stays on its way until
    // landed().
    template <class F>
    void drain(F&& f)
    {
        if (!anyWaiting_.exchange(false, std::memory_order_acq_rel))
            return;
        for (int i = 0; i < count_; ++i) {
            const Value v = latest(i);
            if (!v.waiting)
                continue;
            // Marked before it is taken: a reader that sees it taken also sees it on its way.
            landing_[i].store(v.number, std::memory_order_release);
            anyLanding_ = true;
            if (take(i, v))
                f(i, v.value);
            else
                landing_[i].store(0, std::memory_order_release);
        }
    }
    // The values drained for the block that has just ended have taken effect.
    void landed();
    // The latest value of parameter i where it has yet to take effect (waiting, or drained by the running
    // block): what the host set last, though the engine still runs with an older one.
    bool onItsWay(int i, float& value) const;

    // Numbers wrap; of two numbers handed out close together, tells the later one.
    static bool isLater(uint32_t a, uint32_t b) { return static_cast<int32_t>((a - b) << 1) > 0; }

private:
    static uint64_t pack(const Value& v);
    static Value unpack(uint64_t bits);

    int count_;
    std::unique_ptr<std::atomic<uint32_t>[]> numbers_;
    std::unique_ptr<std::atomic<uint64_t>[]> values_;
    // Per parameter, the number of the value the running block drained, 0 for none.
    std::unique_ptr<std::atomic<uint32_t>[]> landing_;
    std::atomic<bool> anyWaiting_{false};
    bool anyLanding_ = false; // the audio thread's own
};
