#include "adapters/vst2/ZentilVST.h"

#include "adapters/vst2/CZentilVST2_Editor.h"

#include "framework/HostProcessDriver.h"
#include "framework/ZentilOS.h"
#include "framework/params/ParameterProperty.h"
#include "gui/views/CAmbriselEditor.h"
#include "platform/vst2/AEffEditor.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

using namespace Vst2;

namespace {

constexpr int32_t kMaxChannels = 2 * Zentil::AudioBusInformation::kMaxBuses;

bool isMidiType(int64_t type)
{
    return type == Zentil::kPluginTypeMidiEffect || type == Zentil::kPluginTypeInstrument;
}

bool isLowerCaseCubase(const char* product)
{
    std::string text(product);
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text == "cubase";
}

// A state load under way, counted for its whole scope however it ends.
class LoadScope {
public:
    LoadScope(std::atomic<uint32_t>& gate, uint32_t unit) : gate_(gate), unit_(unit) { gate_.fetch_add(unit_); }
    ~LoadScope() { gate_.fetch_sub(unit_); }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

private:
    std::atomic<uint32_t>& gate_;
    uint32_t unit_;
};

} // namespace

ZentilVST::ZentilVST(HostCallback host, const Zentil::ZentilPluginList& list, ZentilFactory factory)
    : AudioEffectX(host, 0, 0), list_(list)
{
    blockMidi_.reserve(kMidiCapacity);
    fallbackTime_.sampleRate = 44100.0;
    fallbackTime_.tempo = 120.0;
    if (list_.getCount() < 1 || !factory)
        return;
    description_ = list_[0];

    int32_t id = 0;
    if (list_.getCount() == 1) {
        // Only a shell asks which entry the host wants: some hosts cannot answer before the entry point
        // returns, and one entry needs no answer.
        id = static_cast<int32_t>(list_[0].pluginId);
        plugin_.reset(factory(this, id));
    } else {
        id = getCurrentUniqueId();
        setUniqueID(0);
        if (!canHostDo("shellCategory"))
            id = static_cast<int32_t>(list_[0].pluginId);
        if (id != 0)
            category_ = kPlugCategUnknown;
        plugin_.reset(factory(this, id));
        for (int i = 0; i < list_.getCount(); ++i) {
            if (static_cast<int32_t>(list_[i].pluginId) == id) {
                description_ = list_[i];
                break;
            }
        }
    }
    if (!plugin_ || id == 0) {
        // The shell itself only lists its entries.
        shellInstance_ = true;
        setNumInputs(0);
        setNumOutputs(0);
        return;
    }

    category_ = kPlugCategUnknown;
    setInitialDelay(static_cast<int32_t>(plugin_->getOutputLatency()));
    const int automatableCount = plugin_->getParameterCount_automateable();
    hostValues_ = std::make_unique<Vst2HostValues>(automatableCount);
    for (int i = 0; i < automatableCount; ++i) {
        if (Zentil::ParameterProperty* p = plugin_->getParameterProperty_automateable(i))
            p->AddListener(this, false);
    }
    setUniqueID(id);

    stereoInputs_ = description_.stereoInputs;
    stereoOutputs_ = description_.stereoOutputs;
    if (description_.hasSideChain) {
        char product[kMaxProductStrLen] = {};
        getHostProductString(product, sizeof product);
        if (!(isLowerCaseCubase(product) && getHostVendorVersion() < 7000))
            ++stereoInputs_;
    }
    setNumInputs(2 * stereoInputs_);
    setNumOutputs(2 * stereoOutputs_);
    inputChannels_ = std::min(2 * stereoInputs_, kMaxChannels);
    outputChannels_ = std::min(2 * stereoOutputs_, kMaxChannels);
    if (list_.getCount() == 1 && list_[0].pluginType == Zentil::kPluginTypeInstrument) {
        isSynth(true);
        category_ = kPlugCategSynth;
    }
    programsAreChunks(true);
    canDoubleReplacing(false);
    setNumParams(automatableCount);
    setNumPrograms(description_.programs);

    if (Ambri::CAmbriselEditor* editor = plugin_->getEditor()) {
        editorAdapter_ = std::make_unique<CZentilVST2_Editor>(this, editor);
        setEditor(editorAdapter_.get());
    }

    driver_ = std::make_unique<Zentil::HostProcessDriver>(*plugin_);
    reallocateBuffers();
    driver_->setup(getSampleRate(), static_cast<int>(outputBuffer_.getFrames()));
    constructed_ = true;
}

ZentilVST::~ZentilVST()
{
    forgetParameters();
    // A host that never closed the window: close before the plug-in object deletes its editor.
    if (editorAdapter_ && editorAdapter_->getEditor()->isOpen())
        editorAdapter_->close();
    setEditor(nullptr);
    editorAdapter_.reset();
    driver_.reset();
    plugin_.reset();
}

void ZentilVST::forgetParameters()
{
    if (!plugin_ || shellInstance_)
        return;
    const int n = plugin_->getParameterCount_automateable();
    for (int i = 0; i < n; ++i)
        if (Zentil::ParameterProperty* p = plugin_->getParameterProperty_automateable(i))
            p->ForgetListener(this);
}

Zentil::ParameterProperty* ZentilVST::automatable(int32_t index) const
{
    if (!plugin_ || shellInstance_ || index < 0 || index >= plugin_->getParameterCount_automateable())
        return nullptr;
    return plugin_->getParameterProperty_automateable(index);
}

// ---- set-up and life cycle ----------------------------------------------------------------------------

void ZentilVST::reallocateBuffers()
{
    const unsigned long frames = static_cast<unsigned long>(std::clamp(getBlockSize(), 1, kMaxBufferFrames));
    const int32_t in = std::max({2, inputChannels_, 2 * description_.stereoInputs});
    const int32_t out = std::max({2, outputChannels_, 2 * description_.stereoOutputs});
    inputBuffer_.alloc(frames, static_cast<unsigned long>(std::min(in, kMaxChannels)));
    outputBuffer_.alloc(frames, static_cast<unsigned long>(std::min(out, kMaxChannels)));
}

void ZentilVST::suspend()
{
    if (!driver_)
        return;
    driver_->deactivate();
    applyStrandedValues();
}

void ZentilVST::resume()
{
    if (!driver_)
        return;
    driver_->activate();
    markBlockActivity(0);
}

void ZentilVST::setSampleRate(float rate)
{
    if (!(rate > 0.0f) || rate > 1.0e7f)
        return;
    AudioEffectX::setSampleRate(rate);
    if (driver_)
        driver_->setup(rate, static_cast<int>(outputBuffer_.getFrames()));
}

void ZentilVST::setBlockSize(int32_t frames)
{
    if (frames < 1)
        return;
    AudioEffectX::setBlockSize(frames);
    if (!driver_)
        return;
    const bool wasActive = driver_->isActive();
    reallocateBuffers();
    driver_->setup(getSampleRate(), static_cast<int>(outputBuffer_.getFrames()));
    if (wasActive)
        driver_->activate();
}

bool ZentilVST::setSpeakerArrangement(VstSpeakerArrangement* in, VstSpeakerArrangement* out)
{
    if (in)
        inputChannels_ = std::clamp(in->numChannels, 0, kMaxChannels);
    if (out)
        outputChannels_ = std::clamp(out->numChannels, 0, kMaxChannels);
    if (driver_) {
        const bool wasActive = driver_->isActive();
        reallocateBuffers();
        driver_->setup(getSampleRate(), static_cast<int>(outputBuffer_.getFrames()));
        if (wasActive)
            driver_->activate();
    }
    return true;
}

// ---- programs and state -------------------------------------------------------------------------------

int32_t ZentilVST::getProgram()
{
    return plugin_ ? plugin_->getCurrentProgram() : 0;
}

void ZentilVST::setProgram(int32_t program)
{
    // A program the list does not have is refused.
    if (plugin_ && program >= 0 && program < description_.programs)
        plugin_->setProgram(program);
}

void ZentilVST::getProgramName(char* text, size_t size)
{
    char name[Zentil::kParameterTextSize] = {};
    if (plugin_)
        plugin_->getProgramName(name);
    name[sizeof name - 1] = 0;
    copyToHostField(text, size, name);
}

void ZentilVST::setProgramName(const char* text)
{
    if (plugin_ && text)
        plugin_->setProgramName(text);
}

bool ZentilVST::getProgramNameIndexed(int32_t, int32_t index, char* text, size_t size)
{
    char name[Zentil::kParameterTextSize] = {};
    const bool known = plugin_ && plugin_->getProgramNameIndexed(index, name);
    name[sizeof name - 1] = 0;
    copyToHostField(text, size, known ? name : "");
    return known;
}

int32_t ZentilVST::getChunk(void** data, bool isPreset)
{
    *data = nullptr;
    if (!plugin_ || shellInstance_)
        return 0;
    // Saved as getParameter reads them: values left waiting where no block can come are settled first.
    applyStrandedValues();
    char* chunk = nullptr;
    const long size = isPreset ? plugin_->getDataChunk(&chunk) : plugin_->getBankDataChunk(&chunk);
    if (!chunk || size <= 0 || size > INT32_MAX)
        return 0;
    *data = chunk;
    return static_cast<int32_t>(size);
}

int32_t ZentilVST::setChunk(void* data, int32_t size, bool)
{
    if (!plugin_ || shellInstance_ || !data || size <= 0)
        return 0;
    // The chunk may be the very buffer getChunk handed out, which the load rewrites: load from a copy.
    std::vector<char> copy(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    const int count = hostValues_->getCount();
    std::vector<Vst2HostValues::Value> heldBack(static_cast<size_t>(count), Vst2HostValues::Value{});
    std::vector<uint32_t> numbers(static_cast<size_t>(count));
    // What the host read back before the load: each value the load changes from it is reported after it.
    std::vector<float> readBack(static_cast<size_t>(count), 0.0f);
    bool applied = false;
    {
        // The chunk is newer than every value the host set before it: from here blocks leave waiting values
        // alone and values set at once wait; a block or an at-once value already under way is waited for,
        // then what still waits is held back. Values the host sets during the load land after it.
        LoadScope load(hostValueGate_, kLoadUnit);
        // Numbered once no value can be let in at once: a value numbered before, kept or still being applied
        // when the chunk has landed, gives way to it; one numbered after waits and lands after it.
        for (int i = 0; i < count; ++i)
            numbers[static_cast<size_t>(i)] = hostValues_->next(i);
        waitForEarlierHostValues();
        for (int i = 0; i < count; ++i) {
            if (Zentil::ParameterProperty* p = automatable(i))
                readBack[static_cast<size_t>(i)] = readBackValue(i, p);
            const Vst2HostValues::Value v = hostValues_->latest(i);
            if (v.waiting && Vst2HostValues::isLater(numbers[static_cast<size_t>(i)], v.number) &&
                hostValues_->take(i, v))
                heldBack[static_cast<size_t>(i)] = v;
        }
        // The listener stays quiet while the chunk loads: it would report every value the load touches, changed
        // or not, as an edit. The load's display update waits until the host has heard the values.
        Vst2ThreadMarks::Scope hostValues(hostValueThreads_);
        Vst2ThreadMarks::Scope hostLoad(hostLoadThreads_);
        applied = plugin_->applyDataChunk(copy.data(), size);
        for (int i = 0; i < count; ++i) {
            const size_t at = static_cast<size_t>(i);
            if (applied) {
                if (Zentil::ParameterProperty* p = automatable(i))
                    hostValues_->keep(i, numbers[at], p->getCurrentValue_normalized(), false);
            }
            // A refused chunk loses nothing: what it held back waits again, unless a newer value replaced it.
            else if (heldBack[at].waiting)
                hostValues_->restore(i, heldBack[at]);
        }
    }
    applyStrandedValues();
    // Hosts learn values from the automate call (Ardour re-reads none on a display update): each value the load
    // changed from what the host read back reaches it once, unless the host has set a newer one since.
    for (int i = 0; applied && i < count; ++i) {
        const size_t at = static_cast<size_t>(i);
        const Vst2HostValues::Value v = hostValues_->latest(i);
        if (v.number == numbers[at] && v.value != readBack[at])
            reportToHost(i, v.value);
    }
    if (applied)
        updateDisplay();
    return applied ? size : 0;
}

bool ZentilVST::setBypass(bool on)
{
    if (!plugin_ || shellInstance_)
        return false;
    plugin_->reset();
    plugin_->setBypass(on);
    return true;
}

// ---- texts and answers ------------------------------------------------------------------------------

bool ZentilVST::getEffectName(char* text, size_t size)
{
    copyToHostField(text, size, description_.name);
    return true;
}

bool ZentilVST::getVendorString(char* text, size_t size)
{
    copyToHostField(text, size, description_.vendor);
    return true;
}

bool ZentilVST::getProductString(char* text, size_t size)
{
    copyToHostField(text, size, description_.family);
    return true;
}

int32_t ZentilVST::getVendorVersion()
{
    return static_cast<int32_t>(description_.versionNumber);
}

intptr_t ZentilVST::vendorSpecific(int32_t index, intptr_t value, void*, float opt)
{
    if ((index == fourCC('s', 't', 'C', 'A') || index == fourCC('s', 't', 'C', 'a')) &&
        value == fourCC('W', 'h', 'e', 'e'))
        return editorAdapter_ && editorAdapter_->onWheel(opt) ? 1 : 0;
    if (index == fourCC('w', 'U', 'b', 'r') && value == fourCC('k', 'R', 'S', 'T')) {
        if (plugin_)
            plugin_->reset();
        return 1;
    }
    return 0;
}

int32_t ZentilVST::canDo(const char* text)
{
    if (!std::strcmp(text, "receiveVstMidiEvent") || !std::strcmp(text, "sendVstMidiEvent") ||
        !std::strcmp(text, "receiveVstEvents"))
        return isMidiType(description_.pluginType) ? 1 : 0;
    if (!std::strcmp(text, "receiveVstTimeInfo") || !std::strcmp(text, "bypass"))
        return 1;
    return 0;
}

int32_t ZentilVST::getPlugCategory()
{
    return (getAeffect()->flags & effFlagsIsSynth) ? kPlugCategSynth : category_;
}

int32_t ZentilVST::getNextShellPlugin(char* name, size_t size)
{
    category_ = kPlugCategUnknown;
    if (shellIndex_ >= list_.getCount()) {
        shellIndex_ = 0;
        copyToHostField(name, size, "");
        return 0;
    }
    const Zentil::ZentilFX_Description& entry = list_[shellIndex_++];
    copyToHostField(name, size, entry.name ? entry.name : "");
    return static_cast<int32_t>(entry.pluginId);
}

int32_t ZentilVST::getNumMidiInputChannels()
{
    return isMidiType(description_.pluginType) ? description_.midiChannels : 0;
}

int32_t ZentilVST::getNumMidiOutputChannels()
{
    return isMidiType(description_.pluginType) ? description_.midiChannels : 0;
}

bool ZentilVST::getInputProperties(int32_t index, VstPinProperties* pin)
{
    if (shellInstance_ || index < 0 || index >= 2 * description_.stereoInputs)
        return false;
    pin->flags = kVstPinIsActive | kVstPinIsStereo;
    pin->arrangementType = kSpeakerArrStereo;
    return true;
}

bool ZentilVST::getOutputProperties(int32_t index, VstPinProperties* pin)
{
    if (shellInstance_ || index < 0 || index >= 2 * description_.stereoOutputs)
        return false;
    copyToHostField(pin->label, sizeof pin->label, description_.name);
    pin->flags = kVstPinIsActive | kVstPinIsStereo;
    pin->arrangementType = kSpeakerArrStereo;
    return true;
}

// ---- entry --------------------------------------------------------------------------------------------

AEffect* createZentilVST(HostCallback host)
{
    if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    try {
        auto* effect = new ZentilVST(host, getZentilPluginList(), &createZentilInstance);
        return effect->getAeffect();
    } catch (...) {
        return nullptr;
    }
}
