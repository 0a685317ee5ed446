/*
 * Declares the class factory a host queries after GetPluginFactory. IPluginFactory gives vendor
 * information, counts classes and creates instances by class id and interface id. IPluginFactory2
 * and IPluginFactory3 each extend the one before with richer class records: sub-categories,
 * versions and UTF-16 names. IPluginFactory3 also accepts a host context.
 */
#pragma once
// The module's class factory and its information records, as a host reads them after GetPluginFactory.
// Called on the host's main (scanning) thread.

#include "platform/vst3/FUnknown.h"

namespace Steinberg {

struct PFactoryInfo {
    // Bit flags for flags; kUnicode tells the host the factory offers UTF-16 class records.
    enum FactoryFlags : int32 { kNoFlags = 0, kClassesDiscardable = 1, kLicenseCheck = 2, kComponentNonDiscardable = 8,
                                kUnicode = 16 };
    // Fixed-size text fields; a string must fit its array, including its terminator.
    char8 vendor[64];
    char8 url[256];
    char8 email[128];
    int32 flags;
};

struct PClassInfo {
    // The cardinality value meaning a class may be instantiated any number of times.
    enum ClassCardinality : int32 { kManyInstances = 0x7FFFFFFF };
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
};

struct PClassInfo2 {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char8 vendor[64];
    char8 version[64];
    char8 sdkVersion[64];
};

// Same order as PClassInfo2, but name, vendor and versions are char16, so those arrays take twice
// the bytes.
struct PClassInfoW {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char16 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};

// These sizes are part of the binary contract with hosts, so a field or padding change fails the
// build.
static_assert(sizeof(PFactoryInfo) == 452, "PFactoryInfo layout");
static_assert(sizeof(PClassInfo) == 116, "PClassInfo layout");
static_assert(sizeof(PClassInfo2) == 440, "PClassInfo2 layout");
static_assert(sizeof(PClassInfoW) == 696, "PClassInfoW layout");

class IPluginFactory : public FUnknown {
public:
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 countClasses() = 0;
    virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
    // Writes the new object to obj; the cid picks the class and the iid the interface to return.
    virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

protected:
    ~IPluginFactory() = default;
};

// Each later factory derives from the earlier one, so a host holding the newest one can still call
// every earlier method.
class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

protected:
    ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    virtual tresult setHostContext(FUnknown* context) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

protected:
    ~IPluginFactory3() = default;
};

} // namespace Steinberg
