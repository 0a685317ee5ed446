#pragma once
// The host-side interfaces of the AAX stand-in: descriptions the plug-in fills at registration, and what an
// instance may ask of its host. The project's test host implements them.
//
// Threads: descriptions, controller and view containers on the host's main thread; MIDI and transport nodes
// from the process procedures on the audio thread.

#include "platform/aax/AAXTypes.h"

namespace AAX {

class IEffectParameters;
class IEffectGUI;
class IComponentDescriptor;
class IPropertyMap;

// A native process procedure: called with the instances' algorithm contexts, [begin, end).
using CProcessProc = void (*)(void* const inInstancesBegin[], const void* inInstancesEnd);
using CreateEffectParametersProc = IEffectParameters* (*)();
using CreateEffectGUIProc = IEffectGUI* (*)();

class IPropertyMap {
public:
    virtual ~IPropertyMap() = default;
    virtual Result AddProperty(uint32_t property, int64_t value) = 0;
};

class IComponentDescriptor {
public:
    virtual ~IComponentDescriptor() = default;
    virtual Result Clear() = 0;
    virtual Result AddAudioIn(CFieldIndex field) = 0;
    virtual Result AddAudioOut(CFieldIndex field) = 0;
    virtual Result AddAuxOutputStem(CFieldIndex field, uint32_t stemFormat, const char* name) = 0;
    virtual Result AddSideChainIn(CFieldIndex field) = 0;
    virtual Result AddPrivateData(CFieldIndex field, int32_t size, uint32_t options) = 0;
    virtual Result AddMIDINode(CFieldIndex field, uint32_t nodeType, const char* name, uint32_t channelMask) = 0;
    virtual Result AddAudioBufferLength(CFieldIndex field) = 0;
    virtual Result AddSampleRate(CFieldIndex field) = 0;
    virtual Result AddDataInPort(CFieldIndex field, int32_t packetSize, uint32_t portType) = 0;
    // Owned by the descriptor.
    virtual IPropertyMap* NewPropertyMap() = 0;
    virtual Result AddProcessProc_Native(CProcessProc proc, IPropertyMap* properties) = 0;
};

class IEffectDescriptor {
public:
    virtual ~IEffectDescriptor() = default;
    // Owned by the descriptor.
    virtual IComponentDescriptor* NewComponentDescriptor() = 0;
    virtual Result AddComponent(IComponentDescriptor* component) = 0;
    virtual Result AddName(const char* name) = 0;
    virtual Result AddCategory(uint32_t category) = 0;
    virtual Result AddProcPtr(void* proc, uint32_t procID) = 0;
};

class ICollection {
public:
    virtual ~ICollection() = default;
    // Owned by the collection.
    virtual IEffectDescriptor* NewDescriptor() = 0;
    virtual Result AddEffect(const char* effectID, IEffectDescriptor* effect) = 0;
    virtual Result SetManufacturerName(const char* name) = 0;
    virtual Result AddPackageName(const char* name) = 0;
    virtual Result SetPackageVersion(uint32_t version) = 0;
};

class ITransport {
public:
    virtual ~ITransport() = default;
    virtual Result GetCurrentTempo(double* bpm) const = 0;
    virtual Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
    virtual Result IsTransportPlaying(bool* playing) const = 0;
    virtual Result GetCurrentNativeSampleLocation(int64_t* location) const = 0;
};

class IMIDINode {
public:
    virtual ~IMIDINode() = default;
    virtual CMidiStream* GetNodeBuffer() = 0;
    virtual ITransport* GetTransport() = 0;
};

class IController {
public:
    virtual ~IController() = default;
    virtual Result GetSampleRate(float* rate) const = 0;
    virtual Result SetSignalLatency(int32_t samples) = 0;
    virtual Result GetHostName(char* name, int32_t capacity) const = 0;
    virtual ITransport* GetTransport() = 0;
    // Edit gestures and values the plug-in reports for its published parameters.
    virtual Result TouchParameter(const char* id) = 0;
    virtual Result ReleaseParameter(const char* id) = 0;
    virtual void ParameterChanged(const char* id, double normalized) = 0;
};

class IViewContainer {
public:
    virtual ~IViewContainer() = default;
    virtual int32_t GetType() const = 0;
    // The native parent: a platform frame's parent handle (an X11 window, or the headless parent in tests).
    virtual void* GetPtr() = 0;
    virtual Result SetViewSize(const Point& size) = 0;
};

// The host-facing side of an effect-parameters object.
class IEffectParameters {
public:
    virtual ~IEffectParameters() = default;
    virtual Result Initialize(IController* controller) = 0;
    virtual Result Uninitialize() = 0;
    virtual Result GetNumberOfParameters(int32_t* count) const = 0;
    virtual Result GetParameterIDFromIndex(int32_t index, char* id, int32_t capacity) const = 0;
    virtual Result GetParameterNormalizedValue(const char* id, double* value) const = 0;
    virtual Result SetParameterNormalizedValue(const char* id, double value) = 0;
    virtual Result UpdateParameterNormalizedValue(const char* id, double value, int32_t source) = 0;
    virtual Result GetMasterBypassParameter(char* id, int32_t capacity) const = 0;
    virtual Result ResetFieldData(CFieldIndex field, void* data, uint32_t size) const = 0;
    virtual Result GetNumberOfChunks(int32_t* count) const = 0;
    virtual Result GetChunkIDFromIndex(int32_t index, CTypeID* id) const = 0;
    virtual Result GetChunkSize(CTypeID id, uint32_t* size) const = 0;
    virtual Result GetChunk(CTypeID id, SPlugInChunk* chunk) const = 0;
    virtual Result SetChunk(CTypeID id, const SPlugInChunk* chunk) = 0;
    virtual Result CompareActiveChunk(const SPlugInChunk* chunk, bool* isEqual) const = 0;
    virtual Result GetNumberOfChanges(int32_t* changes) const = 0;
};

// The host-facing side of a GUI object.
class IEffectGUI {
public:
    virtual ~IEffectGUI() = default;
    virtual Result Initialize(IEffectParameters* parameters) = 0;
    virtual Result SetViewContainer(IViewContainer* container) = 0;
    virtual Result GetViewSize(Point* size) const = 0;
    virtual Result Draw(const Point& topLeft, const Point& bottomRight) = 0;
    virtual Result TimerWakeup() = 0;
};

} // namespace AAX
