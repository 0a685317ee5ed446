#pragma once
// The root interface every VST 3 object carries: interface lookup and reference counting.
// Hosts may call these from any thread; counts are atomic.

#include "platform/vst3/Vst3Types.h"

namespace Steinberg {

class FUnknown {
public:
    virtual tresult queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

protected:
    ~FUnknown() = default;
};

class IPluginBase : public FUnknown {
public:
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

protected:
    ~IPluginBase() = default;
};

// Answers obj with `object` and one more reference when iid names interface I.
template <class I, class Object>
bool vst3Offer(const TUID iid, void** obj, Object* object)
{
    if (!I::iid.matches(iid))
        return false;
    I* face = object;
    face->addRef();
    *obj = face;
    return true;
}

} // namespace Steinberg
