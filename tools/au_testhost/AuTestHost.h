#pragma once
// A small Audio Unit host for tests: opens the unit through its component entry and drives it as a
// validating host does, with an input callback, host callbacks for beat, time and transport, and a
// listener that records every event and parameter notification.

#include "platform/au/AUTypes.h"

#include <cstring>
#include <string>
#include <vector>

namespace AuTestHost {

struct Listener : AUHostListener {
    void event(const AudioUnitEvent& e) override { events.push_back(e); }
    void parameterNotified(const AudioUnitParameter& p) override { notified.push_back(p.mParameterID); }
    // Property IDs announced, in order.
    std::vector<AudioUnitPropertyID> propertyChanges() const;
    std::vector<AudioUnitEvent> events;
    std::vector<AudioUnitParameterID> notified;
};

struct HostTime {
    bool beat = false, musical = false, transport = false;
    double tempo = 120.0, beatPosition = 0.0;
    bool playing = true, changed = false, cycling = false;
    double sampleInTimeLine = 0.0;
};

class Unit {
public:
    Unit();
    ~Unit();
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    bool opened() const { return record_.storage != nullptr; }
    AudioUnit instance() { return &record_; }

    OSStatus initialize();
    OSStatus uninitialize();
    OSStatus reset();
    OSStatus propertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, uint32_t& size,
                          bool& writable);
    OSStatus getProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data,
                         uint32_t& size);
    OSStatus setProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                         uint32_t size);
    template <class T>
    OSStatus get(AudioUnitPropertyID id, T& out, AudioUnitScope scope = kAudioUnitScope_Global, AudioUnitElement el = 0)
    {
        uint32_t size = sizeof(T);
        return getProperty(id, scope, el, &out, size);
    }
    template <class T>
    OSStatus set(AudioUnitPropertyID id, const T& value, AudioUnitScope scope = kAudioUnitScope_Global,
                 AudioUnitElement el = 0)
    {
        return setProperty(id, scope, el, &value, sizeof(T));
    }
    OSStatus getParameter(AudioUnitParameterID id, float& value);
    OSStatus setParameter(AudioUnitParameterID id, float value);
    OSStatus midi(uint32_t status, uint32_t data1, uint32_t data2, uint32_t offset);

    // Feeds input from these buffers (null: no input callback); sets the host callbacks.
    void connectInput(const std::vector<float>* left, const std::vector<float>* right);
    void useHostTime(HostTime* time);
    // Renders frames at the current position into left/right (resized); advances the position.
    OSStatus render(uint32_t frames, std::vector<float>& left, std::vector<float>& right);
    // Renders into a list the caller made (to try malformed ones).
    OSStatus renderInto(uint32_t frames, AudioBufferList& list);

    Listener listener;
    double samplePosition = 0.0;

private:
    static OSStatus input(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, uint32_t, uint32_t frames,
                          AudioBufferList* data);
    static OSStatus beatAndTempo(void* user, double* beat, double* tempo);
    static OSStatus musicalTime(void* user, uint32_t*, float* numerator, uint32_t* denominator, double*);
    static OSStatus transportState(void* user, bool* playing, bool* changed, double* sample, bool* cycling, double*,
                                   double*);
    OSStatus call(int16_t what, std::initializer_list<intptr_t> params);

    ComponentInstanceRecord record_;
    const std::vector<float>* inLeft_ = nullptr;
    const std::vector<float>* inRight_ = nullptr;
    size_t inputAt_ = 0;
    HostTime* time_ = nullptr;
};

} // namespace AuTestHost
