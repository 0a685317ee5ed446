#pragma once
// The VST 3 binary interface as Linux hosts expect it: basic types, result codes and the byte order of
// interface identifiers. Declared here from the format's public facts; no SDK file is used.
//
// On Linux the interfaces are plain C++ abstract classes with the platform's default calling convention;
// identifiers are stored as four 32-bit words, each most significant byte first.

#include <cstdint>
#include <cstring>

namespace Steinberg {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TBool = uint8;
using tresult = int32;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using FIDString = const char*;
using CString = const char*;
using TUID = char[16];

// Result codes of the non-COM platforms.
enum : tresult {
    kNoInterface = -1,
    kResultOk = 0,
    kResultTrue = 0,
    kResultFalse = 1,
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6,
};

// An identifier held by value, built from its four words.
struct Vst3Uid {
    char bytes[16];

    static constexpr Vst3Uid make(uint32 a, uint32 b, uint32 c, uint32 d)
    {
        return Vst3Uid{{char(a >> 24), char(a >> 16), char(a >> 8), char(a), char(b >> 24), char(b >> 16),
                        char(b >> 8), char(b), char(c >> 24), char(c >> 16), char(c >> 8), char(c),
                        char(d >> 24), char(d >> 16), char(d >> 8), char(d)}};
    }
    bool matches(const void* other) const { return other && std::memcmp(bytes, other, 16) == 0; }
};

namespace Vst {
using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using TSamples = int64;
using TQuarterNotes = double;
using Sample32 = float;
using Sample64 = double;
using UnitID = int32;
using ProgramListID = int32;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using SpeakerArrangement = uint64;
using CtrlNumber = int16;
using String128 = TChar[128];

constexpr UnitID kRootUnitId = 0;
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;

enum MediaTypes : int32 { kAudio = 0, kEvent = 1 };
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };

namespace SpeakerArr {
constexpr SpeakerArrangement kMono = 1ull << 19;
constexpr SpeakerArrangement kStereo = 3;
} // namespace SpeakerArr
} // namespace Vst

} // namespace Steinberg
