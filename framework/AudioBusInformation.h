#pragma once

#include "framework/AudioStereoBus.h"
#include "framework/CHostTimeInfo.h"

namespace Zentil {

// The per-block record an adapter hands to the plug-in object: buses, sample count and host time.
class AudioBusInformation {
public:
    static constexpr int kMaxBuses = 24;

    AudioBusInformation() = default;
    // Bus j points at channels[2j] and channels[2j+1]; counts are capped at 24.
    AudioBusInformation(float** inputs, int inputCount, float** outputs, int outputCount, int samples);
    ~AudioBusInformation() = default;
    AudioBusInformation(const AudioBusInformation&) = delete;
    AudioBusInformation& operator=(const AudioBusInformation&) = delete;

    // Audio thread, per block, on a record built once (whose buses own nothing): points the buses in use at
    // the host's channels as the constructor above does and sets the counts and the sample count. Nothing is
    // built, freed or cleared; the host time is left for the caller.
    void setBuffers(float** inputs, int inputCount, float** outputs, int outputCount, int samples);

    void advanceInput(int n);
    void advanceOutput(int n);

    AudioStereoBus inputs[kMaxBuses];
    AudioStereoBus outputs[kMaxBuses];
    int inputCount = 0;
    int outputCount = 0;
    int samples = 0;
    CHostTimeInfo time;
};

} // namespace Zentil
