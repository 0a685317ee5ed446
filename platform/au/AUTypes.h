/*
 * Declares the scalar aliases, status codes, scope, property and format numbers, and records that
 * cross the component boundary. A ComponentInstanceRecord pairs the unit's storage with the host's
 * listener. ComponentParameters carries a selector and its arguments as intptr_t slots for the
 * entry to unpack. Static assertions pin the sizes of three records that are passed by pointer.
 */
#pragma once
// Records and numbers of the Audio Unit stand-in. Layouts follow the format's public records; the component
// call convention (ComponentParameters with its parameters in natural order) is this stand-in's own, since
// no component manager exists here.

#include "platform/au/CoreFoundationLite.h"

#include <cstdint>

using OSStatus = int32_t;
using AudioUnitPropertyID = uint32_t;
using AudioUnitScope = uint32_t;
using AudioUnitElement = uint32_t;
using AudioUnitParameterID = uint32_t;
using AudioUnitParameterValue = float;
using AudioUnitRenderActionFlags = uint32_t;
using CFPropertyListRef = CFTypeRef;

// AudioUnit and ComponentInstance are the same pointer. A unit's instance therefore reaches the
// listener that notifications are sent to.
struct ComponentInstanceRecord;
using ComponentInstance = ComponentInstanceRecord*;
using AudioUnit = ComponentInstance;

// noErr is the only success code here; every failure code below is negative.
constexpr OSStatus noErr = 0;
constexpr OSStatus kMemFullErr = -108;
constexpr OSStatus kAudioUnitErr_InvalidProperty = -10879;
constexpr OSStatus kAudioUnitErr_InvalidParameter = -10878;
constexpr OSStatus kAudioUnitErr_InvalidElement = -10877;
constexpr OSStatus kAudioUnitErr_NoConnection = -10876;
constexpr OSStatus kAudioUnitErr_TooManyFramesToProcess = -10874;
constexpr OSStatus kAudioUnitErr_FormatNotSupported = -10868;
constexpr OSStatus kAudioUnitErr_Uninitialized = -10867;
constexpr OSStatus kAudioUnitErr_InvalidScope = -10866;
constexpr OSStatus kAudioUnitErr_PropertyNotWritable = -10865;
constexpr OSStatus kAudioUnitErr_InvalidPropertyValue = -10851;

// Only the global scope has exactly one element, number 0.
enum : AudioUnitScope { kAudioUnitScope_Global = 0, kAudioUnitScope_Input = 1, kAudioUnitScope_Output = 2 };

// AUBase handles class info, parameter list and info, stream format, element count, latency, tail
// time, supported channels, maximum frames, render callback and host callbacks. Every other ID
// goes to the plug-in's property hooks.
enum : AudioUnitPropertyID {
    kAudioUnitProperty_ClassInfo = 0,
    kAudioUnitProperty_ParameterList = 3,
    kAudioUnitProperty_ParameterInfo = 4,
    kAudioUnitProperty_StreamFormat = 8,
    kAudioUnitProperty_ElementCount = 11,
    kAudioUnitProperty_Latency = 12,
    kAudioUnitProperty_SupportedNumChannels = 13,
    kAudioUnitProperty_MaximumFramesPerSlice = 14,
    kAudioUnitProperty_ParameterValueStrings = 16,
    kAudioUnitProperty_GetUIComponentList = 18,
    kAudioUnitProperty_TailTime = 20,
    kAudioUnitProperty_BypassEffect = 21,
    kAudioUnitProperty_SetRenderCallback = 23,
    kAudioUnitProperty_FactoryPresets = 24,
    kAudioUnitProperty_RenderQuality = 26,
    kAudioUnitProperty_HostCallbacks = 27,
    kAudioUnitProperty_CurrentPreset = 28,
    kAudioUnitProperty_CocoaUI = 31,
    kAudioUnitProperty_ParameterStringFromValue = 33,
    kAudioUnitProperty_PresentPreset = 36,
    kAudioUnitProperty_OfflineRender = 37,
    kAudioUnitProperty_ParameterValueFromString = 38,
    kAudioUnitProperty_DependentParameters = 45,
    kAudioUnitProperty_AUHostIdentifier = 46,
    kMusicDeviceProperty_InstrumentCount = 1000,
};

enum : uint32_t { kAudioUnitRenderAction_OutputIsSilence = 0x10 };
// Format flags are combined bitwise. The base's format check needs float and non-interleaved;
// packed is optional.
enum : uint32_t {
    kAudioFormatLinearPCM = 0x6C70636D, // 'lpcm'
    kAudioFormatFlagIsFloat = 1,
    kAudioFormatFlagIsPacked = 8,
    kAudioFormatFlagIsNonInterleaved = 0x20,
};

enum AudioUnitParameterUnit : uint32_t {
    kAudioUnitParameterUnit_Generic = 0,
    kAudioUnitParameterUnit_Indexed = 1,
    kAudioUnitParameterUnit_Boolean = 2,
    kAudioUnitParameterUnit_Percent = 3,
    kAudioUnitParameterUnit_Hertz = 8,
    kAudioUnitParameterUnit_MIDINoteNumber = 11,
    kAudioUnitParameterUnit_Decibels = 13,
    kAudioUnitParameterUnit_Pan = 18,
    kAudioUnitParameterUnit_Milliseconds = 24,
    kAudioUnitParameterUnit_Ratio = 25,
};

enum AudioUnitEventType : uint32_t {
    kAudioUnitEvent_ParameterValueChange = 0,
    kAudioUnitEvent_BeginParameterChangeGesture = 1,
    kAudioUnitEvent_EndParameterChangeGesture = 2,
    kAudioUnitEvent_PropertyChange = 3,
};

// With the non-interleaved flag, each channel occupies its own buffer, so bytes per frame describe
// a single channel.
struct AudioStreamBasicDescription {
    double mSampleRate;
    uint32_t mFormatID;
    uint32_t mFormatFlags;
    uint32_t mBytesPerPacket;
    uint32_t mFramesPerPacket;
    uint32_t mBytesPerFrame;
    uint32_t mChannelsPerFrame;
    uint32_t mBitsPerChannel;
    uint32_t mReserved;
};

struct SMPTETime {
    int16_t mSubframes, mSubframeDivisor;
    uint32_t mCounter, mType, mFlags;
    int16_t mHours, mMinutes, mSeconds, mFrames;
};

struct AudioTimeStamp {
    double mSampleTime;
    uint64_t mHostTime;
    double mRateScalar;
    uint64_t mWordClockTime;
    SMPTETime mSMPTETime;
    uint32_t mFlags;
    uint32_t mReserved;
};
static_assert(sizeof(AudioTimeStamp) == 64, "time stamp is 64 bytes");

// Buffers prepared by AUIOElement always carry one channel and point into the element's own float
// memory.
struct AudioBuffer {
    uint32_t mNumberChannels;
    uint32_t mDataByteSize;
    void* mData;
};

// The one-element array starts a variable-length run. Real lists are built in byte storage large
// enough for one record per channel.
struct AudioBufferList {
    uint32_t mNumberBuffers;
    AudioBuffer mBuffers[1];
};

using AURenderCallback = OSStatus (*)(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* time,
                                      uint32_t bus, uint32_t frames, AudioBufferList* data);
// A null inputProc means the input has no connection.
struct AURenderCallbackStruct {
    AURenderCallback inputProc;
    void* inputProcRefCon;
};

struct AUChannelInfo {
    int16_t inChannels;
    int16_t outChannels;
};

// DispatchGetProperty zeroes the whole record before the hook fills it, so the name buffer and
// references start empty.
struct AudioUnitParameterInfo {
    char name[52];
    CFStringRef unitName;
    uint32_t clumpID;
    CFStringRef cfNameString;
    AudioUnitParameterUnit unit;
    float minValue;
    float maxValue;
    float defaultValue;
    uint32_t flags;
};

struct AudioUnitParameterStringFromValue {
    AudioUnitParameterID inParamID;
    const float* inValue;
    CFStringRef outString;
};
static_assert(sizeof(AudioUnitParameterStringFromValue) == 24, "string-from-value record");

struct AUHostVersionIdentifier {
    CFStringRef hostName;
    uint32_t hostVersion;
};
static_assert(sizeof(AUHostVersionIdentifier) == 16, "host identifier record");

using HostCallback_GetBeatAndTempo = OSStatus (*)(void* userData, double* beat, double* tempo);
using HostCallback_GetMusicalTimeLocation = OSStatus (*)(void* userData, uint32_t* deltaSampleOffsetToNextBeat,
                                                         float* timeSigNumerator, uint32_t* timeSigDenominator,
                                                         double* currentMeasureDownBeat);
using HostCallback_GetTransportState = OSStatus (*)(void* userData, bool* isPlaying, bool* transportStateChanged,
                                                    double* currentSampleInTimeLine, bool* isCycling,
                                                    double* cycleStartBeat, double* cycleEndBeat);
// When set, at most sizeof(HostCallbackInfo) bytes are copied; fields the host leaves out stay
// null.
struct HostCallbackInfo {
    void* hostUserData;
    HostCallback_GetBeatAndTempo beatAndTempoProc;
    HostCallback_GetMusicalTimeLocation musicalTimeLocationProc;
    HostCallback_GetTransportState transportStateProc;
};

struct AudioUnitParameter {
    AudioUnit mAudioUnit;
    AudioUnitParameterID mParameterID;
    AudioUnitScope mScope;
    AudioUnitElement mElement;
};
struct AudioUnitProperty {
    AudioUnit mAudioUnit;
    AudioUnitPropertyID mPropertyID;
    AudioUnitScope mScope;
    AudioUnitElement mElement;
};
// mEventType selects the union member: property changes use mProperty, and every other type uses
// mParameter.
struct AudioUnitEvent {
    AudioUnitEventType mEventType;
    union {
        AudioUnitParameter mParameter;
        AudioUnitProperty mProperty;
    } mArgument;
};

// What the host side of a component instance hears: events, parameter notifications and property
// changes. Main or audio thread, as the caller.
class AUHostListener {
public:
    virtual ~AUHostListener() = default;
    virtual void event(const AudioUnitEvent& event) = 0;
    virtual void parameterNotified(const AudioUnitParameter& parameter) = 0;
};

// A component instance: the storage the entry sets and the host's listener.
struct ComponentInstanceRecord {
    // Null before the unit is attached and after close. AudioUnitGetProperty refuses the instance
    // in both cases.
    void* storage = nullptr;
    // May be null; notifications are then dropped without error.
    AUHostListener* listener = nullptr;
};

// Selectors of the stand-in's component entry (own numbering except open and close).
enum : int16_t {
    // ComponentEntryDispatch has no case for open, so sending it there returns the unimplemented
    // status.
    kComponentOpenSelect = -1,
    kComponentCloseSelect = -2,
    kAudioUnitInitializeSelect = 1,
    kAudioUnitUninitializeSelect = 2,
    kAudioUnitGetPropertyInfoSelect = 3,
    kAudioUnitGetPropertySelect = 4,
    kAudioUnitSetPropertySelect = 5,
    kAudioUnitGetParameterSelect = 6,
    kAudioUnitSetParameterSelect = 7,
    kAudioUnitResetSelect = 9,
    kAudioUnitRenderSelect = 14,
    kMusicDeviceMIDIEventSelect = 0x101,
};

// The entry's call record: what, then the call's parameters in natural order.
struct ComponentParameters {
    uint8_t flags;
    uint8_t paramSize;
    int16_t what;
    // Pointers and integers are stored directly, while float arguments are stored as their bit
    // pattern in the low 32 bits.
    intptr_t params[8];
};

// AudioToolbox's notifications, delivered to the instance's host listener.
OSStatus AUEventListenerNotify(void* listener, void* object, const AudioUnitEvent* event);
OSStatus AUParameterListenerNotify(void* listener, void* object, const AudioUnitParameter* parameter);
OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              void* data, uint32_t* size);
