#pragma once
// A published VST 3 parameter bound to one framework parameter: it follows every change of the framework
// parameter, hands host values to it and converts through its range, curve and display text.
//
// Threads: parameterChanged runs on whichever thread changed the framework parameter (the audio thread
// included) and only stores a value; the editing flag is set on the main thread and read in process.
// Everything else runs on the host's main thread.

#include "framework/params/ParameterChangeListener.h"
#include "platform/vst3/Parameter.h"

#include <atomic>
#include <thread>

namespace Zentil {
class ParameterProperty;
}

// The threads on which the plug-in's own reactions to a host value run: the host's main thread while it
// sets a value, and the audio thread while it is inside a block. A value that changes there, other than the
// one the host set, is news to the host.
struct Vst3ReactionWatch {
    std::atomic<std::thread::id> hostSetThread{};
    std::atomic<std::thread::id> blockThread{};
};

class ZentilVST3Parameter : public Steinberg::Vst::Parameter, public Zentil::ParameterChangeListener {
public:
    ZentilVST3Parameter(Zentil::ParameterProperty* parameter, Steinberg::Vst::ParamID id, bool isProgramChange,
                        Steinberg::int32 stepCount, bool isBypass);
    ~ZentilVST3Parameter() override;

    bool setNormalized(Steinberg::Vst::ParamValue value) override;
    void toString(Steinberg::Vst::ParamValue valueNormalized, Steinberg::Vst::String128 text) const override;
    bool fromString(const Steinberg::TChar* text, Steinberg::Vst::ParamValue& valueNormalized) const override;
    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue valueNormalized) const override;
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plainValue) const override;
    void parameterChanged(Zentil::ParameterProperty* parameter) override;

    // The framework parameter's current value.
    double getFrameworkNormalized() const;
    // Whether the framework parameter holds the value it would take for this normalised one: the same value
    // in the parameter's own precision.
    bool holds(Steinberg::Vst::ParamValue value) const;
    // Stores a host value without telling the framework parameter (the value travels through process).
    void takeHostValue(double value) { storeNormalized(value); }
    void setEditing(bool editing) { editing_.store(editing, std::memory_order_relaxed); }
    bool isEditing() const { return editing_.load(std::memory_order_relaxed); }
    bool isProgramChange() const { return programChange_; }
    Zentil::ParameterProperty* getProperty() const { return property_; }
    // From now on a change on a watched thread is marked; the watch outlives the parameter.
    void watchReactions(const Vst3ReactionWatch* watch) { watch_ = watch; }
    // Whether the value changed on the watched host-set (or block) thread since the last call; clears the mark.
    bool takeChangedByHostSet() { return changedByHostSet_.exchange(false, std::memory_order_acq_rel); }
    // The block thread only; `before` is the value from before the block's first change.
    bool takeChangedInBlock(Steinberg::Vst::ParamValue& before)
    {
        const bool changed = changedInBlock_.exchange(false, std::memory_order_acq_rel);
        before = beforeBlock_;
        return changed;
    }

private:
    const Vst3ReactionWatch* watch_ = nullptr;
    std::atomic<bool> changedByHostSet_{false};
    std::atomic<bool> changedInBlock_{false};
    Steinberg::Vst::ParamValue beforeBlock_ = 0.0;
    std::atomic<bool> editing_{false};
    Zentil::ParameterProperty* property_;
    bool programChange_;
};
