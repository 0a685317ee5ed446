#pragma once
// One channel of integer delay over a ring of 2 x d slots; the read position trails the write
// position by d slots.

#include "dsp/CDspBaseObject.h"

namespace DSP {
namespace DELAY {

class CMonoDelayBase : public CDspBaseObject {
public:
    // Longest delay a ring can hold: 2 x d + 1 floats must stay addressable by the vector library.
    static constexpr long kMaxDelaySamples = 0x3FFFFFFF - 1;

    CMonoDelayBase() = default;
    ~CMonoDelayBase();
    CMonoDelayBase(const CMonoDelayBase&) = delete;
    CMonoDelayBase& operator=(const CMonoDelayBase&) = delete;

    // Grows the buffer (zero-filled) only beyond the capacity; the positions restart. A delay below 1
    // passes samples straight through. Requests the buffer cannot hold are refused (returns false).
    bool setDelay_Samples(long d);
    // Rescales the delay to the new rate. Rates that are not positive and finite are ignored.
    void setSampleRate(float rate);
    // Zero-fills the whole allocated buffer.
    void reset();

    long getDelaySamples() const { return delay_; }
    long getCapacity() const { return capacity_; }
    long getAllocatedLength() const { return allocated_; }

protected:
    float* buffer_ = nullptr;
    float* read_ = nullptr;
    float* write_ = nullptr;
    float* end_ = nullptr;
    long allocated_ = 0;
    long delay_ = 0;
    long capacity_ = 0;
};

} // namespace DELAY
} // namespace DSP
