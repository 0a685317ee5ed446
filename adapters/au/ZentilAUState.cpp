// The class-info dictionary and the host callbacks of the Audio Unit adapter (main thread).
#include "adapters/au/ZentilAU.h"

#include "framework/ZentilOS.h"
#include "framework/params/ParameterProperty.h"

#include <cstring>

namespace {

constexpr int32_t kManufacturer = 0x77556272; // 'wUbr'
constexpr int32_t kTypeEffect = 0x61756678;   // 'aufx'
constexpr int32_t kTypeMidiEffect = 0x61756D66; // 'aumf'
constexpr int32_t kTypeInstrument = 0x61756D75; // 'aumu'

void setNumber(CFMutableDictionaryRef d, const char* key, int32_t value)
{
    // Each call builds the key as a UTF-8 CFString and the value as a 32-bit CFNumber.
    CFRef k(CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8));
    CFRef v(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value));
    CFDictionarySetValue(d, k.get(), v.get());
}

void setValue(CFMutableDictionaryRef d, const char* key, CFTypeRef value)
{
    CFRef k(CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8));
    CFDictionarySetValue(d, k.get(), value);
}

CFTypeRef lookUp(CFDictionaryRef d, const char* key)
{
    CFRef k(CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8));
    return static_cast<CFTypeRef>(CFDictionaryGetValue(d, k.get()));
}

// True only when the key exists, holds a CFNumber, and that number converts to a 32-bit integer
// without loss.
bool number(CFDictionaryRef d, const char* key, int32_t& out)
{
    CFTypeRef v = lookUp(d, key);
    return v && CFGetTypeID(v) == CFNumberGetTypeID() && CFNumberGetValue(v, kCFNumberSInt32Type, &out);
}

} // namespace

OSStatus ZentilAU::SaveState(CFPropertyListRef* out)
{
    if (!out)
        return kAudioUnitErr_InvalidParameter;
    *out = nullptr;
    if (!plugin_)
        return kAudioUnitErr_Uninitialized;
    const int32_t program = plugin_->getCurrentProgram();
    char* bytes = nullptr;
    const long size = plugin_->getBankDataChunk(&bytes);
    // A negative size, or a positive size with no bytes, refuses the save with -1 and leaves *out
    // null.
    if (size < 0 || (size > 0 && !bytes))
        return -1;
    // An empty chunk makes no CFData, and the dictionary then carries no data key.
    CFRef data(size > 0 ? CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const uint8_t*>(bytes), size) : nullptr);
    if (size > 0 && !data.get())
        return -1;

    CFMutableDictionaryRef d = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, nullptr, nullptr);
    setNumber(d, "version", 0);
    // The type key is written only for the three known plug-in types; any other type saves without
    // one.
    switch (description_.pluginType) {
    case Zentil::kPluginTypeEffect: setNumber(d, "type", kTypeEffect); break;
    case Zentil::kPluginTypeMidiEffect: setNumber(d, "type", kTypeMidiEffect); break;
    case Zentil::kPluginTypeInstrument: setNumber(d, "type", kTypeInstrument); break;
    default: break;
    }
    // Only the low 32 bits of the plug-in id go into the subtype; RestoreState compares against
    // the same value.
    setNumber(d, "subtype", static_cast<int32_t>(description_.pluginId & 0xFFFFFFFF));
    setNumber(d, "manufacturer", kManufacturer);
    setValue(d, "name", presetName_);
    if (data.get())
        setValue(d, "data", data.get());
    setNumber(d, "program", program);
    *out = d;
    return noErr;
}

OSStatus ZentilAU::RestoreState(CFPropertyListRef state)
{
    if (!state)
        return kAudioUnitErr_InvalidParameter;
    if (CFGetTypeID(state) != CFDictionaryGetTypeID() || !plugin_)
        return kAudioUnitErr_InvalidPropertyValue;
    // Everything is checked before anything changes: a refused state leaves name, data and program alone.
    int32_t version = -1, subtype = 0, manufacturer = 0, program = 0;
    // Only the two versions named here are accepted; a missing or non-numeric version is refused
    // too.
    if (!number(state, "version", version) || (version != 0 && version != 4097))
        return kAudioUnitErr_InvalidPropertyValue;
    // Subtype and manufacturer must both match this plug-in, so a state saved by another plug-in
    // is refused before its data is touched.
    if (!number(state, "subtype", subtype) || subtype != static_cast<int32_t>(description_.pluginId & 0xFFFFFFFF))
        return kAudioUnitErr_InvalidPropertyValue;
    if (!number(state, "manufacturer", manufacturer) || manufacturer != kManufacturer)
        return kAudioUnitErr_InvalidPropertyValue;
    CFTypeRef name = lookUp(state, "name");
    // The name is optional, but when present it must be a string.
    if (name && CFGetTypeID(name) != CFStringGetTypeID())
        return kAudioUnitErr_InvalidPropertyValue;
    CFTypeRef data = lookUp(state, "data");
    // Data of the wrong type returns -1 rather than the property error used by the other checks.
    if (data && CFGetTypeID(data) != CFDataGetTypeID())
        return -1;
    if (!number(state, "program", program))
        return kAudioUnitErr_InvalidPropertyValue;
    // The chunk is applied last among the checks: if the plug-in refuses it, the function returns
    // before name and program change. An empty or missing chunk is skipped.
    if (data && CFDataGetLength(data) > 0 &&
        !plugin_->applyDataChunk(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), CFDataGetLength(data)))
        return kAudioUnitErr_InvalidPropertyValue;

    // A missing name becomes "untitled"; the new name is retained or created before the old one is
    // released.
    CFStringRef newName = name ? CFRetain(name)
                               : CFStringCreateWithCString(kCFAllocatorDefault, "untitled", kCFStringEncodingISOLatin1);
    if (presetName_)
        CFRelease(presetName_);
    presetName_ = newName;
    PropertyChanged(kAudioUnitProperty_CurrentPreset, kAudioUnitScope_Global, 0);
    PropertyChanged(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0);
    // The program is set only after the chunk has been applied.
    plugin_->setProgram(program);
    refreshMirrors();
    // Every parameter is announced changed so listening hosts and views re-read all values after
    // the load.
    for (uint32_t i = 0; i < links_.size(); ++i)
        notify(kAudioUnitEvent_ParameterValueChange, i);
    return noErr;
}

// ---- host callbacks -------------------------------------------------------------------------------------

void ZentilAU::notify(AudioUnitEventType type, AudioUnitParameterID id)
{
    // The parameter id is the automation index, in global scope, element 0.
    AudioUnitEvent e{};
    e.mEventType = type;
    e.mArgument.mParameter = AudioUnitParameter{GetComponentInstance(), id, kAudioUnitScope_Global, 0};
    AUEventListenerNotify(nullptr, nullptr, &e);
}

bool ZentilAU::CB_getHostVendorString(char* text)
{
    // Copies the fixed text with its terminator, 17 bytes, so the caller's buffer must hold at
    // least that; a null buffer still answers true.
    if (text)
        std::memcpy(text, "ZENTIL_AUWRAPPER", sizeof "ZENTIL_AUWRAPPER");
    return true;
}

bool ZentilAU::CB_getHostProductString(char* text)
{
    if (!text)
        return true;
    char buffer[255];
    // The host name is converted to Latin-1 into 255 bytes; no name, or a failed conversion, gives
    // an empty text.
    if (!hostName_ || !CFStringGetCString(hostName_, buffer, sizeof buffer, kCFStringEncodingISOLatin1))
        buffer[0] = '\0';
    std::memcpy(text, buffer, std::strlen(buffer) + 1);
    return true;
}

bool ZentilAU::CB_ioChanged()
{
    PropertyChanged(kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0);
    return false;
}

bool ZentilAU::CB_setOutputLatency(int samples)
{
    // Converts samples to seconds: 480 samples at 48000 Hz give 0.01; a sample rate of 0 gives 0.
    latency_ = sampleRate_ > 0.0 ? samples / sampleRate_ : 0.0;
    PropertyChanged(kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0);
    // A latency change also announces a parameter-list change through CB_ioChanged.
    CB_ioChanged();
    return false;
}

bool ZentilAU::CB_beginEdit(int index)
{
    // An index out of range is ignored but still answers true.
    if (index >= 0 && size_t(index) < links_.size()) {
        links_[size_t(index)]->editing.store(true);
        notify(kAudioUnitEvent_BeginParameterChangeGesture, AudioUnitParameterID(index));
    }
    return true;
}

bool ZentilAU::CB_endEdit(int index)
{
    if (index >= 0 && size_t(index) < links_.size()) {
        links_[size_t(index)]->editing.store(false);
        notify(kAudioUnitEvent_EndParameterChangeGesture, AudioUnitParameterID(index));
    }
    return true;
}

void ZentilAU::CB_performEdit(int index, float)
{
    // Forwarded only while CB_beginEdit has opened a gesture for that index; outside a gesture
    // nothing is announced.
    if (index < 0 || size_t(index) >= links_.size() || !links_[size_t(index)]->editing.load())
        return;
    const AudioUnitParameter parameter{GetComponentInstance(), AudioUnitParameterID(index), kAudioUnitScope_Global, 0};
    // Parameter listeners are told first, then event listeners get a value-change event.
    AUParameterListenerNotify(nullptr, nullptr, &parameter);
    notify(kAudioUnitEvent_ParameterValueChange, AudioUnitParameterID(index));
}

void ZentilAU::CB_parameterInfoChanged(const char*)
{
    PropertyChanged(kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0);
}

void ZentilAU::parameterChanged(Zentil::ParameterProperty* parameter)
{
    if (!parameter)
        return;
    const long index = parameter->getAutomationIndex();
    if (index < 0 || size_t(index) >= links_.size())
        return;
    CAutomationParameterLink& link = *links_[size_t(index)];
    // The mirror follows the parameter only during an edit gesture and only where the link has
    // one.
    if (link.editing.load() && link.mirror)
        link.mirror->setValue(parameter->getCurrentValue());
}
