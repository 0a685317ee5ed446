/*
 * Declares the unit and program-list interfaces. IUnitInfo lets the host walk units and program
 * lists by index, read program names, attributes and pitch names, and select units. The plug-in
 * reports selection and program changes back through IUnitHandler. IProgramListData moves a
 * program's data through a stream.
 */
#pragma once
// Units and program lists: what the plug-in tells the host, and the host's handler for changes. Main thread.

#include "platform/vst3/IBStream.h"

namespace Steinberg {
namespace Vst {

struct UnitInfo {
    // Units form a tree: each unit names its parent through parentUnitId.
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    // Links the unit to the ProgramListInfo with the same id.
    ProgramListID programListId;
};
// Size checks keep these records in the host's binary layout.
static_assert(sizeof(UnitInfo) == 268, "UnitInfo layout");

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    // The number of programs in the list; program indices passed to the other calls run from 0 to
    // programCount minus 1.
    int32 programCount;
};
static_assert(sizeof(ProgramListInfo) == 264, "ProgramListInfo layout");

class IUnitHandler : public FUnknown {
public:
    virtual tresult notifyUnitSelection(UnitID unitId) = 0;
    // Tells the host which list changed and at which program index.
    virtual tresult notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);

protected:
    ~IUnitHandler() = default;
};

class IUnitInfo : public FUnknown {
public:
    virtual int32 getUnitCount() = 0;
    virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 getProgramListCount() = 0;
    virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    virtual tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                   String128 attributeValue) = 0;
    virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch, String128 name) = 0;
    virtual UnitID getSelectedUnit() = 0;
    virtual tresult selectUnit(UnitID unitId) = 0;
    // Writes into unitId the unit that owns the given channel of the given bus.
    virtual tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel, UnitID& unitId) = 0;
    // The first argument may name either a program list or a unit, as its name says.
    virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);

protected:
    ~IUnitInfo() = default;
};

class IProgramListData : public FUnknown {
public:
    // Returns a result saying whether getProgramData and setProgramData work for this list.
    virtual tresult programDataSupported(ProgramListID listId) = 0;
    virtual tresult getProgramData(ProgramListID listId, int32 programIndex, IBStream* data) = 0;
    virtual tresult setProgramData(ProgramListID listId, int32 programIndex, IBStream* data) = 0;
    static constexpr Vst3Uid iid = Vst3Uid::make(0x8683B01F, 0x7B354F70, 0xA2651DEC, 0x353AF4FF);

protected:
    ~IProgramListData() = default;
};

} // namespace Vst
} // namespace Steinberg
