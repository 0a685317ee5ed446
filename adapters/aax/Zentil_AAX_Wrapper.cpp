/*
 * The AAX parameters object of one instance. It creates the Zentil plug-in for its description,
 * mirrors the plug-in's automatable parameters as host parameters keyed by their IDs, and drives
 * processing through a HostProcessDriver. Host changes reach the plug-in through
 * UpdateParameterNormalizedValue and plug-in edits reach the host through the CB_ callbacks;
 * echoGuard_ keeps each direction from feeding back into the other. State travels in one extra
 * chunk after the base class's chunks, and GetChunk copies the data GetChunkSize fetched, so the
 * size must be asked for first.
 */
#include "adapters/aax/Zentil_AAX_Wrapper.h"

#include "adapters/aax/ZentilAAXContext.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilOS.h"
#include "framework/params/ParameterProperty.h"

#include <strings.h>

#include <cstring>

namespace {

// The block size the driver is first set up with.
constexpr int kInitialBlockSize = 1024;
// Host texts the framework asks for are copied into buffers of this size.
constexpr int32_t kHostTextSize = 64;

// The match ignores case, so "BYPASS" and "kbypass" also count.
bool isBypassID(const char* id)
{
    return id && (strcasecmp(id, "kBypass") == 0 || strcasecmp(id, "Bypass") == 0);
}

} // namespace

// An index outside the list leaves description_ at its default.
Zentil_AAX_Wrapper::Zentil_AAX_Wrapper(int descriptionIndex)
{
    const Zentil::ZentilPluginList list = getZentilPluginList();
    if (descriptionIndex >= 0 && descriptionIndex < list.getCount())
        description_ = list[descriptionIndex];
}

Zentil_AAX_Wrapper::~Zentil_AAX_Wrapper()
{
    // The driver is built from *plugin_, so it is destroyed while the plug-in still exists.
    driver_.reset();
    plugin_.reset();
}

AAX::IEffectParameters* Zentil_AAX_Wrapper::create_0() { return new Zentil_AAX_Wrapper(0); }
AAX::IEffectParameters* Zentil_AAX_Wrapper::create_1() { return new Zentil_AAX_Wrapper(1); }
AAX::IEffectParameters* Zentil_AAX_Wrapper::create_2() { return new Zentil_AAX_Wrapper(2); }
AAX::IEffectParameters* Zentil_AAX_Wrapper::create_3() { return new Zentil_AAX_Wrapper(3); }
AAX::IEffectParameters* Zentil_AAX_Wrapper::create_4() { return new Zentil_AAX_Wrapper(4); }
AAX::IEffectParameters* Zentil_AAX_Wrapper::create_5() { return new Zentil_AAX_Wrapper(5); }
AAX::IEffectParameters* Zentil_AAX_Wrapper::create_6() { return new Zentil_AAX_Wrapper(6); }
AAX::IEffectParameters* Zentil_AAX_Wrapper::create_7() { return new Zentil_AAX_Wrapper(7); }
AAX::IEffectParameters* Zentil_AAX_Wrapper::create_8() { return new Zentil_AAX_Wrapper(8); }
AAX::IEffectParameters* Zentil_AAX_Wrapper::create_9() { return new Zentil_AAX_Wrapper(9); }

AAX::Result Zentil_AAX_Wrapper::EffectInit()
{
    plugin_.reset(createZentilInstance(this, static_cast<long>(description_.pluginId)));
    if (!plugin_)
        return AAX::kErrorNullObject;

    // Host IDs are cut to 31 characters before they are stored.
    const int count = plugin_->getParameterCount_automateable();
    std::string bypassID = AAX::kMasterBypassID;
    for (int i = 0; i < count; ++i) {
        Zentil::ParameterProperty* p = plugin_->getParameterProperty_automateable(i);
        // The host knows the parameter by this text; keep exactly what it was given.
        const std::string id = std::string(p && p->getID() ? p->getID() : "").substr(0, 31);
        // ids_[i] always matches plug-in index i; a null property still gets an empty entry to
        // keep that alignment.
        ids_.push_back(id);
        if (!p)
            continue;
        // A parameter named like a bypass becomes the master bypass; with several, the last one
        // wins.
        if (isBypassID(id.c_str())) {
            ownBypass_ = p;
            bypassID = id;
        }
        // Keeps these parameters out of the base class's saved chunk; their values travel in the
        // plug-in's own chunk.
        FilterParameterIDOnSave(id.c_str());
        AddParameter(std::make_unique<AAX::CFloatParameter>(id.c_str(), id.c_str(), p->getCurrentValue_normalized(),
                                                            AAX::LinearTaper{0.0, 1.0}, AAX::NumberDisplay{2}, true));
    }
    // Only when the plug-in has no bypass parameter of its own is a two-state Master Bypass added.
    if (!ownBypass_)
        AddParameter(std::make_unique<AAX::CBoolParameter>(AAX::kMasterBypassID, "Master Bypass", false,
                                                           AAX::TwoStateTaper{}, AAX::TwoStateDisplay{"bypass", "on"},
                                                           true, 2, AAX::kParameterDiscrete));
    bypassID_ = bypassID;
    // The bypass parameter's value is delivered to the context's bypass-port field.
    RegisterPacket(bypassID.c_str(), ZENTIL_AAX_PROCESS_CONTEXT::kBypassPort);

    float rate = 44100.0f;
    if (Controller())
        Controller()->GetSampleRate(&rate);
    driver_ = std::make_unique<Zentil::HostProcessDriver>(*plugin_);
    driver_->setPieceRule(Zentil::HostProcessDriver::PieceRule::kDesiredAlways);
    // If setup at the host's rate fails, it is tried once more at 44100 Hz.
    if (!driver_->setup(rate, kInitialBlockSize))
        driver_->setup(44100.0, kInitialBlockSize);
    driver_->activate();

    midiInput_ = description_.pluginType == Zentil::kPluginTypeMidiEffect ||
                 description_.pluginType == Zentil::kPluginTypeInstrument;
    midi_.reserve(kMaxMidiEvents);
    // The adapter's chunk takes the index right after the base class's chunks: one base chunk
    // gives index 1 and a count of 2.
    CEffectParameters::GetNumberOfChunks(&adapterChunkIndex_);
    return AAX::kSuccess;
}

// A linear search of ids_; returns -1 for a null or unknown ID.
int Zentil_AAX_Wrapper::parameterIndex(const char* id) const
{
    if (!id)
        return -1;
    for (size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id)
            return static_cast<int>(i);
    return -1;
}

AAX::Result Zentil_AAX_Wrapper::GetMasterBypassParameter(char* id, int32_t capacity) const
{
    if (ownBypass_) {
        AAX::copyText(id, capacity, bypassID_.c_str());
        return AAX::kSuccess;
    }
    return CEffectParameters::GetMasterBypassParameter(id, capacity);
}

AAX::Result Zentil_AAX_Wrapper::UpdateParameterNormalizedValue(const char* id, double value, int32_t source)
{
    // Chunk restores and values the wrapper publishes itself return here, so they are never
    // written back into the plug-in.
    if (source == AAX::kUpdateSourceChunk || echoGuard_)
        return AAX::kSuccess;
    const int index = parameterIndex(id);
    if (plugin_ && index >= 0) {
        if (Zentil::ParameterProperty* p = plugin_->getParameterProperty_automateable(index))
            p->setValue_Normalized(static_cast<float>(value));
    } else if (plugin_ && id && std::strcmp(id, AAX::kMasterBypassID) == 0 && !ownBypass_) {
        plugin_->setBypass(value != 0.0);
    }
    return CEffectParameters::UpdateParameterNormalizedValue(id, value, source);
}

AAX::Result Zentil_AAX_Wrapper::ResetFieldData(AAX::CFieldIndex field, void* data, uint32_t size) const
{
    // Writes this wrapper's address into the context's wrapper field, with the rest zeroed;
    // processBatch reads it from there.
    if (field != ZENTIL_AAX_PROCESS_CONTEXT::kWrapper)
        return CEffectParameters::ResetFieldData(field, data, size);
    if (!data || size < sizeof(void*))
        return AAX::kErrorNullObject;
    std::memset(data, 0, size);
    const Zentil_AAX_Wrapper* self = this;
    std::memcpy(data, &self, sizeof self);
    return AAX::kSuccess;
}

// ---- chunks ---------------------------------------------------------------------------------------------

AAX::Result Zentil_AAX_Wrapper::GetNumberOfChunks(int32_t* count) const
{
    if (!count)
        return AAX::kErrorNullObject;
    *count = adapterChunkIndex_ + 1;
    return AAX::kSuccess;
}

AAX::Result Zentil_AAX_Wrapper::GetChunkIDFromIndex(int32_t index, AAX::CTypeID* id) const
{
    if (index != adapterChunkIndex_)
        return CEffectParameters::GetChunkIDFromIndex(index, id);
    if (!id)
        return AAX::kErrorNullObject;
    *id = kChunkID;
    return AAX::kSuccess;
}

AAX::Result Zentil_AAX_Wrapper::GetChunkSize(AAX::CTypeID id, uint32_t* size) const
{
    if (id != kChunkID)
        return CEffectParameters::GetChunkSize(id, size);
    if (!plugin_ || !size)
        return AAX::kErrorNullObject;
    // Each size query fetches the plug-in's data afresh and keeps it for GetChunk; a size below
    // zero or above kMaxChunkBytes is reported as 0.
    keptData_ = nullptr;
    keptSize_ = plugin_->getDataChunk(&keptData_);
    if (keptSize_ < 0 || keptSize_ > kMaxChunkBytes)
        keptSize_ = 0;
    *size = static_cast<uint32_t>(keptSize_);
    return AAX::kSuccess;
}

AAX::Result Zentil_AAX_Wrapper::GetChunk(AAX::CTypeID id, AAX::SPlugInChunk* chunk) const
{
    if (id != kChunkID)
        return CEffectParameters::GetChunk(id, chunk);
    // Fails unless a GetChunkSize call before it kept non-empty data.
    if (keptSize_ == 0 || !keptData_ || !chunk)
        return AAX::kErrorIncorrectChunkSize;
    // Every header byte is written, the IDs left to the host as zeros.
    std::memset(static_cast<AAX::SPlugInChunkHeader*>(chunk), 0, sizeof(AAX::SPlugInChunkHeader));
    chunk->fSize = static_cast<int32_t>(keptSize_);
    chunk->fVersion = 1;
    // The name is copied without its terminator; the rest of fName is already zero from the
    // memset.
    std::memcpy(chunk->fName, kChunkName, std::strlen(kChunkName));
    std::memcpy(chunk->fData, keptData_, static_cast<size_t>(keptSize_));
    return AAX::kSuccess;
}

AAX::Result Zentil_AAX_Wrapper::SetChunk(AAX::CTypeID id, const AAX::SPlugInChunk* chunk)
{
    if (id != kChunkID)
        return CEffectParameters::SetChunk(id, chunk);
    if (!plugin_)
        return AAX::kSuccess;
    if (!chunk)
        return AAX::kErrorNullObject;
    // A foreign or damaged chunk changes nothing.
    char name[sizeof chunk->fName + 1] = {};
    // fName can fill its whole array with no terminator, so it is compared through a copy one byte
    // longer.
    std::memcpy(name, chunk->fName, sizeof chunk->fName);
    if (chunk->fVersion != 1 || std::strcmp(name, kChunkName) != 0 || chunk->fSize <= 0 ||
        chunk->fSize > kMaxChunkBytes)
        return AAX::kErrorInvalidChunkData;
    if (!plugin_->applyDataChunk(chunk->fData, chunk->fSize))
        return AAX::kErrorInvalidChunkData;
    // Pushes the restored values to the host's parameters.
    publishValues();
    return AAX::kSuccess;
}

void Zentil_AAX_Wrapper::publishValues()
{
    // While set, the updates these calls trigger do not write back into the plug-in.
    echoGuard_ = true;
    for (size_t i = 0; i < ids_.size(); ++i)
        if (Zentil::ParameterProperty* p = plugin_->getParameterProperty_automateable(static_cast<int>(i)))
            SetParameterNormalizedValue(ids_[i].c_str(), p->getCurrentValue_normalized());
    if (!ownBypass_)
        SetParameterNormalizedValue(AAX::kMasterBypassID, plugin_->getBypass() ? 1.0 : 0.0);
    echoGuard_ = false;
}

AAX::Result Zentil_AAX_Wrapper::GetNumberOfChanges(int32_t* changes) const
{
    if (!changes)
        return AAX::kErrorNullObject;
    *changes = ++changes_;
    return AAX::kSuccess;
}

// ---- host callbacks ---------------------------------------------------------------------------------------

bool Zentil_AAX_Wrapper::CB_getHostProductString(char* text)
{
    if (!text)
        return false;
    // The text is left empty when there is no controller; the call returns true either way, and
    // the buffer must hold kHostTextSize bytes.
    text[0] = '\0';
    if (Controller())
        Controller()->GetHostName(text, kHostTextSize);
    return true;
}

bool Zentil_AAX_Wrapper::CB_setOutputLatency(int samples)
{
    if (Controller())
        Controller()->SetSignalLatency(samples);
    return true;
}

bool Zentil_AAX_Wrapper::CB_beginEdit(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < ids_.size())
        TouchParameter(ids_[static_cast<size_t>(index)].c_str());
    return false;
}

bool Zentil_AAX_Wrapper::CB_endEdit(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < ids_.size())
        ReleaseParameter(ids_[static_cast<size_t>(index)].c_str());
    return false;
}

void Zentil_AAX_Wrapper::CB_performEdit(int index, float value)
{
    if (index < 0 || static_cast<size_t>(index) >= ids_.size())
        return;
    // Keeps the host's update from being applied to the plug-in that made the edit.
    echoGuard_ = true;
    SetParameterNormalizedValue(ids_[static_cast<size_t>(index)].c_str(), value);
    echoGuard_ = false;
}

float Zentil_AAX_Wrapper::CB_getHostTempo()
{
    double bpm = 0.0;
    if (AAX::ITransport* t = Transport())
        if (t->GetCurrentTempo(&bpm) == AAX::kSuccess && bpm > 0.0)
            return static_cast<float>(bpm);
    // The same 10.0 fallback the process code uses when the transport gives no tempo.
    return 10.0f;
}
