/*
 * Creates and tears down one adapter instance. The constructor configures the program-change
 * parameter and makes the plug-in object with its driver. terminate and the destructor undo that
 * in a set order: parameters first, then views, then the plug-in object. queryInterface adds unit,
 * program-list and MIDI-mapping interfaces to the base's, and createView hands a new editor to a
 * view that registers itself with the adapter.
 */
#include "adapters/vst3/Zentil_VST3.h"

#include "adapters/vst3/Zentil_VST3_EditorView.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilOS.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

Zentil_VST3::Zentil_VST3(int listIndex, const Zentil::ZentilFX_Description& description, CreatePlugin create)
    : description_(description), create_(create), listIndex_(listIndex)
{
    // Every CC id starts at 0 until publishParameters fills the table for a MIDI-driven plug-in.
    std::memset(midiCCIds_, 0, sizeof(midiCCIds_));
    // Capacity set here so process never grows them.
    midiEvents_.reserve(kMaxMidiEvents);
    pendingChanges_.reserve(kMaxBlockChanges);
    programChange_.setParamLongName("VST3PrgChange");
    programChange_.setID("VST3PrgChange");
    programChange_.setParamShortName("VST3PrgChange");
    programChange_.setParameterNumber(static_cast<long>(kProgramListId));
    // N programs are the list entries 0 ... N - 1: N - 1 steps.
    programChange_.setMin(0.0f);
    // Five programs give a maximum of 4; zero programs give 0 rather than -1 through std::max.
    programChange_.setMax(static_cast<float>(std::max(0, description_.programs - 1)));
    // initialize calls createPlugin again, which returns true at once because plugin_ is already
    // set.
    createPlugin();
    scratchIn_.createBusWithOwnBuffer(kScratchSamples);
    scratchOut_.createBusWithOwnBuffer(kScratchSamples);
}

Zentil_VST3::~Zentil_VST3()
{
    // A host that never called terminate still gets a clean teardown.
    bound_.clear();
    // Parameters go before releasePlugin here for the same reason as in terminate.
    removeAllParameters();
    releasePlugin();
    for (Zentil_VST3_EditorView* view : openViews_)
        view->detachFromAdapter();
}

bool Zentil_VST3::createPlugin()
{
    if (plugin_)
        return true;
    // A null factory, or one that returns null, leaves plugin_ null; initialize then reports
    // kInternalError.
    plugin_ = create_ ? create_(this, static_cast<long>(description_.pluginId)) : nullptr;
    if (!plugin_)
        return false;
    driver_ = std::make_unique<Zentil::HostProcessDriver>(*plugin_);
    return true;
}

void Zentil_VST3::releasePlugin()
{
    // The driver refers to *plugin_, so it goes before the object is deleted.
    driver_.reset();
    delete plugin_;
    plugin_ = nullptr;
}

tresult Zentil_VST3::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    // The base's interfaces are answered first; only on a miss are the three extra ones offered.
    if (SingleComponentEffect::queryInterface(iid, obj) == kResultOk)
        return kResultOk;
    if (vst3Offer<IUnitInfo>(iid, obj, this) || vst3Offer<IProgramListData>(iid, obj, this) ||
        vst3Offer<IMidiMapping>(iid, obj, this))
        return kResultOk;
    *obj = nullptr;
    return kNoInterface;
}

uint32 Zentil_VST3::addRef()
{
    return SingleComponentEffect::addRef();
}

uint32 Zentil_VST3::release()
{
    return SingleComponentEffect::release();
}

tresult Zentil_VST3::terminate()
{
    try {
        // The published parameters stop listening while their framework parameters still exist.
        bound_.clear();
        removeAllParameters();
        // Views the host still holds keep the adapter alive but must not reach the plug-in object.
        for (Zentil_VST3_EditorView* view : openViews_)
            view->detachFromAdapter();
        openViews_.clear();
        // An empty unit list lets a later initialize pass its initialised-twice check.
        units_.clear();
        releasePlugin();
        return SingleComponentEffect::terminate();
    } catch (...) {
        return kInternalError;
    }
}

void Zentil_VST3::addOpenView(Zentil_VST3_EditorView* view)
{
    openViews_.push_back(view);
}

void Zentil_VST3::removeOpenView(Zentil_VST3_EditorView* view)
{
    // Drops every entry equal to view; a view not in the list leaves it unchanged.
    openViews_.erase(std::remove(openViews_.begin(), openViews_.end(), view), openViews_.end());
}

bool Zentil_VST3::isMidiDriven() const
{
    // Every type other than an effect counts as MIDI-driven and gets the event input and CC
    // parameters.
    return description_.pluginType != Zentil::kPluginTypeEffect;
}

IPlugView* Zentil_VST3::createView(FIDString name)
{
    try {
        // After terminate plugin_ is null, so no view is made.
        if (!name || std::strcmp(name, "editor") != 0 || !plugin_ || !editorAccess_)
            return nullptr;
        std::unique_ptr<Vst3EditorAccess> editor = editorAccess_(*plugin_);
        if (!editor)
            return nullptr;
        return new Zentil_VST3_EditorView(this, std::move(editor));
    } catch (...) {
        return nullptr;
    }
}
