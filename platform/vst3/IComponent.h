/*
 * Declares the processing component's host-facing interface: it reports and activates input and
 * output buses, switches activation, and saves and restores component state through a stream.
 * BusInfo describes one bus by media type, direction, channel count, name and flags, and
 * RoutingInfo names a bus and channel.
 */
#pragma once
// The processing component's host-facing interface: buses, activation and state. Main thread.

#include "platform/vst3/IBStream.h"

namespace Steinberg {
namespace Vst {

struct BusInfo {
    // Bit flags OR-ed into flags; kDefaultActive marks a bus the host should treat as active
    // before any activateBus call.
    enum BusFlags : uint32 { kDefaultActive = 1, kIsControlVoltage = 2 };
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};
// The record crosses the binary boundary to the host, so its size must match the host's layout
// exactly.
static_assert(sizeof(BusInfo) == 276, "BusInfo layout");

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

class IComponent : public IPluginBase {
public:
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(IoMode mode) = 0;
    virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
    virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

protected:
    // The protected non-virtual destructor stops deletion through an interface pointer, so the
    // object's lifetime ends only through release.
    ~IComponent() = default;
};

} // namespace Vst
} // namespace Steinberg
