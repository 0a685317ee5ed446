#pragma once
// Values and records of the AAX stand-in. Identifiers and numbers the plug-in relies on are fixed here; the
// ones marked "own" are this stand-in's choice (there is no AAX host on Linux, only the project's test host).

#include <cstdint>

namespace AAX {

using Result = int32_t;
using CTypeID = uint32_t;
using CFieldIndex = int32_t;

constexpr Result kSuccess = 0;
constexpr Result kErrorNullObject = -20004;
constexpr Result kErrorIncorrectChunkSize = -20008;
constexpr Result kErrorInvalidChunkID = -20010;   // own
constexpr Result kErrorInvalidChunkData = -20011; // own
constexpr Result kErrorUnknownParameter = -20012; // own

// Four-character codes, first character in the high byte.
constexpr CTypeID fourCC(const char (&c)[5])
{
    return (CTypeID(uint8_t(c[0])) << 24) | (CTypeID(uint8_t(c[1])) << 16) | (CTypeID(uint8_t(c[2])) << 8) |
           CTypeID(uint8_t(c[3]));
}

enum StemFormat : uint32_t { kStemFormatMono = 1, kStemFormatStereo = 0x10002 };

enum Property : uint32_t {
    kPropertyManufacturerID = 11,
    kPropertyProductID = 12,
    kPropertyPlugInIDNative = 13,
    kPropertyInputStemFormat = 51,
    kPropertyOutputStemFormat = 52,
    kPropertyCanBypass = 60,
    kPropertySupportsSideChainInput = 116,
};

enum MIDINodeType : uint32_t { kMIDINodeLocalInput = 0, kMIDINodeTransport = 3 };
enum ProcPtrID : uint32_t { kProcPtrEffectParameters = 0, kProcPtrEffectGUI = 1 };
enum Category : uint32_t { kCategoryNone = 0, kCategorySWGenerators = 2048 };
enum DataInPortType : uint32_t { kDataInPortUnbuffered = 1 };
enum ViewContainerType : int32_t { kViewContainerNone = 0, kViewContainerNativeView = 1 };
// Where a parameter change comes from.
enum UpdateSource : int32_t { kUpdateSourceUnspecified = 0, kUpdateSourceParameter = 1, kUpdateSourceChunk = 2 };

// The default master-bypass parameter ID.
constexpr const char* kMasterBypassID = "MasterBypassID";

// A plug-in chunk: a 56-byte header and fSize bytes of data.
struct SPlugInChunkHeader {
    int32_t fSize;
    int32_t fVersion;
    CTypeID fManufacturerID;
    CTypeID fProductID;
    CTypeID fPlugInID;
    CTypeID fChunkID;
    uint8_t fName[32];
};
struct SPlugInChunk : SPlugInChunkHeader {
    char fData[1];
};
static_assert(sizeof(SPlugInChunkHeader) == 56, "chunk header is 56 bytes");
constexpr int64_t kChunkHeaderSize = sizeof(SPlugInChunkHeader);

struct CMidiPacket {
    uint32_t mTimestamp;
    uint32_t mLength;
    uint8_t mData[4];
    bool mIsImmediate;
};

struct CMidiStream {
    uint32_t mBufferSize;
    CMidiPacket* mBuffer;
};

struct Point {
    float vert;
    float horz;
};

} // namespace AAX
