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

namespace Zentil {
class ParameterProperty;
}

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
    // Stores a host value without telling the framework parameter (the value travels through process).
    void takeHostValue(double value) { storeNormalized(value); }
    void setEditing(bool editing) { editing_.store(editing, std::memory_order_relaxed); }
    bool isEditing() const { return editing_.load(std::memory_order_relaxed); }
    bool isProgramChange() const { return programChange_; }
    Zentil::ParameterProperty* getProperty() const { return property_; }

private:
    std::atomic<bool> editing_{false};
    Zentil::ParameterProperty* property_;
    bool programChange_;
};
