#pragma once

namespace DSP {

// Base of per-sample DSP objects: they all know their sample rate.
class CDspBaseObject {
public:
    float getSampleRate() const { return sampleRate_; }

protected:
    CDspBaseObject() = default;
    ~CDspBaseObject() = default;

    float sampleRate_ = 44100.0f;
};

} // namespace DSP
