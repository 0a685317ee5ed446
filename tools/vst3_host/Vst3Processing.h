#pragma once
// Runs audio through a VST 3 processor as a host does: stereo buses, set-up, activation and blocks with
// parameter changes and events. One thread.

#include "platform/vst3/IComponent.h"
#include "tools/vst3_host/Vst3HostObjects.h"

#include <vector>

namespace vst3host {

struct StereoBuffer {
    explicit StereoBuffer(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t frames() const { return left.size(); }
    std::vector<float> left;
    std::vector<float> right;
};

// A test signal: a decaying sine burst every 4800 frames, different on each channel.
StereoBuffer makeTestSignal(size_t frames, double sampleRate);

// Stereo in and out, the set-up and activation a host performs before the first block.
tresult prepareStereo(Vst::IComponent* component, Vst::IAudioProcessor* processor, double sampleRate, int32 maxBlock);

// One block of `frames` frames starting at `offset` of the buffers. Missing lists pass as null.
tresult processBlock(Vst::IAudioProcessor* processor, StereoBuffer& in, StereoBuffer& out, size_t offset, int32 frames,
                     Vst::IParameterChanges* changes = nullptr, Vst::IEventList* events = nullptr,
                     Vst::ProcessContext* context = nullptr, Vst::IParameterChanges* outputChanges = nullptr);

} // namespace vst3host
