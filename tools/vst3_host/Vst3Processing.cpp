/*
 * Produces a test signal and drives a processor the way a host does. prepareStereo runs the set-up
 * calls in a fixed order and stops at the first one that fails. processBlock points the processor
 * at a slice of the caller's buffers, so the output is written straight into out.
 */
#include "tools/vst3_host/Vst3Processing.h"

#include <cmath>

namespace vst3host {

StereoBuffer makeTestSignal(size_t frames, double sampleRate)
{
    StereoBuffer b(frames);
    for (size_t i = 0; i < frames; ++i) {
        // t restarts every 4800 frames. At 48000 Hz each burst lasts 0.1 s, and exp(-20t) has
        // decayed to about 0.135 by its end.
        const double t = double(i % 4800) / sampleRate;
        const double envelope = std::exp(-t * 20.0);
        b.left[i] = static_cast<float>(0.5 * envelope * std::sin(2.0 * M_PI * 440.0 * t));
        b.right[i] = static_cast<float>(0.4 * envelope * std::sin(2.0 * M_PI * 660.0 * t + 0.3));
    }
    return b;
}

tresult prepareStereo(Vst::IComponent* component, Vst::IAudioProcessor* processor, double sampleRate, int32 maxBlock)
{
    Vst::SpeakerArrangement in = Vst::SpeakerArr::kStereo;
    Vst::SpeakerArrangement out = Vst::SpeakerArr::kStereo;
    // Arrangement, set-up, activation, then processing. The failing call's result is returned as
    // is.
    tresult r = processor->setBusArrangements(&in, 1, &out, 1);
    if (r != kResultOk)
        return r;
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, maxBlock, sampleRate};
    r = processor->setupProcessing(setup);
    if (r != kResultOk)
        return r;
    r = component->setActive(1);
    if (r != kResultOk)
        return r;
    return processor->setProcessing(1);
}

tresult processBlock(Vst::IAudioProcessor* processor, StereoBuffer& in, StereoBuffer& out, size_t offset, int32 frames,
                     Vst::IParameterChanges* changes, Vst::IEventList* events, Vst::ProcessContext* context,
                     Vst::IParameterChanges* outputChanges)
{
    // The caller must keep offset + frames within each buffer's frames(). Nothing here checks
    // this.
    float* inChannels[2] = {in.left.data() + offset, in.right.data() + offset};
    float* outChannels[2] = {out.left.data() + offset, out.right.data() + offset};
    Vst::AudioBusBuffers inBus{};
    inBus.numChannels = 2;
    inBus.channelBuffers32 = inChannels;
    Vst::AudioBusBuffers outBus{};
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outChannels;
    // Value-initialization leaves every field not set below zero or null.
    Vst::ProcessData data{};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
    data.outputParameterChanges = outputChanges;
    data.inputEvents = events;
    data.processContext = context;
    return processor->process(data);
}

} // namespace vst3host
