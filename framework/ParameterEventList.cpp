/*
 * A fixed array of pending changes that coalesces by parameter, so each parameter has at most one
 * event pending. clear either empties it or compacts out the applied events.
 */
#include "framework/ParameterEventList.h"

namespace Zentil {

ParameterEventList::ParameterEventList(int capacity)
    : events_(new ParameterSetEvent[static_cast<size_t>(capacity > 0 ? capacity : 1)]),
      capacity_(capacity > 0 ? capacity : 1)
{
}

bool ParameterEventList::addEvent(const ParameterSetEvent& event)
{
    for (int i = count_ - 1; i >= 0; --i) {
        ParameterSetEvent& e = events_[i];
        // Applied events (null parameter) never match, so a parameter applied earlier in the block
        // gets a new event appended, and an event with a null parameter always appends.
        if (e.parameter && e.parameter == event.parameter) {
            e.sampleOffset = event.sampleOffset;
            e.plainValue = event.plainValue;
            e.normalizedValue = event.normalizedValue;
            return true;
        }
    }
    if (count_ == capacity_)
        return false;
    events_[count_++] = event;
    return true;
}

void ParameterEventList::clear(bool all)
{
    if (all) {
        count_ = 0;
        return;
    }
    int kept = 0;
    for (int i = 0; i < count_; ++i)
        if (events_[i].parameter)
            events_[kept++] = events_[i];
    count_ = kept;
}

} // namespace Zentil
