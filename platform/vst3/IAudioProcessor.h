/*
 * Declares what a host hands to the processor. setupProcessing passes a ProcessSetup. Each process
 * call passes a ProcessData that links the audio buses, the per-parameter change queues, the event
 * lists and the transport context. Each bus is one AudioBusBuffers holding per-channel sample
 * pointers. The host reads these records in its own layout, so each carries a size or offset
 * check.
 */
#pragma once
// Audio processing: set-up, the per-block record with its parameter changes, events and transport.
// process runs on the host's audio thread; the rest on the main thread while not processing.

#include "platform/vst3/FUnknown.h"

#include <cstddef>

namespace Steinberg {
namespace Vst {

struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};
// Three int32 take 12 bytes, and sampleRate, an 8-byte value, is aligned to 16, giving 24 in all.
static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16, "ProcessSetup layout");

// symbolicSampleSize picks which union member is valid. silenceFlags holds one bit per channel,
// with bit n set meaning channel n is silent.
struct AudioBusBuffers {
    int32 numChannels;
    uint64 silenceFlags;
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};
// numChannels takes 4 bytes plus 4 of padding, silenceFlags 8 at offset 8, and the pointer sits at
// 16, 24 in all.
static_assert(sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, channelBuffers32) == 16,
              "AudioBusBuffers layout");

struct Chord {
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

struct FrameRate {
    uint32 framesPerSecond;
    uint32 flags;
};

struct ProcessContext {
    enum StatesAndFlags : uint32 {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };
    // Each optional field is valid only when its bit in state is set, so tempo needs kTempoValid.
    uint32 state;
    double sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};
// state sits at 0 with padding, and eight 8-byte values fill 8 to 71. Then come tempo at 72, the
// time signature at 80 and 84, chord at 88, smpte at 92, frameRate at 96 and samplesToNextClock at
// 104, padded to 112 for 8-byte alignment.
static_assert(offsetof(ProcessContext, tempo) == 72 && offsetof(ProcessContext, timeSigNumerator) == 80 &&
                  sizeof(ProcessContext) == 112,
              "ProcessContext layout");

// There is one queue per changed parameter. getPoint returns a point's sample offset in the block
// and its value, for index 0 to getPointCount() - 1.
class IParamValueQueue : public FUnknown {
public:
    virtual ParamID getParameterId() = 0;
    virtual int32 getPointCount() = 0;
    virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

protected:
    ~IParamValueQueue() = default;
};

// getParameterData indexes the queues from 0 to getParameterCount() - 1, one per parameter that
// changed in the block.
class IParameterChanges : public FUnknown {
public:
    virtual int32 getParameterCount() = 0;
    virtual IParamValueQueue* getParameterData(int32 index) = 0;
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

protected:
    ~IParameterChanges() = default;
};

struct NoteOnEvent {
    int16 channel;
    int16 pitch;
    float tuning;
    float velocity;
    int32 length;
    int32 noteId;
};

struct NoteOffEvent {
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};

struct DataEvent {
    enum DataTypes : uint32 { kMidiSysEx = 0 };
    uint32 size;
    uint32 type;
    // Points to size bytes held by the host.
    const uint8* bytes;
};

struct PolyPressureEvent {
    int16 channel;
    int16 pitch;
    float pressure;
    int32 noteId;
};

// type selects the live union member, so kNoteOnEvent means noteOn; sampleOffset places the event
// within the current block.
struct Event {
    enum EventTypes : uint16 {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
        kNoteExpressionValueEvent = 4,
        kNoteExpressionTextEvent = 5,
        kChordEvent = 6,
        kScaleEvent = 7,
        kLegacyMIDICCOutEvent = 65535,
    };
    int32 busIndex;
    int32 sampleOffset;
    TQuarterNotes ppqPosition;
    uint16 flags;
    uint16 type;
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        // The larger event kinds this plug-in never reads; they fix the record's size.
        char other[24];
    };
};
// The header fields fill 20 bytes, and DataEvent's pointer aligns the union to offset 24; the
// union's 24 bytes bring the total to 48.
static_assert(sizeof(Event) == 48 && offsetof(Event, noteOn) == 24, "Event layout");

class IEventList : public FUnknown {
public:
    virtual int32 getEventCount() = 0;
    // Copies the indexed event into e.
    virtual tresult getEvent(int32 index, Event& e) = 0;
    virtual tresult addEvent(Event& e) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);

protected:
    ~IEventList() = default;
};

// numInputs and numOutputs count the AudioBusBuffers at inputs and outputs. The change lists,
// event lists and context may be null.
struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};
// Five int32 fill 20 bytes, padding moves inputs to 24, and seven pointers bring the total to 80.
static_assert(sizeof(ProcessData) == 80 && offsetof(ProcessData, inputs) == 24, "ProcessData layout");

class IAudioProcessor : public FUnknown {
public:
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                       int32 numOuts) = 0;
    virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
    virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 getLatencySamples() = 0;
    // setupProcessing comes before setProcessing(true), and process is called only between
    // setProcessing(true) and setProcessing(false).
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32 getTailSamples() = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

protected:
    ~IAudioProcessor() = default;
};

} // namespace Vst
} // namespace Steinberg
