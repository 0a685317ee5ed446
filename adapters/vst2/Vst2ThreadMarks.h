#pragma once
// The threads inside one kind of call, each marked for the call's duration, so that what a thread does
// there is told apart by the thread it runs on. Several threads and nested calls may be inside at once;
// unlike one shared slot saved and restored, a thread leaving never unmarks or re-marks another. A call
// beyond the last free slot goes unmarked.
//
// Threads: any; lock-free, no allocation.

#include <atomic>
#include <thread>

class Vst2ThreadMarks {
public:
    static constexpr int kSlots = 8;

    // Marks the calling thread until the scope ends.
    class Scope {
    public:
        explicit Scope(Vst2ThreadMarks& marks) : marks_(marks), slot_(marks.enter()) {}
        ~Scope() { marks_.leave(slot_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        // False beyond the last free slot.
        bool isMarked() const { return slot_ >= 0; }

    private:
        Vst2ThreadMarks& marks_;
        int slot_;
    };

    Vst2ThreadMarks()
    {
        for (auto& slot : slots_)
            slot.store(std::thread::id(), std::memory_order_relaxed);
    }
    Vst2ThreadMarks(const Vst2ThreadMarks&) = delete;
    Vst2ThreadMarks& operator=(const Vst2ThreadMarks&) = delete;

    bool isMarkedHere() const
    {
        const std::thread::id self = std::this_thread::get_id();
        for (const auto& slot : slots_)
            if (slot.load(std::memory_order_acquire) == self)
                return true;
        return false;
    }
    // How many calls the calling thread is inside, nested ones each counted.
    int countHere() const
    {
        const std::thread::id self = std::this_thread::get_id();
        int n = 0;
        for (const auto& slot : slots_)
            if (slot.load(std::memory_order_acquire) == self)
                ++n;
        return n;
    }

private:
    int enter()
    {
        const std::thread::id self = std::this_thread::get_id();
        for (int i = 0; i < kSlots; ++i) {
            std::thread::id free;
            if (slots_[i].compare_exchange_strong(free, self, std::memory_order_acq_rel))
                return i;
        }
        return -1;
    }
    void leave(int slot)
    {
        if (slot >= 0)
            slots_[slot].store(std::thread::id(), std::memory_order_release);
    }

    std::atomic<std::thread::id> slots_[kSlots];
};
