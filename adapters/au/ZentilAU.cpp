// Construction, properties and parameters of the Audio Unit adapter.
#include "adapters/au/ZentilAU.h"

#include "adapters/au/ZentilAUEditorDispatcher.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilOS.h"
#include "framework/params/ParameterProperty.h"

#include <cstring>

// Index into getZentilPluginList() for the entry each new ZentilAU describes. The constructor
// reads it before anything else is set up.
int __AU__pluginID = 0;

namespace {

// Block size announced to the driver before the host names its real maximum. Initialize and
// SetMaxFramesPerSlice set it up again with the host's value.
constexpr int kInitialBlockSize = 1024;

AudioStreamBasicDescription stereoFloat(double rate)
{
    AudioStreamBasicDescription f{};
    f.mSampleRate = rate;
    f.mFormatID = kAudioFormatLinearPCM;
    f.mFormatFlags = 0x29;
    f.mBytesPerPacket = 4;
    f.mFramesPerPacket = 1;
    f.mBytesPerFrame = 4;
    f.mChannelsPerFrame = 2;
    f.mBitsPerChannel = 32;
    return f;
}

// Copies exactly sizeof value bytes into the host's buffer. The buffer must be at least that
// large, matching the size GetPropertyInfo advertises: 4 for the int32 and uint32 properties, 8
// for the pointer-valued custom properties.
template <class T>
OSStatus put(void* data, const T& value)
{
    std::memcpy(data, &value, sizeof value);
    return noErr;
}

AudioUnitParameterUnit unitFor(Zentil::ParameterUnitType type)
{
    // Several plug-in units share one Audio Unit unit, for example both percent types. Any type
    // not listed falls back to the generic unit.
    switch (type) {
    case Zentil::kUnitMilliseconds: return kAudioUnitParameterUnit_Milliseconds;
    case Zentil::kUnitPercentOfRange:
    case Zentil::kUnitPercent: return kAudioUnitParameterUnit_Percent;
    case Zentil::kUnitGainDecibels:
    case Zentil::kUnitDecibels: return kAudioUnitParameterUnit_Decibels;
    case Zentil::kUnitHertz: return kAudioUnitParameterUnit_Hertz;
    case Zentil::kUnitOnOff: return kAudioUnitParameterUnit_Boolean;
    case Zentil::kUnitPan: return kAudioUnitParameterUnit_Pan;
    case Zentil::kUnitNumber:
    case Zentil::kUnitNoteName: return kAudioUnitParameterUnit_MIDINoteNumber;
    case Zentil::kUnitSteps: return kAudioUnitParameterUnit_Indexed;
    case Zentil::kUnitRatio: return kAudioUnitParameterUnit_Ratio;
    default: return kAudioUnitParameterUnit_Generic;
    }
}

} // namespace

// The base element counts come straight from the plug-in list entry, so they are known before
// description_ is copied.
ZentilAU::ZentilAU(ComponentInstance instance)
    : MusicDeviceBase(instance, uint32_t(getZentilPluginList()[__AU__pluginID].stereoInputs),
                      uint32_t(getZentilPluginList()[__AU__pluginID].stereoOutputs), 1)
{
    CreateElements();
    description_ = getZentilPluginList()[__AU__pluginID];
    presetName_ = CFStringCreateWithCString(kCFAllocatorDefault, "untitled", kCFStringEncodingISOLatin1);
    hostName_ = CFStringCreateWithCString(kCFAllocatorDefault, "com.ZentilAU", kCFStringEncodingISOLatin1);
    inputChannels_ = 2 * int64_t(description_.stereoInputs);
    inputFormatChannels_ = int32_t(inputChannels_);
    midiQueue_.reserve(kMidiQueueCapacity);

    // If no plug-in object is created, the unit stays without links, driver or mirrors.
    // automatableCount() then answers 0, so every parameter call is refused, and the destructor
    // skips its teardown block.
    plugin_.reset(createZentilInstance(this, long(description_.pluginId)));
    if (!plugin_)
        return;

    const int n = plugin_->getParameterCount_automateable();
    // parameterNames_ gets one entry for every automation index, with an empty name when the
    // property is null. links_ and the listener registration are made only for non-null
    // properties.
    for (int i = 0; i < n; ++i) {
        Zentil::ParameterProperty* p = plugin_->getParameterProperty_automateable(i);
        char name[128] = {};
        if (p) {
            std::strncpy(name, p->getParamShortName(), sizeof name - 1);
            // The mirror copies the property and its render hooks, so text shown to the host is
            // rendered the same way as in the plug-in. It carries its automation index for use in
            // later notifications.
            Zentil::ParameterProperty* mirror = mirrors_.CreateProperty(p);
            mirror->setPlainRenderHook(p->getPlainRenderHook());
            mirror->setParameterRenderHook(p->getParameterRenderHook());
            mirror->setAutomationIndex(i);
            auto link = std::make_unique<CAutomationParameterLink>();
            link->mirror = mirror;
            link->parameter = p;
            links_.push_back(std::move(link));
            p->AddListener(this, true);
        }
        parameterNames_.push_back(CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingISOLatin1));
    }

    // A side chain adds a second input bus and a second stereo pair. For example, one stereo input
    // plus a side chain gives description_.stereoInputs 2 and inputChannels_ 4.
    if (description_.hasSideChain) {
        SetBusCount(kAudioUnitScope_Input, 2);
        sideChain_ = true;
        ++description_.stereoInputs;
        inputChannels_ += 2;
    }
    outputBuses_ = description_.stereoOutputs;
    if (outputBuses_ > 1)
        SetBusCount(kAudioUnitScope_Output, uint32_t(outputBuses_));
    // The input table reserves two more slots when a side chain exists. With one stereo input plus
    // a side chain, this gives 4 + 2 = 6 pointers.
    inputPointers_.assign(size_t(inputChannels_ + (sideChain_ ? 2 : 0)), nullptr);
    // Two output pointers per bus, with at least one bus. Zero or one output bus gives 2 pointers;
    // three buses give 6.
    outputPointers_.assign(size_t(2 * std::max(outputBuses_, 1)), nullptr);

    // The driver announces rate and block size and starts processing.
    driver_ = std::make_unique<Zentil::HostProcessDriver>(*plugin_);
    driver_->setup(sampleRate_, kInitialBlockSize);
    // Only input and output element 0 get the initial two-channel float format at the current
    // sampleRate_.
    if (InputCount() > 0)
        GetInput(0)->SetStreamFormat(stereoFloat(sampleRate_));
    if (AUOutputElement* out = GetOutput(0))
        out->SetStreamFormat(stereoFloat(sampleRate_));
    driver_->activate();
}

ZentilAU::~ZentilAU()
{
    if (presetName_)
        CFRelease(presetName_);
    if (hostName_)
        CFRelease(hostName_);
    // Listeners are removed first, so no parameterChanged can arrive while the driver and plug-in
    // are being torn down. The driver is destroyed before the plug-in it was built on.
    if (plugin_) {
        for (auto& link : links_)
            if (link->parameter)
                link->parameter->ForgetListener(this);
        driver_->deactivate();
        for (CFStringRef name : parameterNames_)
            if (name)
                CFRelease(name);
        driver_.reset();
        plugin_.reset();
    }
}

int ZentilAU::automatableCount() const
{
    return plugin_ ? plugin_->getParameterCount_automateable() : 0;
}

uint32_t ZentilAU::Version()
{
    return uint32_t(description_.versionNumber);
}

std::string ZentilAU::getPresetName() const
{
    char text[256];
    // If the name does not fit the 256-byte buffer, or cannot be converted, the result is an empty
    // string.
    return CFStringGetCString(presetName_, text, sizeof text, kCFStringEncodingUTF8) ? text : "";
}

OSStatus ZentilAU::Initialize()
{
    // Channel counts above 2 are refused on input 0 (only when the plug-in has inputs) and on
    // output 0. The counts that pass are then recorded for rendering.
    if (InputCount() > 0 && description_.stereoInputs > 0 && GetInput(0)->NumberChannels() > 2)
        return kAudioUnitErr_FormatNotSupported;
    AUOutputElement* out = GetOutput(0);
    if (!out)
        return kAudioUnitErr_InvalidElement;
    if (out->NumberChannels() > 2)
        return kAudioUnitErr_FormatNotSupported;
    if (InputCount() > 0 && description_.stereoInputs > 0)
        inputFormatChannels_ = int32_t(GetInput(0)->NumberChannels());
    outputFormatChannels_ = int32_t(out->NumberChannels());
    // Rate and the largest slice the host will render, with the chain started clean.
    if (driver_) {
        // The host's largest slice replaces kInitialBlockSize. largestBlock_ remembers it so that
        // a later rate change can set the driver up with the same size.
        driver_->setup(sampleRate_, int(GetMaxFramesPerSlice()));
        driver_->activate();
        largestBlock_ = GetMaxFramesPerSlice();
    }
    return noErr;
}

OSStatus ZentilAU::Reset(AudioUnitScope scope, AudioUnitElement element)
{
    if (plugin_)
        plugin_->reset();
    return MusicDeviceBase::Reset(scope, element);
}

void ZentilAU::SetMaxFramesPerSlice(uint32_t frames)
{
    // The base records the new size first. The driver is then set up and activated again with it,
    // and both largestBlock_ and maxFrames_ follow.
    MusicDeviceBase::SetMaxFramesPerSlice(frames);
    largestBlock_ = frames;
    maxFrames_ = frames;
    if (driver_) {
        driver_->setup(sampleRate_, int(frames));
        driver_->activate();
    }
}

// ---- properties -----------------------------------------------------------------------------------------

OSStatus ZentilAU::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                   uint32_t& size, bool& writable)
{
    static const AUPropertyShape kOwn[] = {
        {kAudioUnitProperty_BypassEffect, 4, true, true},
        {kAudioUnitProperty_RenderQuality, 4, true, true},
        {kAudioUnitProperty_OfflineRender, 4, true, true},
        {kAudioUnitProperty_ParameterStringFromValue, sizeof(AudioUnitParameterStringFromValue), false, true},
        {kAudioUnitProperty_AUHostIdentifier, sizeof(AUHostVersionIdentifier), true, false},
        {kMusicDeviceProperty_InstrumentCount, 4, false, true},
        {kZentilAUPropertyPluginInstance, 8, false, false},
        {kZentilAUPropertyEditorDispatcher, 8, false, false},
        {kZentilAUPropertyEditorView, 8, true, false},
    };
    // The unit's own properties are answered from the table before the base is asked.
    if (findPropertyShape(kOwn, id, scope, size, writable))
        return noErr;
    if (id == kAudioUnitProperty_DependentParameters) {
        // Sized, but answered by the base (which does not offer it).
        size = 8;
        writable = false;
    }
    return MusicDeviceBase::GetPropertyInfo(id, scope, element, size, writable);
}

OSStatus ZentilAU::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data)
{
    const bool global = scope == kAudioUnitScope_Global;
    switch (id) {
    case kAudioUnitProperty_BypassEffect:
        // The standard properties are answered only in global scope; other scopes fall through to
        // the base. The three custom properties below ignore scope.
        if (global)
            return put(data, bypass_);
        break;
    case kAudioUnitProperty_RenderQuality:
        if (global)
            return put(data, renderQuality_);
        break;
    case kAudioUnitProperty_OfflineRender:
        if (global)
            return put(data, offlineRender_);
        break;
    case kMusicDeviceProperty_InstrumentCount:
        if (global)
            return put(data, uint32_t(1));
        break;
    case kZentilAUPropertyPluginInstance:
        return put(data, static_cast<void*>(plugin_.get()));
    case kZentilAUPropertyEditorView:
        return put(data, customSlot_);
    case kZentilAUPropertyEditorDispatcher:
        // The host receives the address of the dispatcher function, not the result of a call.
        // ZentilAUEditorView casts it back to a function pointer.
        return put(data, reinterpret_cast<void*>(&ZENTIL_AU_IPluginEditorDispatcher));
    case kAudioUnitProperty_ParameterStringFromValue: {
        if (!global)
            break;
        auto* record = static_cast<AudioUnitParameterStringFromValue*>(data);
        // Both bounds are checked because links_ may be shorter than the automatable count when
        // some property was null.
        if (record->inParamID >= uint32_t(automatableCount()) || record->inParamID >= links_.size())
            return kAudioUnitErr_InvalidParameter;
        const CAutomationParameterLink& link = *links_[record->inParamID];
        float value = 0.0f;
        // A null inValue asks for the parameter's current plain value. Stepped parameters receive
        // plain values from the host, because GetParameterInfo publishes them in plain units. All
        // others arrive normalized and are denormalized first.
        if (!record->inValue)
            value = link.parameter ? link.parameter->getCurrentValue() : 0.0f;
        else if (link.mirror && link.mirror->getUnitType() == Zentil::kUnitSteps)
            value = *record->inValue;
        else if (link.parameter)
            value = float(link.parameter->denormalize(*record->inValue));
        char text[128] = {};
        if (link.parameter)
            link.parameter->getStringFromValue(value, text, sizeof text, 0);
        // The caller receives a newly created string. An empty text still yields a string.
        record->outString = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingISOLatin1);
        return noErr;
    }
    default:
        break;
    }
    return MusicDeviceBase::GetProperty(id, scope, element, data);
}

OSStatus ZentilAU::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                               const void* data, uint32_t size)
{
    const bool global = scope == kAudioUnitScope_Global;
    // Null data is refused for every property, including the ones handed to the base.
    if (!data)
        return kAudioUnitErr_InvalidPropertyValue;
    switch (id) {
    case kAudioUnitProperty_BypassEffect:
        if (!global)
            break;
        if (size < 4)
            return kAudioUnitErr_InvalidPropertyValue;
        // Only the first 4 bytes are read. Any nonzero value switches the plug-in's bypass on.
        std::memcpy(&bypass_, data, 4);
        if (plugin_)
            plugin_->setBypass(bypass_ != 0);
        return noErr;
    case kAudioUnitProperty_RenderQuality:
    case kAudioUnitProperty_OfflineRender:
        if (!global)
            break;
        if (size < 4)
            return kAudioUnitErr_InvalidPropertyValue;
        // One case serves both properties; the id chooses which field takes the 4 bytes.
        std::memcpy(id == kAudioUnitProperty_RenderQuality ? &renderQuality_ : &offlineRender_, data, 4);
        return noErr;
    case kAudioUnitProperty_AUHostIdentifier: {
        if (size < sizeof(AUHostVersionIdentifier))
            return kAudioUnitErr_InvalidPropertyValue;
        AUHostVersionIdentifier record;
        std::memcpy(&record, data, sizeof record);
        // A host name that is not a CFString is refused before anything changes. The new name is
        // retained before the old one is released, so passing the same string again does not free
        // it.
        if (record.hostName && CFGetTypeID(record.hostName) != CFStringGetTypeID())
            return kAudioUnitErr_InvalidPropertyValue;
        if (record.hostName)
            CFRetain(record.hostName);
        if (hostName_)
            CFRelease(hostName_);
        hostName_ = record.hostName;
        hostVersion_ = record.hostVersion;
        return noErr;
    }
    case kZentilAUPropertyEditorView:
        // The slot keeps the address the host passed, not the bytes behind it.
        customSlot_ = const_cast<void*>(data);
        return noErr;
    case kAudioUnitProperty_GetUIComponentList:
        return kAudioUnitErr_PropertyNotWritable;
    default:
        break;
    }
    return MusicDeviceBase::SetProperty(id, scope, element, data, size);
}

uint32_t ZentilAU::SupportedNumChannels(const AUChannelInfo** table)
{
    static const AUChannelInfo effect[] = {{1, 1}, {1, 2}, {2, 2}};
    static const AUChannelInfo stereoIn[] = {{2, 2}};
    static const AUChannelInfo generator[] = {{0, 2}};
    // Effects with inputs offer three input/output pairs: 1 to 1, 1 to 2 and 2 to 2. An instrument
    // with inputs offers only 2 to 2, and a unit without inputs offers only 0 to 2. The returned
    // count matches the length of the table given.
    if (description_.stereoInputs > 0 && description_.pluginType != Zentil::kPluginTypeInstrument) {
        if (table)
            *table = effect;
        return 3;
    }
    if (table)
        *table = description_.stereoInputs > 0 ? stereoIn : generator;
    return 1;
}

OSStatus ZentilAU::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element, const AudioStreamBasicDescription&,
                                      const AudioStreamBasicDescription& format)
{
    // Once initialized, only the channel count may change; a new sample rate is refused.
    if (IsInitialized() && format.mSampleRate != sampleRate_)
        return kAudioUnitErr_FormatNotSupported;
    // Input scope is accepted only when the plug-in has inputs. Any scope other than input or
    // output is refused.
    const bool input = scope == kAudioUnitScope_Input && description_.stereoInputs > 0;
    const bool output = scope == kAudioUnitScope_Output;
    if (!(input || output) || format.mChannelsPerFrame > 2)
        return kAudioUnitErr_FormatNotSupported;
    AUElement* e = GetElement(scope, element);
    if (!e)
        return kAudioUnitErr_InvalidElement;
    const OSStatus status = e->SetStreamFormat(format);
    if (status != noErr)
        return status;
    // A new rate sets the driver up again with the largest known block. For example, before
    // Initialize largestBlock_ is 0, so maxFrames_ (1024 by default) is used; the size is never
    // below 1.
    if (format.mSampleRate != sampleRate_) {
        sampleRate_ = format.mSampleRate;
        if (driver_)
            driver_->setup(sampleRate_, int(std::max<int64_t>(1, largestBlock_ ? largestBlock_ : maxFrames_)));
    }
    (input ? inputFormatChannels_ : outputFormatChannels_) = int32_t(format.mChannelsPerFrame);
    PropertyChanged(kAudioUnitProperty_StreamFormat, scope, element);
    return noErr;
}

// ---- parameters -----------------------------------------------------------------------------------------

OSStatus ZentilAU::GetParameterList(AudioUnitScope scope, AudioUnitParameterID* list, uint32_t& count)
{
    if (scope != kAudioUnitScope_Global)
        return MusicDeviceBase::GetParameterList(scope, list, count);
    // The ids are simply 0 to count−1. With a null list only the count is returned, so the host
    // can size its buffer first.
    count = uint32_t(automatableCount());
    if (list)
        for (uint32_t i = 0; i < count; ++i)
            list[i] = i;
    return noErr;
}

OSStatus ZentilAU::GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info)
{
    if (scope != kAudioUnitScope_Global)
        return MusicDeviceBase::GetParameterInfo(scope, id, info);
    // A missing link or a null parameter is refused rather than described.
    if (id >= links_.size() || !links_[id]->parameter)
        return kAudioUnitErr_InvalidPropertyValue;
    Zentil::ParameterProperty* p = links_[id]->parameter;
    // The short name is cut to the field size and always ends with a terminator.
    std::strncpy(info.name, p->getParamShortName(), sizeof info.name - 1);
    info.name[sizeof info.name - 1] = '\0';
    // The CFString is shared, not copied; the unit keeps ownership until the destructor releases
    // it.
    info.cfNameString = id < parameterNames_.size() ? parameterNames_[id] : nullptr;
    info.unit = unitFor(p->getUnitType());
    // Stepped parameters are published with their plain minimum, maximum and default. Every other
    // parameter is published on 0..1, with its normalized default.
    if (p->getUnitType() == Zentil::kUnitSteps) {
        info.minValue = p->getMin();
        info.maxValue = p->getMax();
        info.defaultValue = p->getDefaultValue();
    } else {
        info.minValue = 0.0f;
        info.maxValue = 1.0f;
        info.defaultValue = p->getDefaultValue_normalized();
    }
    info.flags = 0xC8A00000u;
    return noErr;
}

OSStatus ZentilAU::GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                AudioUnitParameterValue& value)
{
    // Only global scope, element 0, is answered here; anything else goes to the base.
    if (scope != kAudioUnitScope_Global || element != 0)
        return MusicDeviceBase::GetParameter(id, scope, element, value);
    if (int64_t(id) >= automatableCount() || id >= links_.size())
        return kAudioUnitErr_InvalidPropertyValue;
    CAutomationParameterLink& link = *links_[id];
    if (!link.mirror)
        return MusicDeviceBase::GetParameter(id, scope, element, value);
    // The host never reads a stale mirror: automation, presets and restored states reach the plug-in's
    // parameters without passing here.
    if (link.parameter)
        link.mirror->setValue(link.parameter->getCurrentValue());
    // The returned value follows the same convention as GetParameterInfo: a plain integer for
    // stepped parameters, normalized otherwise.
    value = link.mirror->getUnitType() == Zentil::kUnitSteps ? float(link.mirror->getCurrentValue_asINT())
                                                             : link.mirror->getCurrentValue_normalized();
    return noErr;
}

OSStatus ZentilAU::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                AudioUnitParameterValue value, uint32_t bufferOffset)
{
    if (scope != kAudioUnitScope_Global || element != 0)
        return MusicDeviceBase::SetParameter(id, scope, element, value, bufferOffset);
    if (int64_t(id) >= automatableCount() || id >= links_.size())
        return kAudioUnitErr_InvalidPropertyValue;
    CAutomationParameterLink& link = *links_[id];
    if (!link.mirror)
        return MusicDeviceBase::SetParameter(id, scope, element, value, bufferOffset);
    float normalized = value;
    // A stepped value arrives in plain units and is normalized through the mirror, so both
    // branches below work in 0..1.
    if (link.mirror->getUnitType() == Zentil::kUnitSteps)
        normalized = float(link.mirror->normalize(value));
    // With automation sync the value waits for its grid point; without it, it is set once, now.
    if (plugin_->getAutomationSyncResoltution() != Zentil::kAutomationSyncOff) {
        // The queued event carries the normalized value with offset 0. The mirror is not touched
        // here.
        plugin_->addSyncParameterSetEvent(link.parameter, normalized, 0);
    } else {
        link.mirror->setValue_Normalized(this, normalized);
        // The mirror is set before the plug-in parameter, with this unit given as the source of
        // both edits.
        link.parameter->setValue_Normalized(this, normalized);
    }
    return noErr;
}

void ZentilAU::refreshMirrors()
{
    // Copies every parameter's current plain value into its mirror. Links missing either side are
    // skipped.
    for (auto& link : links_)
        if (link->mirror && link->parameter)
            link->mirror->setValue(link->parameter->getCurrentValue());
}
