/*
 * Implements one object that acts as processing component, audio processor and edit controller at
 * once, so a host reaches all three through queryInterface on the same instance. Buses are added
 * with addAudioInput, addAudioOutput and addEventInput, and parameters with addParameter. The
 * object owns its parameters, and the host reads them by index or id. A reference count deletes
 * the object when release takes it to zero. terminate clears parameters and buses and drops the
 * host context and handler, after which initialize may run again. Processing, state and views
 * return kNotImplemented or defaults here.
 */
#include "platform/vst3/SingleComponentEffect.h"

#include "platform/vst3/Vst3Text.h"

#include <bitset>
#include <cstring>

namespace Steinberg {
namespace Vst {

SingleComponentEffect::SingleComponentEffect()
{
    // Defaults stand until setupProcessing copies in the host's setup.
    processSetup_.processMode = kRealtime;
    processSetup_.symbolicSampleSize = kSample32;
    processSetup_.maxSamplesPerBlock = 1024;
    processSetup_.sampleRate = 44100.0;
}

SingleComponentEffect::~SingleComponentEffect()
{
    // Drops the references taken in setComponentHandler and initialize if terminate has not
    // already done so.
    if (componentHandler_)
        componentHandler_->release();
    if (hostContext_)
        hostContext_->release();
}

tresult SingleComponentEffect::queryInterface(const TUID iid, void** obj)
{
    // A null out pointer is refused before anything is written.
    if (!obj)
        return kInvalidArgument;
    // Each candidate is tried in turn. IComponent and IEditController both derive from
    // IPluginBase, so IPluginBase and FUnknown are reached through the IComponent cast; that picks
    // one subobject and gives the same pointer on every query.
    if (vst3Offer<IComponent>(iid, obj, this) || vst3Offer<IAudioProcessor>(iid, obj, this) ||
        vst3Offer<IEditController>(iid, obj, this) ||
        vst3Offer<IPluginBase>(iid, obj, static_cast<IComponent*>(this)) ||
        vst3Offer<FUnknown>(iid, obj, static_cast<IComponent*>(this)))
        return kResultOk;
    *obj = nullptr;
    // *obj has been cleared to null so the caller never sees a stale pointer.
    return kNoInterface;
}

uint32 SingleComponentEffect::addRef()
{
    return ++refs_;
}

uint32 SingleComponentEffect::release()
{
    const uint32 left = --refs_;
    // delete this needs the object to have been created with new; no member is touched after it.
    if (left == 0)
        delete this;
    return left;
}

tresult SingleComponentEffect::initialize(FUnknown* context)
{
    // A second initialize while a context is held is refused. A null context leaves hostContext_
    // null, so a later call can still succeed.
    if (hostContext_)
        return kResultFalse;
    hostContext_ = context;
    if (hostContext_)
        hostContext_->addRef();
    return kResultOk;
}

tresult SingleComponentEffect::terminate()
{
    // Destroys every owned parameter, so pointers returned by addParameter become invalid here.
    removeAllParameters();
    removeAllBuses();
    if (componentHandler_) {
        componentHandler_->release();
        componentHandler_ = nullptr;
    }
    if (hostContext_) {
        hostContext_->release();
        hostContext_ = nullptr;
    }
    return kResultOk;
}

tresult SingleComponentEffect::getControllerClassId(TUID)
{
    // No separate controller class exists; the host gets the controller from this same object
    // through queryInterface.
    return kNotImplemented;
}

tresult SingleComponentEffect::setIoMode(IoMode)
{
    // Every mode is accepted and ignored.
    return kResultOk;
}

std::vector<SingleComponentEffect::Bus>* SingleComponentEffect::busList(MediaType type, BusDirection dir)
{
    // Only audio input, audio output and event input buses exist. Other pairs yield null, so
    // getBusCount reports 0 and the indexed calls return kInvalidArgument.
    if (type == kAudio)
        return dir == kInput ? &audioInputs_ : dir == kOutput ? &audioOutputs_ : nullptr;
    if (type == kEvent && dir == kInput)
        return &eventInputs_;
    return nullptr;
}

int32 SingleComponentEffect::getBusCount(MediaType type, BusDirection dir)
{
    const auto* list = busList(type, dir);
    return list ? static_cast<int32>(list->size()) : 0;
}

tresult SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus)
{
    const auto* list = busList(type, dir);
    // A negative index or one past the end is refused before indexing.
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size())
        return kInvalidArgument;
    bus = (*list)[static_cast<size_t>(index)].info;
    return kResultOk;
}

tresult SingleComponentEffect::getRoutingInfo(RoutingInfo&, RoutingInfo&)
{
    return kNotImplemented;
}

tresult SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
    auto* list = busList(type, dir);
    // Only the bus's active flag changes, and any nonzero state counts as active; the info flags
    // stay as created.
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size())
        return kInvalidArgument;
    (*list)[static_cast<size_t>(index)].active = state != 0;
    return kResultOk;
}

tresult SingleComponentEffect::setActive(TBool)
{
    // Activation is accepted without any action.
    return kResultOk;
}

tresult SingleComponentEffect::setState(IBStream*)
{
    // Component state is neither saved nor restored here.
    return kNotImplemented;
}

tresult SingleComponentEffect::getState(IBStream*)
{
    return kNotImplemented;
}

static int32 channelsOf(SpeakerArrangement arrangement)
{
    // The channel count is the number of set speaker bits; e.g. two bits give 2 and an empty
    // arrangement gives 0.
    return static_cast<int32>(std::bitset<64>(arrangement).count());
}

tresult SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts)
{
    // The host may only rearrange existing audio buses: a count that differs from the bus lists is
    // refused, and this is checked before the pointers.
    if (numIns < 0 || numOuts < 0 || static_cast<size_t>(numIns) != audioInputs_.size() ||
        static_cast<size_t>(numOuts) != audioOutputs_.size())
        return kResultFalse;
    // Null arrays are refused only when their count is nonzero, so zero buses may come with null.
    if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
        return kInvalidArgument;
    // Only mono and stereo buses are processed.
    for (int32 i = 0; i < numIns; ++i)
        if (channelsOf(inputs[i]) < 1 || channelsOf(inputs[i]) > 2)
            return kResultFalse;
    for (int32 i = 0; i < numOuts; ++i)
        if (channelsOf(outputs[i]) < 1 || channelsOf(outputs[i]) > 2)
            return kResultFalse;
    // Every arrangement is validated before any is applied, so a rejected call leaves all buses as
    // they were.
    auto apply = [](Bus& bus, SpeakerArrangement arrangement) {
        bus.arrangement = arrangement;
        // The reported channel count follows the new arrangement; e.g. moving from mono to stereo
        // changes it from 1 to 2.
        bus.info.channelCount = channelsOf(arrangement);
    };
    for (int32 i = 0; i < numIns; ++i)
        apply(audioInputs_[static_cast<size_t>(i)], inputs[i]);
    for (int32 i = 0; i < numOuts; ++i)
        apply(audioOutputs_[static_cast<size_t>(i)], outputs[i]);
    return kResultOk;
}

tresult SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
    // Only audio buses carry an arrangement; the event list is not reachable here.
    const auto* list = busList(kAudio, dir);
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size())
        return kInvalidArgument;
    arr = (*list)[static_cast<size_t>(index)].arrangement;
    return kResultOk;
}

tresult SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
    // Only 32-bit float samples are supported.
    return symbolicSampleSize == kSample32 ? kResultOk : kResultFalse;
}

uint32 SingleComponentEffect::getLatencySamples()
{
    return 0;
}

tresult SingleComponentEffect::setupProcessing(ProcessSetup& setup)
{
    // A 64-bit setup is refused and the previous setup is kept.
    if (setup.symbolicSampleSize != kSample32)
        return kResultFalse;
    processSetup_ = setup;
    return kResultOk;
}

tresult SingleComponentEffect::setProcessing(TBool)
{
    // Start and stop of processing are accepted and ignored.
    return kResultOk;
}

tresult SingleComponentEffect::process(ProcessData&)
{
    // Audio processing is not implemented here.
    return kNotImplemented;
}

uint32 SingleComponentEffect::getTailSamples()
{
    return 0;
}

tresult SingleComponentEffect::setComponentState(IBStream*)
{
    return kNotImplemented;
}

int32 SingleComponentEffect::getParameterCount()
{
    return static_cast<int32>(parameters_.size());
}

tresult SingleComponentEffect::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    // Unlike the bus calls, an out-of-range index returns kResultFalse.
    if (paramIndex < 0 || static_cast<size_t>(paramIndex) >= parameters_.size())
        return kResultFalse;
    // Copies the record, so later edits to the parameter are not seen in this copy.
    info = parameters_[static_cast<size_t>(paramIndex)]->getInfo();
    return kResultOk;
}

Parameter* SingleComponentEffect::getParameterObject(ParamID id) const
{
    // Linear scan in adding order; with duplicate ids the first parameter added wins.
    for (const auto& p : parameters_)
        if (p->getInfo().id == id)
            return p.get();
    return nullptr;
}

tresult SingleComponentEffect::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    Parameter* p = getParameterObject(id);
    // An unknown id or a null buffer returns kResultFalse.
    if (!p || !string)
        return kResultFalse;
    p->toString(valueNormalized, string);
    return kResultOk;
}

tresult SingleComponentEffect::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    Parameter* p = getParameterObject(id);
    if (!p || !string)
        return kResultFalse;
    return p->fromString(string, valueNormalized) ? kResultOk : kResultFalse;
}

ParamValue SingleComponentEffect::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
    Parameter* p = getParameterObject(id);
    // An unknown id passes the value through unchanged, and the same holds for the reverse
    // conversion below.
    return p ? p->toPlain(valueNormalized) : valueNormalized;
}

ParamValue SingleComponentEffect::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    Parameter* p = getParameterObject(id);
    return p ? p->toNormalized(plainValue) : plainValue;
}

ParamValue SingleComponentEffect::getParamNormalized(ParamID id)
{
    Parameter* p = getParameterObject(id);
    // An unknown id reads as 0.0.
    return p ? p->getNormalized() : 0.0;
}

tresult SingleComponentEffect::setParamNormalized(ParamID id, ParamValue value)
{
    Parameter* p = getParameterObject(id);
    if (!p)
        return kResultFalse;
    // NaN returns kResultFalse; out-of-range values clamp, e.g. 1.5 is stored as 1.0.
    return p->setNormalized(value) ? kResultOk : kResultFalse;
}

tresult SingleComponentEffect::setComponentHandler(IComponentHandler* handler)
{
    // Setting the same handler again keeps exactly one reference.
    if (handler == componentHandler_)
        return kResultOk;
    // The new handler is retained before the old one is released; a null handler simply clears it.
    if (handler)
        handler->addRef();
    if (componentHandler_)
        componentHandler_->release();
    componentHandler_ = handler;
    return kResultOk;
}

IPlugView* SingleComponentEffect::createView(FIDString)
{
    return nullptr;
}

tresult SingleComponentEffect::beginEdit(ParamID id)
{
    // Each edit call is forwarded to the host's handler and returns kResultFalse while no handler
    // is set.
    return componentHandler_ ? componentHandler_->beginEdit(id) : kResultFalse;
}

tresult SingleComponentEffect::performEdit(ParamID id, ParamValue valueNormalized)
{
    return componentHandler_ ? componentHandler_->performEdit(id, valueNormalized) : kResultFalse;
}

tresult SingleComponentEffect::endEdit(ParamID id)
{
    return componentHandler_ ? componentHandler_->endEdit(id) : kResultFalse;
}

Parameter* SingleComponentEffect::addParameter(Parameter* parameter)
{
    // A null parameter stores nothing and returns null.
    if (!parameter)
        return nullptr;
    // The list takes ownership; the parameter lives until removeAllParameters, terminate or the
    // object's destruction.
    parameters_.emplace_back(parameter);
    return parameter;
}

void SingleComponentEffect::removeAllParameters()
{
    parameters_.clear();
}


static SingleComponentEffect::Bus makeBus(MediaType media, BusDirection dir, const char* name, int32 channels,
                                          SpeakerArrangement arrangement, BusType type, uint32 flags)
{
    // Value-initialisation zeroes the whole record, including the name, before its fields are
    // filled.
    SingleComponentEffect::Bus bus{};
    bus.info.mediaType = media;
    bus.info.direction = dir;
    bus.info.channelCount = channels;
    vst3CopyUtf16(bus.info.name, name);
    bus.info.busType = type;
    bus.info.flags = flags;
    bus.arrangement = arrangement;
    // A bus starts active only when its flags include kDefaultActive.
    bus.active = (flags & BusInfo::kDefaultActive) != 0;
    return bus;
}

void SingleComponentEffect::addAudioInput(const char* name, SpeakerArrangement arrangement, BusType type, uint32 flags)
{
    // The channel count comes from the arrangement's set bits, e.g. 2 for stereo.
    audioInputs_.push_back(makeBus(kAudio, kInput, name, channelsOf(arrangement), arrangement, type, flags));
}

void SingleComponentEffect::addAudioOutput(const char* name, SpeakerArrangement arrangement, BusType type,
                                           uint32 flags)
{
    audioOutputs_.push_back(makeBus(kAudio, kOutput, name, channelsOf(arrangement), arrangement, type, flags));
}

void SingleComponentEffect::addEventInput(const char* name, int32 channels)
{
    // Event buses take their channel count directly, have an empty arrangement, are main buses and
    // always start active.
    eventInputs_.push_back(makeBus(kEvent, kInput, name, channels, 0, kMain, BusInfo::kDefaultActive));
}

void SingleComponentEffect::removeAllBuses()
{
    // Clears all three lists, after which every bus query reports zero buses.
    audioInputs_.clear();
    audioOutputs_.clear();
    eventInputs_.clear();
}

} // namespace Vst
} // namespace Steinberg
