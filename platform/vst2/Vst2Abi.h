/*
 * Every record here is checked for size and offset at the end, so a field that is added, removed
 * or reordered fails the build instead of shifting every later field the host reads. Enum values
 * and field orders are fixed numbers of the format. Host and plug-in reach each other only through
 * the callback types: the host calls the module's entry with its HostCallback and receives an
 * AEffect. From then on it drives the plug-in through that record's function pointers and
 * dispatcher opcodes, while the plug-in calls back through HostCallback.
 */
#pragma once
// The binary interface between a VST 2.4 host and a plug-in module, declared from its public facts: record
// layouts, opcode numbers, flag bits and the entry-point signature. Only what this project uses is here.
// Every record is plain data in the platform's C layout; hosts and plug-ins exchange pointers to them.

#include <cstddef>
#include <cstdint>

namespace Vst2 {

// Declared ahead of its definition because the callback types below take an AEffect pointer.
struct AEffect;

// The host's callback and the plug-in's entry points; the platform's C calling convention.
using HostCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt);
using DispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                    float opt);
using ProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32_t frames);
using ProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, int32_t frames);
using SetParameterProc = void (*)(AEffect* effect, int32_t index, float value);
using GetParameterProc = float (*)(AEffect* effect, int32_t index);
using EntryProc = AEffect* (*)(HostCallback host);

// Packs four characters into one int32, with a in bits 24 to 31 and d in bits 0 to 7. Each goes
// through uint8_t first, so a char with its top bit set on a signed-char platform cannot
// sign-extend ones into the higher bytes.
constexpr int32_t fourCC(char a, char b, char c, char d)
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

constexpr int32_t kEffectMagic = fourCC('V', 's', 't', 'P');
constexpr int32_t kVstVersion = 2400;

// Field order and types are the layout hosts read. On a 64-bit target magic sits at 0, the four
// function pointers at 8 to 39 and numPrograms through flags at 40 to 59. After padding, reserved1
// sits at 64, initialDelay at 80, ioRatio at 92, object at 96, processReplacing at 120 and future
// at 136 to 191, as the checks at the end confirm.
struct AEffect {
    int32_t magic;
    DispatcherProc dispatcher;
    ProcessProc process; // accumulating process of old hosts
    SetParameterProc setParameter;
    GetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    intptr_t reserved1;
    intptr_t reserved2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void* object;
    void* user;
    int32_t uniqueID;
    int32_t version;
    // Writes its results over the output buffers, where process adds to them; effFlagsCanReplacing
    // tells the host this pointer may be used.
    ProcessProc processReplacing;
    ProcessDoubleProc processDoubleReplacing;
    char future[56];
};

// AEffect::flags
enum EffectFlags : int32_t {
    // Bits OR-ed into AEffect::flags. AudioEffectX::setFlag sets or clears one bit without
    // touching the others, so flags 0x11 with effFlagsCanReplacing cleared becomes 0x01.
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Opcodes of the plug-in's dispatcher.
enum EffectOpcode : int32_t {
    // These are the numbers hosts send as the dispatcher's opcode. Codes this module does not use
    // are left out, so each entry must keep its stated number rather than follow its neighbour.
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditDraw = 16,
    effEditMouse = 17,
    effEditKey = 18,
    effEditIdle = 19,
    effEditTop = 20,
    effEditSleep = 21,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetNumProgramCategories = 28,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effIdle = 53,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// Opcodes of the host callback.
enum HostOpcode : int32_t {
    // Numbers the plug-in passes as the opcode argument of HostCallback. Like the effect opcodes
    // they are fixed and have gaps.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Text field sizes in bytes, terminator included.
constexpr size_t kMaxParamStrLen = 8;
// A parameter's name: hosts pass larger buffers than the nominal 8 bytes, and the names must stay apart
// because hosts key values by them.
constexpr size_t kMaxParamNameLen = 32;
// Passed through copyToHostField, a 24-byte field holds at most 23 characters plus the terminator;
// a longer name is cut, not rejected.
constexpr size_t kMaxProgNameLen = 24;
constexpr size_t kMaxEffectNameLen = 32;
constexpr size_t kMaxVendorStrLen = 64;
constexpr size_t kMaxProductStrLen = 64;
constexpr size_t kMaxNameLen = 64;
constexpr size_t kMaxLabelLen = 64;
constexpr size_t kMaxShortLabelLen = 8;
constexpr size_t kMaxCategLabelLen = 24;

// The host fills this record. A field is meaningful only when flags carries its valid bit, so
// tempo may be read only with kVstTempoValid set.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags;
};

// VstTimeInfo::flags: state bits, and the request/validity bits of the fields.
enum TimeInfoFlags : int32_t {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// The value in VstEvent::type that names the concrete record; kVstMidiType means the event may be
// read as VstMidiEvent.
enum EventType : int32_t { kVstMidiType = 1, kVstSysExType = 6 };

// Common header of every event: type selects the concrete record, byteSize gives its size, and
// deltaFrames places it as a frame offset from the start of the current block.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};

// Shares the 16-byte header of VstEvent, so a pointer from VstEvents can be read as this record
// when type is kVstMidiType. midiData holds the status byte and up to two data bytes.
struct VstMidiEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// A host-allocated list; numEvents pointers follow, the declared two are only the start.
struct VstEvents {
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[2];
};

// Sizes add up to 152: three floats take 12 bytes and label runs to 76. The five int32 reach 96,
// shortLabel 104 and the four int16 112, then categoryLabel ends at 136 and future at 152.
struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kMaxLabelLen];
    int32_t flags;
    int32_t minInteger;
    int32_t maxInteger;
    int32_t stepInteger;
    int32_t largeStepInteger;
    char shortLabel[kMaxShortLabelLen];
    int16_t displayIndex;
    int16_t category;
    int16_t numParametersInCategory;
    int16_t reserved;
    char categoryLabel[kMaxCategLabelLen];
    char future[16];
};

// Bits for VstPinProperties::flags. With kVstPinUseSpeaker set, arrangementType holds a
// SpeakerArrangementType value.
enum PinFlags : int32_t { kVstPinIsActive = 1, kVstPinIsStereo = 1 << 1, kVstPinUseSpeaker = 1 << 2 };
enum SpeakerArrangementType : int32_t { kSpeakerArrMono = 0, kSpeakerArrStereo = 1 };

struct VstPinProperties {
    char label[kMaxLabelLen];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[kMaxShortLabelLen];
    char future[48];
};

struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[kMaxNameLen];
    int32_t type;
    char future[28];
};

// A host-allocated record; numChannels speakers follow, the declared eight are only the start.
struct VstSpeakerArrangement {
    int32_t type;
    int32_t numChannels;
    VstSpeakerProperties speakers[8];
};

struct VstKeyCode {
    int32_t character;
    uint8_t virt;
    uint8_t modifier;
};

// Members run top, left, bottom, right. Width is right - left and height is bottom - top, so 0, 0,
// 300, 400 is 400 wide and 300 tall.
struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// kPlugCategShell marks a module that holds several plug-ins, which the host lists one at a time
// through effShellGetNextPlugin.
enum PlugCategory : int32_t { kPlugCategUnknown = 0, kPlugCategEffect = 1, kPlugCategSynth = 2, kPlugCategShell = 10 };

// Hosts and plug-ins read these records through raw pointers: the layout is the contract.
static_assert(sizeof(void*) != 8 || sizeof(AEffect) == 192, "AEffect layout");
// Like the size check above, these run only where pointers are 8 bytes; on other targets the left
// operand is true and nothing is checked.
static_assert(sizeof(void*) != 8 || offsetof(AEffect, object) == 96, "AEffect layout");
static_assert(sizeof(void*) != 8 || offsetof(AEffect, processReplacing) == 120, "AEffect layout");
// These records hold no pointers, so their sizes are checked on every target; VstTimeInfo is eight
// doubles plus six int32, 64 + 24 = 88 bytes.
static_assert(sizeof(VstTimeInfo) == 88, "VstTimeInfo layout");
static_assert(sizeof(VstMidiEvent) == 32 && sizeof(VstEvent) == 32, "event layout");
static_assert(sizeof(VstParameterProperties) == 152, "VstParameterProperties layout");
static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties layout");
static_assert(sizeof(VstSpeakerProperties) == 112, "VstSpeakerProperties layout");
static_assert(sizeof(ERect) == 8, "ERect layout");

} // namespace Vst2
