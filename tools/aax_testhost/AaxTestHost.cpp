/*
 * Stands in for an AAX host in tests. The Collection hands out effect descriptors, and each of
 * those hands out component descriptors. Description calls are logged as strings, properties land
 * in the component being described, and AddComponent and AddEffect copy snapshots out, so a test
 * reads plain Effect values afterwards. An Instance is built from such an Effect through its
 * registered factories and points its process context at storage it owns. It is then driven
 * through prepare, processBatch with the procedure stereoProcess finds, chunk save and restore,
 * and openGUI/closeGUI, while the Controller and Transport record edits and answer queries from
 * public fields.
 */
#include "tools/aax_testhost/AaxTestHost.h"

#include <cstdio>
#include <cstring>

namespace AaxTestHost {

namespace {

class PropertyMap : public AAX::IPropertyMap {
public:
    explicit PropertyMap(std::map<uint32_t, int64_t>& target) : target_(target) {}
    AAX::Result AddProperty(uint32_t property, int64_t value) override
    {
        target_[property] = value;
        return AAX::kSuccess;
    }

private:
    std::map<uint32_t, int64_t>& target_;
};

// A component being described; AddComponent copies what it holds into the effect.
class ComponentDescriptor : public AAX::IComponentDescriptor {
public:
    // Resets the component so one descriptor can describe another after an AddComponent, and drops
    // the property maps handed out so far.
    AAX::Result Clear() override
    {
        current = Component();
        maps_.clear();
        return AAX::kSuccess;
    }
    AAX::Result AddAudioIn(AAX::CFieldIndex f) override { return log("audioIn " + std::to_string(f)); }
    AAX::Result AddAudioOut(AAX::CFieldIndex f) override { return log("audioOut " + std::to_string(f)); }
    AAX::Result AddAuxOutputStem(AAX::CFieldIndex f, uint32_t stem, const char* name) override
    {
        return log("auxOut " + std::to_string(f) + " " + std::to_string(stem) + " " + name);
    }
    AAX::Result AddSideChainIn(AAX::CFieldIndex f) override { return log("sideChain " + std::to_string(f)); }
    AAX::Result AddPrivateData(AAX::CFieldIndex f, int32_t size, uint32_t) override
    {
        return log("private " + std::to_string(f) + " " + std::to_string(size));
    }
    AAX::Result AddMIDINode(AAX::CFieldIndex f, uint32_t type, const char* name, uint32_t mask) override
    {
        // Mask in upper-case hex, e.g. 0x1F gives "1F"; 16 bytes hold any 32-bit mask and the
        // terminator.
        char m[16];
        std::snprintf(m, sizeof m, "%X", mask);
        return log("midi " + std::to_string(f) + " " + std::to_string(type) + " " + name + " " + m);
    }
    AAX::Result AddAudioBufferLength(AAX::CFieldIndex f) override { return log("length " + std::to_string(f)); }
    AAX::Result AddSampleRate(AAX::CFieldIndex f) override { return log("rate " + std::to_string(f)); }
    AAX::Result AddDataInPort(AAX::CFieldIndex f, int32_t size, uint32_t type) override
    {
        return log("dataIn " + std::to_string(f) + " " + std::to_string(size) + " " + std::to_string(type));
    }
    // Returns null while refuseMaps is set, so a test can see how the plug-in copes; otherwise the
    // map is owned here and writes into current.properties.
    AAX::IPropertyMap* NewPropertyMap() override
    {
        if (refuseMaps)
            return nullptr;
        maps_.push_back(std::make_unique<PropertyMap>(current.properties));
        return maps_.back().get();
    }
    // The property-map argument is ignored; properties reach the component only through the maps
    // from NewPropertyMap.
    AAX::Result AddProcessProc_Native(AAX::CProcessProc proc, AAX::IPropertyMap*) override
    {
        current.process = proc;
        return log("process");
    }

    Component current;
    bool refuseMaps = false;

private:
    AAX::Result log(const std::string& call)
    {
        current.calls.push_back(call);
        return AAX::kSuccess;
    }
    std::vector<std::unique_ptr<PropertyMap>> maps_;
};

class EffectDescriptor : public AAX::IEffectDescriptor {
public:
    explicit EffectDescriptor(bool refuseComponents) : refuseComponents_(refuseComponents) {}
    AAX::IComponentDescriptor* NewComponentDescriptor() override
    {
        if (refuseComponents_)
            return nullptr;
        components_.push_back(std::make_unique<ComponentDescriptor>());
        return components_.back().get();
    }
    // Copies the component as it stands at this call, so a later Clear and further calls on the
    // same descriptor don't change what was added. The cast needs a descriptor from
    // NewComponentDescriptor.
    AAX::Result AddComponent(AAX::IComponentDescriptor* c) override
    {
        effect.components.push_back(static_cast<ComponentDescriptor*>(c)->current);
        return AAX::kSuccess;
    }
    AAX::Result AddName(const char* name) override
    {
        effect.names.push_back(name);
        return AAX::kSuccess;
    }
    AAX::Result AddCategory(uint32_t category) override
    {
        effect.categories.push_back(category);
        return AAX::kSuccess;
    }
    AAX::Result AddProcPtr(void* proc, uint32_t id) override
    {
        effect.procs[id] = proc;
        return AAX::kSuccess;
    }
    Effect effect;

private:
    bool refuseComponents_;
    std::vector<std::unique_ptr<ComponentDescriptor>> components_;
};

} // namespace

// Post-decrement: with descriptorsLeft at 1 the first call passes (1 > 0) and the second gets null
// (0 <= 0), and the count keeps falling on refused calls. The descriptors are owned by the
// collection.
AAX::IEffectDescriptor* Collection::NewDescriptor()
{
    if (descriptorsLeft-- <= 0)
        return nullptr;
    descriptors_.push_back(std::make_unique<EffectDescriptor>(refuseComponents));
    return descriptors_.back().get();
}

// Takes a copy of the description, so the stored Effect no longer depends on the descriptor; the
// ID given here is set on that copy.
AAX::Result Collection::AddEffect(const char* effectID, AAX::IEffectDescriptor* effect)
{
    Effect e = static_cast<EffectDescriptor*>(effect)->effect;
    e.id = effectID;
    effects.push_back(e);
    return AAX::kSuccess;
}

AAX::Result Collection::SetManufacturerName(const char* name)
{
    manufacturer = name;
    return AAX::kSuccess;
}

AAX::Result Collection::AddPackageName(const char* name)
{
    packageNames.push_back(name);
    return AAX::kSuccess;
}

AAX::Result Collection::SetPackageVersion(uint32_t version)
{
    packageVersion = version;
    return AAX::kSuccess;
}

// A tempo of 0 or below reports failure with -1 and leaves *bpm as it was.
AAX::Result Transport::GetCurrentTempo(double* bpm) const
{
    if (tempo <= 0.0)
        return -1;
    *bpm = tempo;
    return AAX::kSuccess;
}

AAX::Result Transport::GetCurrentMeter(int32_t* n, int32_t* d) const
{
    *n = numerator;
    *d = denominator;
    return AAX::kSuccess;
}

AAX::Result Transport::IsTransportPlaying(bool* p) const
{
    *p = playing;
    return AAX::kSuccess;
}

AAX::Result Transport::GetCurrentNativeSampleLocation(int64_t* l) const
{
    *l = location;
    return AAX::kSuccess;
}

AAX::Result Controller::GetSampleRate(float* rate) const
{
    *rate = sampleRate;
    return AAX::kSuccess;
}

AAX::Result Controller::SetSignalLatency(int32_t samples)
{
    latency = samples;
    return AAX::kSuccess;
}

// snprintf truncates to capacity - 1 characters plus the terminator: capacity 5 gives "Test" for
// "Test Host".
AAX::Result Controller::GetHostName(char* name, int32_t capacity) const
{
    if (!name || capacity < 1)
        return AAX::kErrorNullObject;
    std::snprintf(name, static_cast<size_t>(capacity), "%s", hostName.c_str());
    return AAX::kSuccess;
}

AAX::Result Controller::TouchParameter(const char* id)
{
    edits.push_back(std::string("touch ") + id);
    return AAX::kSuccess;
}

AAX::Result Controller::ReleaseParameter(const char* id)
{
    edits.push_back(std::string("release ") + id);
    return AAX::kSuccess;
}

// The edit log rounds to four places (0.5 gives "set id 0.5000"), while values keeps the exact
// number, the last one per ID.
void Controller::ParameterChanged(const char* id, double normalized)
{
    char v[32];
    std::snprintf(v, sizeof v, "%.4f", normalized);
    edits.push_back(std::string("set ") + id + " " + v);
    values[id] = normalized;
}

// Looks up both factories by procedure ID. Without the parameters factory, or if creation or
// Initialize fails, parameters_ stays null and the context is left unfilled. The context points
// only at this object's members, which is why copying is deleted.
Instance::Instance(const Effect& effect, Controller& controller)
{
    auto factory = effect.procs.count(AAX::kProcPtrEffectParameters)
                       ? reinterpret_cast<AAX::CreateEffectParametersProc>(effect.procs.at(AAX::kProcPtrEffectParameters))
                       : nullptr;
    guiFactory_ = effect.procs.count(AAX::kProcPtrEffectGUI)
                      ? reinterpret_cast<AAX::CreateEffectGUIProc>(effect.procs.at(AAX::kProcPtrEffectGUI))
                      : nullptr;
    if (!factory)
        return;
    parameters_.reset(factory());
    if (!parameters_ || parameters_->Initialize(&controller) != AAX::kSuccess) {
        parameters_.reset();
        return;
    }
    // Has the parameters object fill the 8-byte wrapper field, which the context then reads as the
    // wrapper pointer.
    parameters_->ResetFieldData(ZENTIL_AAX_PROCESS_CONTEXT::kWrapper, wrapperField_, sizeof wrapperField_);
    transportNode.transport = &controller.transport;
    context_.transportNode = &transportNode;
    context_.midiIn = &midiNode;
    context_.wrapper = reinterpret_cast<Zentil_AAX_Wrapper**>(wrapperField_);
    context_.bufferLength = &frames_;
    context_.sideChainChannel = &sideChain_;
    // The rate is copied now, so later changes to controller.sampleRate don't reach the context.
    rate_ = controller.sampleRate;
    context_.sampleRate = &rate_;
}

Instance::~Instance()
{
    // The GUI was initialised with the parameters object, so it is detached and destroyed before
    // that object.
    closeGUI();
    parameters_.reset();
}

// Only the pointers are kept, so the buffers must outlive the next process call.
void Instance::prepare(float** inputs, float** outputs, int32_t frames)
{
    context_.inputs = inputs;
    context_.outputs = outputs;
    frames_ = frames;
}

// Needs a parameters object. Each chunk is stored with its header; chunks whose ID, size or
// contents can't be read are left out rather than failing the whole save.
std::map<AAX::CTypeID, std::vector<char>> Instance::saveChunks() const
{
    std::map<AAX::CTypeID, std::vector<char>> chunks;
    int32_t count = 0;
    parameters_->GetNumberOfChunks(&count);
    for (int32_t i = 0; i < count; ++i) {
        AAX::CTypeID id = 0;
        uint32_t size = 0;
        if (parameters_->GetChunkIDFromIndex(i, &id) != AAX::kSuccess ||
            parameters_->GetChunkSize(id, &size) != AAX::kSuccess)
            continue;
        // Filled with a marker so that bytes the plug-in leaves unwritten show.
        std::vector<char> chunk(static_cast<size_t>(AAX::kChunkHeaderSize) + size, '\xA5');
        if (parameters_->GetChunk(id, reinterpret_cast<AAX::SPlugInChunk*>(chunk.data())) == AAX::kSuccess)
            chunks[id] = chunk;
    }
    return chunks;
}

AAX::Result Instance::restoreChunk(AAX::CTypeID id, const std::vector<char>& chunk)
{
    // A chunk shorter than the header plus one byte is zero-padded to that length, e.g. an empty
    // vector becomes kChunkHeaderSize + 1 zero bytes, so SetChunk always gets at least that much
    // memory.
    std::vector<char> copy(chunk);
    if (copy.size() < static_cast<size_t>(AAX::kChunkHeaderSize) + 1)
        copy.resize(static_cast<size_t>(AAX::kChunkHeaderSize) + 1, 0);
    return parameters_->SetChunk(id, reinterpret_cast<const AAX::SPlugInChunk*>(copy.data()));
}

// The GUI is created and initialised once and reused, and each call only hands it the new
// container. Returns null without a GUI factory, a parameters object or a created GUI.
AAX::IEffectGUI* Instance::openGUI(AAX::IViewContainer* container)
{
    if (!guiFactory_ || !parameters_)
        return nullptr;
    if (!gui_) {
        gui_.reset(guiFactory_());
        if (!gui_)
            return nullptr;
        gui_->Initialize(parameters_.get());
    }
    gui_->SetViewContainer(container);
    return gui_.get();
}

// Detaches the view container before the GUI is destroyed; does nothing without a GUI.
void Instance::closeGUI()
{
    if (gui_)
        gui_->SetViewContainer(nullptr);
    gui_.reset();
}

// The procedure takes the batch as begin and end pointers into an array of untyped context
// pointers.
void processBatch(AAX::CProcessProc proc, const std::vector<ZENTIL_AAX_PROCESS_CONTEXT*>& contexts)
{
    std::vector<void*> batch(contexts.begin(), contexts.end());
    proc(batch.data(), batch.data() + batch.size());
}

// Scans components in the order they were added and returns the first whose input and output stem
// formats are both stereo.
AAX::CProcessProc stereoProcess(const Effect& effect)
{
    for (const Component& c : effect.components)
        if (c.properties.count(AAX::kPropertyInputStemFormat) &&
            c.properties.at(AAX::kPropertyInputStemFormat) == AAX::kStemFormatStereo &&
            c.properties.at(AAX::kPropertyOutputStemFormat) == AAX::kStemFormatStereo)
            return c.process;
    return nullptr;
}

} // namespace AaxTestHost
