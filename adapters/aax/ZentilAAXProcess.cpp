// The native process procedures: audio thread, several instances per call, no allocation and no lock.

#include "adapters/aax/ZentilAAXContext.h"
#include "adapters/aax/Zentil_AAX_Wrapper.h"

#include "framework/AudioBusInformation.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilHelpers.h"
#include "framework/ZentilOS.h"
#include "platform/aax/AAXInterfaces.h"

#include <algorithm>

namespace {

// Channel pointers one context can hand over: two per bus, inputs with one side-chain bus.
constexpr int kMaxChannels = 2 * Zentil::AudioBusInformation::kMaxBuses;

// Begin is an array of context pointers and end is one past its last entry. Null entries, and
// contexts whose wrapper field is still empty, are skipped.
void processBatch(void* const begin[], const void* end, Zentil_AAX_Wrapper::Layout layout)
{
    if (!begin)
        return;
    for (void* const* it = begin; static_cast<const void*>(it) < end; ++it) {
        const auto* context = static_cast<const ZENTIL_AAX_PROCESS_CONTEXT*>(*it);
        if (!context || !context->wrapper || !*context->wrapper)
            continue;
        (*context->wrapper)->processContext(*context, layout);
    }
}

} // namespace

// Each procedure is the one registered for its stem layout, so the layout it passes matches the
// component the host runs.
void Zentil_AAX_Wrapper::static_process(void* const begin[], const void* end)
{
    processBatch(begin, end, Layout::kStereoToStereo);
}

void Zentil_AAX_Wrapper::static_process_mono_to_stereo(void* const begin[], const void* end)
{
    processBatch(begin, end, Layout::kMonoToStereo);
}

void Zentil_AAX_Wrapper::static_process_mono_to_mono(void* const begin[], const void* end)
{
    processBatch(begin, end, Layout::kMonoToMono);
}

// Turns one context into one driver call: it gathers MIDI, reads the transport and builds
// channel-pointer arrays with two entries per bus. It does nothing when a pointer is missing or
// the buffer has fewer than one frame.
void Zentil_AAX_Wrapper::processContext(const ZENTIL_AAX_PROCESS_CONTEXT& context, Layout layout)
{
    if (!plugin_ || !driver_ || !context.inputs || !context.outputs || !context.bufferLength)
        return;
    const int frames = *context.bufferLength;
    if (frames < 1)
        return;

    if (midiInput_ && context.midiIn) {
        if (AAX::CMidiStream* stream = context.midiIn->GetNodeBuffer()) {
            // midi_ is reserved to kMaxMidiEvents in EffectInit, so these pushes do not allocate;
            // events beyond that count are dropped.
            midi_.clear();
            const uint32_t n = std::min<uint32_t>(stream->mBufferSize, kMaxMidiEvents);
            for (uint32_t i = 0; stream->mBuffer && i < n; ++i) {
                const AAX::CMidiPacket& packet = stream->mBuffer[i];
                Zentil::ZentilMidiEvent e;
                // Timestamps past the buffer clamp to its last frame: with 256 frames, a timestamp
                // of 300 becomes 255.
                e.sampleOffset = static_cast<int32_t>(std::min<uint32_t>(packet.mTimestamp, uint32_t(frames - 1)));
                e.status = packet.mData[0];
                e.data1 = packet.mData[1];
                e.data2 = packet.mData[2];
                midi_.push_back(e);
            }
            if (!midi_.empty())
                plugin_->processMidiEventList(midi_);
        }
    }

    // Used as they stand when there is no transport or it cannot report; a tempo of zero or below
    // also keeps the 10.0 default.
    double tempo = 10.0;
    int64_t location = 0;
    int32_t numerator = 4, denominator = 4;
    bool playing = false;
    if (context.transportNode)
        if (AAX::ITransport* t = context.transportNode->GetTransport()) {
            double bpm = 0.0;
            if (t->GetCurrentTempo(&bpm) == AAX::kSuccess && bpm > 0.0)
                tempo = bpm;
            t->GetCurrentMeter(&numerator, &denominator);
            t->IsTransportPlaying(&playing);
            t->GetCurrentNativeSampleLocation(&location);
        }
    if (location < 0)
        location = 0;
    // The context's rate is used when it is positive; otherwise the driver's rate is used.
    const double rate = context.sampleRate && *context.sampleRate > 0.0f ? *context.sampleRate : driver_->getSampleRate();

    // Input buses are capped one below kMaxBuses so the side-chain bus still fits in the arrays.
    int inputBuses = std::max(0, std::min(plugin_->getNumInputBuses(), Zentil::AudioBusInformation::kMaxBuses - 1));
    int outputBuses = std::max(0, std::min(plugin_->getNumOutputBuses(), Zentil::AudioBusInformation::kMaxBuses));
    const bool sideChain = description_.hasSideChain && context.sideChainChannel && *context.sideChainChannel != 0;

    float* in[kMaxChannels + 2] = {};
    float* out[kMaxChannels] = {};
    if (layout == Layout::kStereoToStereo) {
        for (int c = 0; c < 2 * inputBuses; ++c)
            in[c] = context.inputs[c];
        // The side chain is one mono host channel, found at the index the context gives, and it
        // feeds both channels of an extra input bus.
        if (sideChain) {
            in[2 * inputBuses] = in[2 * inputBuses + 1] = context.inputs[*context.sideChainChannel];
            ++inputBuses;
        }
    } else {
        // In mono input layouts each host input feeds the left and right of one bus, so host input
        // b becomes in[2b] and in[2b+1].
        const int hostInputs = inputBuses + (sideChain ? 1 : 0);
        for (int b = 0; b < hostInputs; ++b)
            in[2 * b] = in[2 * b + 1] = context.inputs[b];
        inputBuses = hostInputs;
    }
    if (layout == Layout::kMonoToMono) {
        // In mono-to-mono, each bus's left and right point at the same host output buffer.
        for (int b = 0; b < outputBuses; ++b)
            out[2 * b] = out[2 * b + 1] = context.outputs[b];
    } else {
        for (int c = 0; c < 2 * outputBuses; ++c)
            out[c] = context.outputs[c];
    }

    Zentil::CHostTimeInfo time;
    time.samplePosition = static_cast<double>(location);
    // One beat lasts 60/tempo*rate samples: 120 BPM at 48000 Hz gives 24000, so location 48000 is
    // beat 2.0.
    time.ppqPosition = time.samplePosition / (60.0 / tempo * rate);
    // The bar start is not read from the host and stays 0.
    time.barStartPosition = 0.0;
    time.tempo = static_cast<float>(tempo);
    time.samplesToNextBeat = Zentil::Helpers::getSamplesToNextBeat(tempo, time.ppqPosition, rate);
    time.playing = playing;
    time.timeSigNumerator = numerator;
    time.timeSigDenominator = denominator;
    driver_->process(in, inputBuses, out, outputBuses, frames, time);
}
