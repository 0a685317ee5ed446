#pragma once
// The parameter changes of the current block, owned by the audio thread. Its capacity is fixed when it
// is built, so adding never allocates.

#include <cstdint>
#include <memory>

namespace Zentil {

class ParameterProperty;

struct ParameterSetEvent {
    int64_t sampleOffset = 0;   // relative to the start of the current sub-block
    float plainValue = 0.0f;
    float normalizedValue = 0.0f;
    ParameterProperty* parameter = nullptr; // null once applied
};

class ParameterEventList {
public:
    explicit ParameterEventList(int capacity);
    ParameterEventList(const ParameterEventList&) = delete;
    ParameterEventList& operator=(const ParameterEventList&) = delete;

    int getNumEvents() const { return count_; }
    int getCapacity() const { return capacity_; }
    ParameterSetEvent& getEvent(int i) { return events_[i]; }
    // Replaces the pending event of the same parameter, else appends. False when full.
    bool addEvent(const ParameterSetEvent& event);
    // all: remove every event; else remove only applied ones, keeping the order of the rest.
    void clear(bool all);

private:
    std::unique_ptr<ParameterSetEvent[]> events_;
    int capacity_;
    int count_ = 0;
};

} // namespace Zentil
