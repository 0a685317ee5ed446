#pragma once
// Hand-over of incoming MIDI events from the thread a host delivers them on to the audio thread: a fixed
// ring of preallocated events, one producer and one consumer, no lock and no allocation after
// construction. A full ring drops the newest events rather than blocking or growing.
//
// Threads: push from the one delivering thread (usually the audio thread itself), popAll from the audio
// thread.

#include "framework/ZentilMidiEvent.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace Zentil {

class MidiEventQueue {
public:
    explicit MidiEventQueue(size_t capacity);
    MidiEventQueue(const MidiEventQueue&) = delete;
    MidiEventQueue& operator=(const MidiEventQueue&) = delete;

    // False when the ring is full (the event is dropped).
    bool push(const ZentilMidiEvent& event);
    // Appends every queued event to out in arrival order, never beyond out's reserved capacity (the rest
    // stays queued), so a vector reserved once is filled without allocating.
    void popAll(std::vector<ZentilMidiEvent>& out);
    size_t capacity() const { return capacity_; }
    bool empty() const;

private:
    std::unique_ptr<ZentilMidiEvent[]> ring_;
    size_t capacity_;
    std::atomic<size_t> head_{0}; // next write, moved by the producer
    std::atomic<size_t> tail_{0}; // next read, moved by the consumer
};

} // namespace Zentil
