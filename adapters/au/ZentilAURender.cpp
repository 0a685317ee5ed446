// Rendering, MIDI input and the host time of the Audio Unit adapter (audio thread).
#include "adapters/au/ZentilAU.h"

#include "framework/AudioBusInformation.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilHelpers.h"
#include "framework/ZentilOS.h"

#include <algorithm>

void ZentilAU::queryHostTime(Zentil::CHostTimeInfo& time, double stampSampleTime)
{
    // Starts from the tempo remembered from the last host answer, so a host that stops reporting
    // one keeps the previous tempo.
    double tempo = rememberedTempo_.load(std::memory_order_relaxed);
    time.samplePosition = stampSampleTime;
    const HostCallbackInfo& host = GetHostCallbackInfo();
    double beat = 0.0, reportedTempo = 0.0;
    // Only a positive tempo from the beat-and-tempo callback is accepted; it also sets the beat
    // and derives the sample position from it: at 120 BPM, beat 4 and 48000 Hz, 60 / 120 * 4 *
    // 48000 = 96000.
    if (host.beatAndTempoProc && host.beatAndTempoProc(host.hostUserData, &beat, &reportedTempo) == noErr &&
        reportedTempo > 0.0) {
        tempo = static_cast<float>(reportedTempo);
        rememberedTempo_.store(tempo, std::memory_order_relaxed);
        time.ppqPosition = beat;
        time.samplePosition = 60.0 / tempo * beat * sampleRate_;
    }
    time.tempo = static_cast<float>(tempo);
    uint32_t toNextBeat = 0, denominator = 0;
    float numerator = 0.0f;
    double downBeat = 0.0;
    if (host.musicalTimeLocationProc &&
        host.musicalTimeLocationProc(host.hostUserData, &toNextBeat, &numerator, &denominator, &downBeat) == noErr) {
        // The distance to the next beat is computed from tempo, beat position and sample rate, not
        // taken from the host's own toNextBeat.
        time.samplesToNextBeat = Zentil::Helpers::getSamplesToNextBeat(tempo, time.ppqPosition, sampleRate_);
        // The host gives the numerator as a float; it is truncated to a whole number.
        time.timeSigNumerator = static_cast<int64_t>(numerator);
        time.timeSigDenominator = denominator;
    }
    // Without a transport callback the host counts as always playing, never cycling, with the
    // transport reported changed on every call.
    if (!host.transportStateProc) {
        time.playing = true;
        time.cycleActive = false;
        time.transportChanged = true;
    } else {
        bool playing = false, changed = false, cycling = false;
        double sample = 0.0, cycleStart = 0.0, cycleEnd = 0.0;
        if (host.transportStateProc(host.hostUserData, &playing, &changed, &sample, &cycling, &cycleStart, &cycleEnd) ==
            noErr) {
            time.playing = playing;
            time.transportChanged = changed;
            time.cycleActive = cycling;
            // A successful transport answer overrides the sample position derived from the beat
            // above.
            time.samplePosition = sample;
        }
    }
}

float ZentilAU::CB_getHostTempo()
{
    // Called from the editor too: a record of its own, so a running render's record is never disturbed.
    Zentil::CHostTimeInfo local;
    // Uses the sample time Render stored last, so the position matches the last block.
    queryHostTime(local, lastSampleTime_.load(std::memory_order_relaxed));
    return local.tempo;
}

OSStatus ZentilAU::HandleMidiEvent(uint8_t status, uint8_t channel, uint8_t data1, uint8_t data2, uint32_t frame)
{
    if (!plugin_)
        return kAudioUnitErr_Uninitialized;
    // At capacity the event is dropped and success reported, so the queue never grows past its
    // capacity.
    if (midiQueue_.size() >= kMidiQueueCapacity)
        return noErr;
    Zentil::ZentilMidiEvent e;
    e.sampleOffset = static_cast<int32_t>(frame);
    // The status byte is combined with the channel bits.
    e.status = static_cast<uint8_t>(status | channel);
    e.data1 = data1;
    e.data2 = data2;
    // Velocity is the second data byte scaled to 0..1: 127 gives 1.0, 64 gives about 0.504.
    e.velocity = static_cast<float>(data2 & 0x7F) / 127.0f;
    midiQueue_.push_back(e);
    return noErr;
}

OSStatus ZentilAU::Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& stamp, uint32_t frames)
{
    // Stored before the checks, so even a refused call records its time stamp.
    lastTime_ = stamp;
    if (!plugin_ || !driver_)
        return kAudioUnitErr_Uninitialized;
    // The base refuses slices above the maximum, and the driver was set up for it: nothing grows here.
    if (int64_t(frames) > driver_->getMaxBlockSize())
        return kAudioUnitErr_TooManyFramesToProcess;
    // Queued MIDI reaches the plug-in before the audio and the queue is emptied, so each event
    // goes to exactly one block.
    if (!midiQueue_.empty()) {
        plugin_->processMidiEventList(midiQueue_);
        midiQueue_.clear();
    }

    int inputBuses = description_.stereoInputs;
    if (inputChannels_ > 0) {
        AUInputElement* in = GetInput(0);
        if (!in)
            return kAudioUnitErr_InvalidElement;
        if (in->PullInput(flags, stamp, 0, frames) != noErr) {
            // A failed pull does not fail the render: the block runs with no input pointers and
            // zero input buses.
            inputBuses = 0;
        } else {
            AudioBufferList& l = in->GetBufferList();
            inputPointers_[0] = l.mNumberBuffers >= 1 ? static_cast<float*>(l.mBuffers[0].mData) : nullptr;
            // A mono input or a single buffer feeds the same pointer to both left and right.
            inputPointers_[1] = inputFormatChannels_ >= 2 && l.mNumberBuffers >= 2 ? static_cast<float*>(l.mBuffers[1].mData)
                                                                                    : inputPointers_[0];
        }
        // The side chain is pulled only when the main input was; its channels fill pointer slots 2
        // and 3.
        if (sideChain_ && inputBuses > 0) {
            AUInputElement* side = GetInput(1);
            if (side && side->PullInput(flags, stamp, 1, frames) == noErr) {
                AudioBufferList& l = side->GetBufferList();
                inputPointers_[2] = l.mNumberBuffers >= 1 ? static_cast<float*>(l.mBuffers[0].mData) : nullptr;
                inputPointers_[3] = inputFormatChannels_ >= 2 && l.mNumberBuffers >= 2
                                        ? static_cast<float*>(l.mBuffers[1].mData)
                                        : inputPointers_[2];
            }
        }
    }
    // At least 1, so the modulo below never divides by zero; plug-in buses beyond the host's
    // output elements wrap onto them, e.g. with 3 buses and 2 elements bus 2 writes element 0.
    const uint32_t elements = std::max<uint32_t>(1, OutputCount());
    for (int i = 0; i < outputBuses_; ++i) {
        AUOutputElement* out = GetOutput(uint32_t(i) % elements);
        if (!out)
            return kAudioUnitErr_InvalidElement;
        AudioBufferList& l = out->PrepareBuffer(frames);
        if (l.mNumberBuffers < 1)
            return kAudioUnitErr_FormatNotSupported;
        outputPointers_[size_t(2 * i)] = static_cast<float*>(l.mBuffers[0].mData);
        // The right channel gets its own buffer only when the list has two; otherwise it repeats
        // the left pointer.
        outputPointers_[size_t(2 * i + 1)] = (outputFormatChannels_ >= 2 || l.mNumberBuffers >= 2) && l.mNumberBuffers >= 2
                                                 ? static_cast<float*>(l.mBuffers[1].mData)
                                                 : outputPointers_[size_t(2 * i)];
    }

    // The record is filled into the member and a copy goes to the driver.
    queryHostTime(hostTime_, stamp.mSampleTime);
    Zentil::CHostTimeInfo time = hostTime_;
    // Read back by CB_getHostTempo, which may run on the editor's thread.
    lastSampleTime_.store(stamp.mSampleTime, std::memory_order_relaxed);
    driver_->process(inputBuses > 0 ? inputPointers_.data() : nullptr, inputBuses, outputPointers_.data(), outputBuses_,
                     int(frames), time);
    // Output was processed, so the silence flag is cleared for the host.
    flags &= ~AudioUnitRenderActionFlags(kAudioUnitRenderAction_OutputIsSilence);
    return noErr;
}
