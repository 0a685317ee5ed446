#pragma once
// The Audio Unit base of the stand-in: elements with stream formats and buffers, property and parameter
// dispatch, render plumbing (input pulls through the host's render callback, output buffers handed back to
// the host) and the component entry. A plug-in derives from MusicDeviceBase and overrides the hooks.
//
// Threads: properties, initialisation and state on the host's main thread; DoRender and MIDI events on the
// audio thread, where nothing allocates (buffers are sized for the maximum frames per slice on the main
// thread).

#include "platform/au/AUTypes.h"

#include <map>
#include <memory>
#include <vector>

// One row of a table of properties whose info never varies: the size, whether the host may write it, and
// whether only the global scope has it.
struct AUPropertyShape {
    AudioUnitPropertyID id;
    uint32_t size;
    bool writable;
    bool globalOnly;
};

// The info answer of such a table: true, with size and writable set, for a listed property asked in a scope
// that has it; false, nothing written, otherwise.
bool findPropertyShape(const AUPropertyShape* table, size_t count, AudioUnitPropertyID id, AudioUnitScope scope,
                       uint32_t& size, bool& writable);
template <size_t N>
bool findPropertyShape(const AUPropertyShape (&table)[N], AudioUnitPropertyID id, AudioUnitScope scope,
                       uint32_t& size, bool& writable)
{
    return findPropertyShape(table, N, id, scope, size, writable);
}

class AUElement {
public:
    AUElement();
    virtual ~AUElement() = default;
    const AudioStreamBasicDescription& GetStreamFormat() const { return format_; }
    virtual OSStatus SetStreamFormat(const AudioStreamBasicDescription& format);
    uint32_t NumberChannels() const { return format_.mChannelsPerFrame; }
    // Host-set values of parameters the plug-in leaves to the base.
    std::map<AudioUnitParameterID, float> parameters;

private:
    AudioStreamBasicDescription format_;
};

class AUIOElement : public AUElement {
public:
    OSStatus SetStreamFormat(const AudioStreamBasicDescription& format) override;
    // Main thread: room for this many frames in every channel.
    void AllocateBuffer(uint32_t maxFrames);
    // Audio thread: points the list at the element's own memory for frames (at most the allocated count).
    AudioBufferList& PrepareBuffer(uint32_t frames);
    AudioBufferList& GetBufferList() { return *list(); }
    uint32_t AllocatedFrames() const { return allocated_; }

private:
    AudioBufferList* list() { return reinterpret_cast<AudioBufferList*>(listBytes_.data()); }
    std::vector<float> memory_;
    std::vector<unsigned char> listBytes_;
    uint32_t allocated_ = 0;
};

class AUInputElement : public AUIOElement {
public:
    void SetRenderCallback(const AURenderCallbackStruct& callback) { callback_ = callback; }
    bool HasConnection() const { return callback_.inputProc != nullptr; }
    // Fills the element's buffers from the host: no connection gives kAudioUnitErr_NoConnection.
    OSStatus PullInput(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, AudioUnitElement element,
                       uint32_t frames);

private:
    AURenderCallbackStruct callback_{nullptr, nullptr};
};

class AUOutputElement : public AUIOElement {};

class AUBase {
public:
    AUBase(ComponentInstance instance, uint32_t inputs, uint32_t outputs, uint32_t groups);
    virtual ~AUBase();
    AUBase(const AUBase&) = delete;
    AUBase& operator=(const AUBase&) = delete;

    void CreateElements();
    void PostConstructor() {}
    ComponentInstance GetComponentInstance() const { return instance_; }

    AUInputElement* GetInput(uint32_t i) { return i < inputs_.size() ? inputs_[i].get() : nullptr; }
    AUOutputElement* GetOutput(uint32_t i) { return i < outputs_.size() ? outputs_[i].get() : nullptr; }
    AUElement* GetElement(AudioUnitScope scope, AudioUnitElement element);
    uint32_t InputCount() const { return static_cast<uint32_t>(inputs_.size()); }
    uint32_t OutputCount() const { return static_cast<uint32_t>(outputs_.size()); }
    void SetBusCount(AudioUnitScope scope, uint32_t count);
    uint32_t GetMaxFramesPerSlice() const { return maxFrames_; }
    bool IsInitialized() const { return initialized_; }
    const HostCallbackInfo& GetHostCallbackInfo() const { return hostCallbacks_; }
    void PropertyChanged(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element);

    // Host-facing calls.
    OSStatus DoInitialize();
    void DoCleanup();
    OSStatus DispatchGetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     uint32_t& size, bool& writable);
    OSStatus DispatchGetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data);
    OSStatus DispatchSetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 const void* data, uint32_t size);
    // Renders into the host's list: buffers with null data get the unit's own memory.
    OSStatus DoRender(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, uint32_t bus, uint32_t frames,
                      AudioBufferList& io);

    // Hooks.
    virtual uint32_t Version() { return 0; }
    virtual OSStatus Initialize() { return noErr; }
    virtual void Cleanup() {}
    virtual OSStatus Reset(AudioUnitScope, AudioUnitElement) { return noErr; }
    virtual OSStatus GetPropertyInfo(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, uint32_t&, bool&)
    {
        return kAudioUnitErr_InvalidProperty;
    }
    virtual OSStatus GetProperty(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, void*)
    {
        return kAudioUnitErr_InvalidProperty;
    }
    virtual OSStatus SetProperty(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, const void*, uint32_t)
    {
        return kAudioUnitErr_InvalidProperty;
    }
    virtual OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  AudioUnitParameterValue& value);
    virtual OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  AudioUnitParameterValue value, uint32_t bufferOffset);
    virtual OSStatus Render(AudioUnitRenderActionFlags&, const AudioTimeStamp&, uint32_t) { return noErr; }
    virtual bool BusCountWritable(AudioUnitScope) { return false; }
    virtual OSStatus GetParameterList(AudioUnitScope, AudioUnitParameterID*, uint32_t& count)
    {
        count = 0;
        return noErr;
    }
    virtual OSStatus GetParameterInfo(AudioUnitScope, AudioUnitParameterID, AudioUnitParameterInfo&)
    {
        return kAudioUnitErr_InvalidParameter;
    }
    virtual OSStatus SaveState(CFPropertyListRef*) { return kAudioUnitErr_InvalidProperty; }
    virtual OSStatus RestoreState(CFPropertyListRef) { return kAudioUnitErr_InvalidProperty; }
    virtual double GetLatency() { return 0.0; }
    virtual double GetTailTime() { return 0.0; }
    virtual bool SupportsTail() { return false; }
    virtual bool StreamFormatWritable(AudioUnitScope, AudioUnitElement) { return true; }
    virtual uint32_t SupportedNumChannels(const AUChannelInfo** table)
    {
        if (table)
            *table = nullptr;
        return 0;
    }
    virtual OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                        const AudioStreamBasicDescription& old, const AudioStreamBasicDescription& format);
    virtual void SetMaxFramesPerSlice(uint32_t frames);

private:
    ComponentInstance instance_;
    uint32_t inputCount_, outputCount_;
    std::vector<std::unique_ptr<AUInputElement>> inputs_;
    std::vector<std::unique_ptr<AUOutputElement>> outputs_;
    AUElement global_;
    uint32_t maxFrames_ = 1156;
    bool initialized_ = false;
    HostCallbackInfo hostCallbacks_{nullptr, nullptr, nullptr, nullptr};
};

class MusicDeviceBase : public AUBase {
public:
    MusicDeviceBase(ComponentInstance instance, uint32_t inputs, uint32_t outputs, uint32_t groups)
        : AUBase(instance, inputs, outputs, groups)
    {
    }
    virtual OSStatus StartNote() { return -1; }
    virtual OSStatus StopNote() { return -1; }
    virtual bool SupportsRampAndTail() { return false; }
    virtual OSStatus HandleMidiEvent(uint8_t, uint8_t, uint8_t, uint8_t, uint32_t) { return noErr; }
    // Splits the status byte into kind and channel.
    OSStatus MIDIEvent(uint32_t status, uint32_t data1, uint32_t data2, uint32_t offset)
    {
        return HandleMidiEvent(uint8_t(status & 0xF0), uint8_t(status & 0x0F), uint8_t(data1), uint8_t(data2), offset);
    }
    // Every selector but open: property, parameter, render, MIDI and close calls.
    static OSStatus ComponentEntryDispatch(ComponentParameters* params, MusicDeviceBase* unit);
};
