/*
 * Declares the controller-side interfaces. Through IEditController the host reads published
 * parameters by index, converts values between normalised, plain and text forms, restores state,
 * and hands over its IComponentHandler. The controller then reports user edits back through that
 * handler's beginEdit, performEdit and endEdit calls, and asks for a reload with restartComponent.
 * IComponentHandler2 adds the dirty mark and group edits, and IMidiMapping resolves a MIDI
 * controller to a parameter id.
 */
#pragma once
// The edit controller side: published parameters, the host's component handler and the editor view.
// Main thread, except where a method says otherwise.

#include "platform/vst3/IBStream.h"

#include <cstddef>

namespace Steinberg {

// Only declared here because createView returns a pointer to it.
class IPlugView;

namespace Vst {

struct ParameterInfo {
    // Bits OR-ed into flags; kIsProgramChange and kIsBypass sit in higher bits, apart from the low
    // display and automation flags.
    enum ParameterFlags : int32 {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };
    // The id the host passes to every by-id call; the parameter's index is only its position for
    // getParameterInfo.
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // Zero for a continuous parameter; a positive count gives count + 1 discrete values.
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};
// The offset check pins the 8-byte value after three 128-character strings and two 32-bit fields,
// so a padding change is caught at compile time.
static_assert(sizeof(ParameterInfo) == 792 && offsetof(ParameterInfo, defaultNormalizedValue) == 776,
              "ParameterInfo layout");

// Single-bit flags, so several reasons can be combined with OR in one restartComponent call.
enum RestartFlags : int32 {
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
    kMidiCCAssignmentChanged = 1 << 5,
};

class IComponentHandler : public FUnknown {
public:
    // A host expects performEdit calls for an id to fall between beginEdit and endEdit for that
    // id.
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32 flags) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

protected:
    ~IComponentHandler() = default;
};

// What a host may offer besides the component handler: the project's modified mark and group edits.
class IComponentHandler2 : public FUnknown {
public:
    virtual tresult setDirty(TBool state) = 0;
    virtual tresult requestOpenEditor(FIDString name) = 0;
    virtual tresult startGroupEdit() = 0;
    virtual tresult finishGroupEdit() = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);

protected:
    ~IComponentHandler2() = default;
};

class IEditController : public IPluginBase {
public:
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32 getParameterCount() = 0;
    virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    // Writes the parsed value into valueNormalized only when the result says the text was
    // understood.
    virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* createView(FIDString name) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

protected:
    ~IEditController() = default;
};

class IMidiMapping : public FUnknown {
public:
    // Resolves a controller number on a bus and channel into the parameter id written to id.
    virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                                ParamID& id) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);

protected:
    ~IMidiMapping() = default;
};

} // namespace Vst
} // namespace Steinberg
