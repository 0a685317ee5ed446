#pragma once
// One object that is both the processing component and the edit controller: buses, process set-up,
// published parameters and the host's component handler. A plug-in derives from it and replaces what it
// needs; every method keeps a plain default.
//
// Threads: process (in the subclass) runs on the audio thread; everything here runs on the host's main
// thread, except reading a parameter's stored value, which is atomic.

#include "platform/vst3/IAudioProcessor.h"
#include "platform/vst3/IComponent.h"
#include "platform/vst3/IEditController.h"
#include "platform/vst3/Parameter.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Steinberg {
namespace Vst {

class SingleComponentEffect : public IComponent, public IAudioProcessor, public IEditController {
public:
    SingleComponentEffect();
    virtual ~SingleComponentEffect();
    SingleComponentEffect(const SingleComponentEffect&) = delete;
    SingleComponentEffect& operator=(const SingleComponentEffect&) = delete;

    // FUnknown: the component, audio processor, edit controller, plug-in base and FUnknown itself.
    tresult queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;

    tresult initialize(FUnknown* context) override;
    tresult terminate() override;

    tresult getControllerClassId(TUID classId) override;
    tresult setIoMode(IoMode mode) override;
    int32 getBusCount(MediaType type, BusDirection dir) override;
    tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override;
    tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
    tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override;
    tresult setActive(TBool state) override;
    tresult setState(IBStream* state) override;
    tresult getState(IBStream* state) override;

    tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                               int32 numOuts) override;
    tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override;
    tresult canProcessSampleSize(int32 symbolicSampleSize) override;
    uint32 getLatencySamples() override;
    tresult setupProcessing(ProcessSetup& setup) override;
    tresult setProcessing(TBool state) override;
    tresult process(ProcessData& data) override;
    uint32 getTailSamples() override;

    tresult setComponentState(IBStream* state) override;
    int32 getParameterCount() override;
    tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
    tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
    tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
    ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
    ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
    ParamValue getParamNormalized(ParamID id) override;
    tresult setParamNormalized(ParamID id, ParamValue value) override;
    tresult setComponentHandler(IComponentHandler* handler) override;
    IPlugView* createView(FIDString name) override;

    // Edit gestures passed on to the component handler; kResultFalse without one.
    tresult beginEdit(ParamID id);
    tresult performEdit(ParamID id, ParamValue valueNormalized);
    tresult endEdit(ParamID id);

    // One bus as published; the active flag follows activateBus.
    struct Bus {
        BusInfo info;
        SpeakerArrangement arrangement;
        bool active;
    };

    IComponentHandler* getComponentHandler() const { return componentHandler_; }
    const ProcessSetup& getProcessSetup() const { return processSetup_; }

protected:
    // Takes ownership. Parameters are listed in the order added.
    Parameter* addParameter(Parameter* parameter);
    Parameter* getParameterObject(ParamID id) const;
    void removeAllParameters();
    void addAudioInput(const char* name, SpeakerArrangement arrangement, BusType type, uint32 flags);
    void addAudioOutput(const char* name, SpeakerArrangement arrangement, BusType type, uint32 flags);
    void addEventInput(const char* name, int32 channels);
    void removeAllBuses();
    std::vector<Bus>* busList(MediaType type, BusDirection dir);
    int32 getAudioInputCount() const { return static_cast<int32>(audioInputs_.size()); }

    ProcessSetup processSetup_;
    FUnknown* hostContext_ = nullptr;
    IComponentHandler* componentHandler_ = nullptr;

private:
    std::atomic<uint32> refs_{1};
    std::vector<std::unique_ptr<Parameter>> parameters_;
    std::vector<Bus> audioInputs_;
    std::vector<Bus> audioOutputs_;
    std::vector<Bus> eventInputs_;
};

} // namespace Vst
} // namespace Steinberg
