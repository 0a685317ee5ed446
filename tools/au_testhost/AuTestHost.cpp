/*
 * Opens the unit and drives it through a single entry point. The constructor passes the open
 * selector with the record itself; every later call goes through call(), which packs its arguments
 * as intptr_t words and passes record_.storage, so the open must have set that field first.
 * connectInput and useHostTime register static callbacks whose refcon is this Unit; the callbacks
 * read the vectors and HostTime given to those methods, so those objects must outlive any render.
 * render and renderInto move samplePosition forward only when the unit succeeds.
 */
#include "tools/au_testhost/AuTestHost.h"

#include "adapters/au/ZentilAU.h"

#include <algorithm>

namespace AuTestHost {

std::vector<AudioUnitPropertyID> Listener::propertyChanges() const
{
    std::vector<AudioUnitPropertyID> ids;
    // Keeps only property-change events, in the order they were recorded, and drops every other
    // event type.
    for (const AudioUnitEvent& e : events)
        if (e.mEventType == kAudioUnitEvent_PropertyChange)
            ids.push_back(e.mArgument.mProperty.mPropertyID);
    return ids;
}

Unit::Unit()
{
    // Set before the open call, so notifications raised while the unit opens already reach the
    // listener.
    record_.listener = &listener;
    ComponentParameters p{};
    p.what = kComponentOpenSelect;
    QUENTA_VORLANE_AU_ENTRY(&p, &record_);
}

Unit::~Unit()
{
    // Only a unit whose storage was set is closed.
    if (record_.storage)
        call(kComponentCloseSelect, {});
}

OSStatus Unit::call(int16_t what, std::initializer_list<intptr_t> params)
{
    ComponentParameters p{};
    p.what = what;
    // The size is in bytes: for example, five words on a 64-bit build give 40.
    p.paramSize = static_cast<uint8_t>(params.size() * sizeof(intptr_t));
    std::copy(params.begin(), params.end(), p.params);
    return QUENTA_VORLANE_AU_ENTRY(&p, record_.storage);
}

OSStatus Unit::initialize() { return call(kAudioUnitInitializeSelect, {}); }
OSStatus Unit::uninitialize() { return call(kAudioUnitUninitializeSelect, {}); }
// Reset is sent for the global scope, element 0.
OSStatus Unit::reset() { return call(kAudioUnitResetSelect, {kAudioUnitScope_Global, 0}); }

OSStatus Unit::propertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, uint32_t& size,
                            bool& writable)
{
    return call(kAudioUnitGetPropertyInfoSelect, {intptr_t(id), intptr_t(scope), intptr_t(element),
                                                  reinterpret_cast<intptr_t>(&size), reinterpret_cast<intptr_t>(&writable)});
}

OSStatus Unit::getProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data,
                           uint32_t& size)
{
    return call(kAudioUnitGetPropertySelect, {intptr_t(id), intptr_t(scope), intptr_t(element),
                                              reinterpret_cast<intptr_t>(data), reinterpret_cast<intptr_t>(&size)});
}

OSStatus Unit::setProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                           uint32_t size)
{
    return call(kAudioUnitSetPropertySelect,
                {intptr_t(id), intptr_t(scope), intptr_t(element), reinterpret_cast<intptr_t>(data), intptr_t(size)});
}

OSStatus Unit::getParameter(AudioUnitParameterID id, float& value)
{
    return call(kAudioUnitGetParameterSelect,
                {intptr_t(id), kAudioUnitScope_Global, 0, reinterpret_cast<intptr_t>(&value)});
}

OSStatus Unit::setParameter(AudioUnitParameterID id, float value)
{
    uint32_t bits;
    // The float travels bit for bit inside an integer word, because every argument is passed as
    // intptr_t.
    std::memcpy(&bits, &value, sizeof bits);
    return call(kAudioUnitSetParameterSelect, {intptr_t(id), kAudioUnitScope_Global, 0, intptr_t(bits), 0});
}

OSStatus Unit::midi(uint32_t status, uint32_t data1, uint32_t data2, uint32_t offset)
{
    return call(kMusicDeviceMIDIEventSelect, {intptr_t(status), intptr_t(data1), intptr_t(data2), intptr_t(offset)});
}

void Unit::connectInput(const std::vector<float>* left, const std::vector<float>* right)
{
    inLeft_ = left;
    inRight_ = right;
    inputAt_ = 0;
    // A null left buffer registers a null procedure, which removes input. The read position
    // restarts at 0 for each new pair of buffers.
    AURenderCallbackStruct callback{left ? &Unit::input : nullptr, this};
    setProperty(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &callback, sizeof callback);
}

void Unit::useHostTime(HostTime* time)
{
    time_ = time;
    // Each host callback is offered only if its HostTime flag is set. A null time offers none,
    // which also keeps the callbacks from reading a null time_.
    HostCallbackInfo info{this, time && time->beat ? &Unit::beatAndTempo : nullptr,
                          time && time->musical ? &Unit::musicalTime : nullptr,
                          time && time->transport ? &Unit::transportState : nullptr};
    setProperty(kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &info, sizeof info);
}

OSStatus Unit::input(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, uint32_t, uint32_t frames,
                     AudioBufferList* data)
{
    auto* self = static_cast<Unit*>(refCon);
    const std::vector<float>* sources[2] = {self->inLeft_, self->inRight_};
    // Fills at most two buffers. Frames past the end of a source vector read as 0, so a short
    // input is followed by silence.
    for (uint32_t c = 0; c < data->mNumberBuffers && c < 2; ++c) {
        auto* out = static_cast<float*>(data->mBuffers[c].mData);
        for (uint32_t i = 0; i < frames; ++i) {
            const size_t at = self->inputAt_ + i;
            out[i] = at < sources[c]->size() ? (*sources[c])[at] : 0.0f;
        }
    }
    // Advances once per pull, so the next render continues where this one stopped.
    self->inputAt_ += frames;
    return noErr;
}

OSStatus Unit::beatAndTempo(void* user, double* beat, double* tempo)
{
    // Registered only when time_ is non-null, so no check is needed here.
    auto* t = static_cast<Unit*>(user)->time_;
    *beat = t->beatPosition;
    *tempo = t->tempo;
    return noErr;
}

// Always reports 3/4, whatever HostTime holds. The other outputs are left untouched.
OSStatus Unit::musicalTime(void*, uint32_t*, float* numerator, uint32_t* denominator, double*)
{
    *numerator = 3.0f;
    *denominator = 4;
    return noErr;
}

OSStatus Unit::transportState(void* user, bool* playing, bool* changed, double* sample, bool* cycling, double*, double*)
{
    auto* t = static_cast<Unit*>(user)->time_;
    *playing = t->playing;
    *changed = t->changed;
    *sample = t->sampleInTimeLine;
    *cycling = t->cycling;
    return noErr;
}

OSStatus Unit::render(uint32_t frames, std::vector<float>& left, std::vector<float>& right)
{
    left.assign(frames, 0.0f);
    right.assign(frames, 0.0f);
    // Leaves room for one more AudioBuffer after the list struct, so that mBuffers[1] can be
    // written.
    unsigned char bytes[sizeof(AudioBufferList) + sizeof(AudioBuffer)] = {};
    auto& list = *reinterpret_cast<AudioBufferList*>(bytes);
    list.mNumberBuffers = 2;
    // One channel per buffer. The byte size is frames × 4 for float samples, so 512 frames give
    // 2048 bytes.
    list.mBuffers[0] = AudioBuffer{1, frames * 4, left.data()};
    list.mBuffers[1] = AudioBuffer{1, frames * 4, right.data()};
    return renderInto(frames, list);
}

OSStatus Unit::renderInto(uint32_t frames, AudioBufferList& list)
{
    AudioUnitRenderActionFlags flags = kAudioUnitRenderAction_OutputIsSilence;
    AudioTimeStamp stamp{};
    stamp.mSampleTime = samplePosition;
    const OSStatus status = call(kAudioUnitRenderSelect, {reinterpret_cast<intptr_t>(&flags), reinterpret_cast<intptr_t>(&stamp),
                                                          0, intptr_t(frames), reinterpret_cast<intptr_t>(&list)});
    // On failure the position stays where it was, so the next render asks for the same sample
    // time.
    if (status == noErr)
        samplePosition += frames;
    return status;
}

} // namespace AuTestHost
