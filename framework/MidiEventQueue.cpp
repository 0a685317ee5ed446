/*
 * A ring with one producer and one consumer. head_ and tail_ only grow and pick slots modulo
 * capacity_, so head minus tail is the queued count. Each side's release store pairs with the
 * other side's acquire load, so a slot is published before its index moves.
 */
#include "framework/MidiEventQueue.h"

namespace Zentil {

MidiEventQueue::MidiEventQueue(size_t capacity)
    : ring_(new ZentilMidiEvent[capacity > 0 ? capacity : 1]), capacity_(capacity > 0 ? capacity : 1)
{
}

bool MidiEventQueue::push(const ZentilMidiEvent& event)
{
    const size_t head = head_.load(std::memory_order_relaxed);
    const size_t tail = tail_.load(std::memory_order_acquire);
    if (head - tail >= capacity_)
        return false;
    ring_[head % capacity_] = event;
    head_.store(head + 1, std::memory_order_release);
    return true;
}

void MidiEventQueue::popAll(std::vector<ZentilMidiEvent>& out)
{
    size_t tail = tail_.load(std::memory_order_relaxed);
    const size_t head = head_.load(std::memory_order_acquire);
    // Stops at out's reserved capacity so push_back never reallocates. Unread events wait for the
    // next call.
    while (tail != head && out.size() < out.capacity()) {
        out.push_back(ring_[tail % capacity_]);
        ++tail;
    }
    tail_.store(tail, std::memory_order_release);
}

bool MidiEventQueue::empty() const
{
    return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
}

} // namespace Zentil
