// What the adapter publishes: the root unit, buses, parameters, programs and MIDI mapping.
#include "adapters/vst3/Zentil_VST3.h"

#include "adapters/vst3/ZentilVST3Parameter.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilOS.h"
#include "platform/vst3/Vst3Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

static bool isBypassId(const char* id)
{
    std::string upper = id ? id : "";
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "BYPASS" || upper == "KBYPASS";
}

tresult Zentil_VST3::initialize(FUnknown* context)
{
    try {
        if (!units_.empty())
            return kResultFalse; // initialised twice
        const tresult base = SingleComponentEffect::initialize(context);
        if (base != kResultOk)
            return base;
        if (!createPlugin())
            return kInternalError;

        UnitInfo root{};
        root.id = kRootUnitId;
        root.parentUnitId = kNoParentUnitId;
        vst3CopyUtf16(root.name, "Root");
        root.programListId = static_cast<ProgramListID>(kProgramListId);
        units_.push_back(root);

        if (description_.stereoInputs > 0)
            addAudioInput("Stereo In", SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
        if (description_.hasSideChain)
            addAudioInput("Sidechain", SpeakerArr::kStereo, kAux, BusInfo::kDefaultActive);
        for (int i = 1; i <= description_.stereoOutputs; ++i) {
            char name[160];
            std::snprintf(name, sizeof(name), "%s Stereo Out %i", description_.name ? description_.name : "", i);
            addAudioOutput(name, SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
        }
        if (isMidiDriven())
            addEventInput("Midi In", description_.midiChannels);

        publishParameters();

        // Until the host sets up processing, the base's set-up applies.
        driver_->setup(processSetup_.sampleRate, processSetup_.maxSamplesPerBlock);
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}

void Zentil_VST3::publishParameters()
{
    bool bypassFound = false;
    for (int i = 0; i < plugin_->getParameterCount_automateable(); ++i) {
        Zentil::ParameterProperty* p = plugin_->getParameterProperty_automateable(i);
        if (!p)
            continue;
        const bool bypass = !bypassFound && isBypassId(p->getID());
        auto* published = new ZentilVST3Parameter(p, static_cast<ParamID>(i), false, bypass ? 1 : 0, bypass);
        addParameter(published);
        published->watchReactions(&reactionWatch_);
        bound_.push_back(published);
        if (bypass) {
            bypassId_ = static_cast<ParamID>(i);
            bypassFound = true;
        }
    }
    if (!bypassFound) {
        auto* list = new StringListParameter("Bypass", kBypassListId, "",
                                             ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, kRootUnitId);
        list->appendString("Off");
        list->appendString("On");
        addParameter(list);
        bypassId_ = kBypassListId;
    }
    addParameter(new ZentilVST3Parameter(&programChange_, kProgramListId, true, std::max(0, description_.programs - 1),
                                         false));

    if (!isMidiDriven())
        return;
    for (int channel = 0; channel < kMidiChannels; ++channel) {
        for (int controller = 0; controller < kMidiControllers; ++controller) {
            const ParamID id = kMidiCCFirstId + static_cast<ParamID>(kMidiControllers * channel + controller);
            midiCCIds_[channel][controller] = id;
            ParameterInfo info{};
            info.id = id;
            char title[64];
            std::snprintf(title, sizeof(title), "kMidiCC%i-Channel %i", controller, channel);
            vst3CopyUtf16(info.title, title);
            info.unitId = kRootUnitId;
            addParameter(new Parameter(info));
        }
    }
}

tresult Zentil_VST3::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    try {
        if (id == kProgramListId)
            return programText(valueNormalized, string);
        return SingleComponentEffect::getParamStringByValue(id, valueNormalized, string);
    } catch (...) {
        return kInternalError;
    }
}

tresult Zentil_VST3::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    try {
        return SingleComponentEffect::getParamValueByString(id, string, valueNormalized);
    } catch (...) {
        return kInternalError;
    }
}

tresult Zentil_VST3::setParamNormalized(ParamID id, ParamValue value)
{
    try {
        if (!std::isfinite(value))
            return kInvalidArgument;
        if (id == kProgramListId)
            return selectProgram(value);
        // The value takes effect now, on this thread, the way the editor's own edits do: a state saved before
        // the next block holds it, and a block that brings the same value finds it already set. While a
        // control is dragged the published parameter keeps the drag's value.
        Parameter* parameter = getParameterObject(id);
        if (!parameter)
            return kResultOk;
        reactionWatch_.hostSetThread.store(std::this_thread::get_id(), std::memory_order_release);
        parameter->setNormalized(value);
        reactionWatch_.hostSetThread.store(std::thread::id(), std::memory_order_release);
        // The host keeps its own copy of the values: what the plug-in changed in answer, it re-reads, as
        // after a load. Not as edits: a reaction is not the user's and must not be written as automation.
        if (takeReactionsToHostSet())
            CB_parameterValuesChanged();
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}

bool Zentil_VST3::takeReactionsToHostSet()
{
    bool any = false;
    for (ZentilVST3Parameter* parameter : bound_)
        any = parameter->takeChangedByHostSet() || any;
    return any;
}

// The host's choice of program: the number is kept and nothing changes that the host would have to hear of.
tresult Zentil_VST3::selectProgram(ParamValue value)
{
    auto* parameter = static_cast<ZentilVST3Parameter*>(getParameterObject(kProgramListId));
    if (!parameter)
        return kResultOk;
    const int program = programAt(value);
    if (program < 0)
        return kResultFalse;
    QuietHostCall quiet(*this);
    parameter->setNormalized(value);
    if (plugin_)
        plugin_->setProgram(program);
    return kResultOk;
}

// Entry k of N stands at k / (N - 1): the nearest entry, as truncation could miss by a hair. With one program
// every value selects it (a host dividing by the zero steps sends no number at all).
int Zentil_VST3::programAt(ParamValue value)
{
    if (description_.programs <= 1)
        return description_.programs == 1 ? 0 : -1;
    if (!std::isfinite(value))
        return -1;
    const double entry = std::floor(value * double(description_.programs - 1) + 0.5);
    return entry < 0.0 || entry >= double(description_.programs) ? -1 : static_cast<int>(entry);
}

// A host lists the program-change parameter's texts as the programs' names.
tresult Zentil_VST3::programText(ParamValue value, String128 text)
{
    const int program = programAt(value);
    if (program < 0 || !plugin_ || !text)
        return kResultFalse;
    char name[256];
    programName(program, name);
    vst3CopyUtf16(text, 128, name);
    return kResultOk;
}

// Hosts leave out a program without a name: one the plug-in object does not name is numbered from 1.
void Zentil_VST3::programName(int program, char (&text)[256])
{
    std::memset(text, 0, sizeof(text));
    if (plugin_)
        plugin_->getProgramNameIndexed(program, text);
    text[sizeof(text) - 1] = 0;
    if (text[0] == 0)
        std::snprintf(text, sizeof(text), "Program %d", program + 1);
}

int32 Zentil_VST3::getUnitCount()
{
    return static_cast<int32>(units_.size());
}

tresult Zentil_VST3::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    if (unitIndex < 0 || static_cast<size_t>(unitIndex) >= units_.size())
        return kResultFalse;
    info = units_[static_cast<size_t>(unitIndex)];
    return kResultOk;
}

int32 Zentil_VST3::getProgramListCount()
{
    return description_.programs > 1 ? 1 : 0;
}

tresult Zentil_VST3::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
    if (description_.programs <= 1 || listIndex != 0)
        return kResultFalse;
    info = ProgramListInfo{};
    info.id = static_cast<ProgramListID>(kProgramListId);
    vst3CopyUtf16(info.name, "Presets");
    info.programCount = description_.programs;
    return kResultOk;
}

tresult Zentil_VST3::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
{
    try {
        if (listId != static_cast<ProgramListID>(kProgramListId) || !plugin_ || !name)
            return kResultFalse;
        char text[256];
        programName(programIndex, text);
        vst3CopyUtf16(name, 128, text);
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}

tresult Zentil_VST3::getProgramInfo(ProgramListID, int32, CString attributeId, String128 attributeValue)
{
    if (!attributeId || !attributeValue || std::strcmp(attributeId, "MusicalInstrument") != 0)
        return kResultFalse;
    vst3CopyUtf16(attributeValue, 128, "Musical FX|Other");
    return kResultOk;
}

tresult Zentil_VST3::hasProgramPitchNames(ProgramListID, int32)
{
    return kResultFalse;
}

tresult Zentil_VST3::getProgramPitchName(ProgramListID, int32, int16, String128)
{
    return kResultFalse;
}

UnitID Zentil_VST3::getSelectedUnit()
{
    return selectedUnit_;
}

tresult Zentil_VST3::selectUnit(UnitID unitId)
{
    selectedUnit_ = unitId;
    return kResultOk;
}

tresult Zentil_VST3::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID&)
{
    return kResultFalse;
}

tresult Zentil_VST3::setUnitProgramData(int32, int32, IBStream*)
{
    return kResultFalse;
}

tresult Zentil_VST3::programDataSupported(ProgramListID)
{
    return kResultOk;
}

tresult Zentil_VST3::getProgramData(ProgramListID, int32, IBStream*)
{
    return kResultFalse;
}

tresult Zentil_VST3::setProgramData(ProgramListID, int32, IBStream*)
{
    return kResultFalse;
}

tresult Zentil_VST3::getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber controller, ParamID& id)
{
    if (busIndex != 0 || controller < 0 || controller >= kMidiControllers || !isMidiDriven())
        return kResultFalse;
    if (channel < 0 || channel >= kMidiChannels)
        return kResultFalse;
    id = midiCCIds_[channel][controller];
    return kResultOk;
}
