#pragma once
// The AAX effect-parameters object of one instance: owns the plug-in object, publishes its automatable
// parameters and a master bypass, carries its state in a chunk of its own and answers the host callbacks.
// Audio does not pass through the object: the static process procedures find it through the context's
// private field.
//
// Threads: the process procedures run on the audio thread (several instances per call); everything else on
// the host's main thread.

#include "framework/ZentilCallback.h"
#include "framework/ZentilMidiEvent.h"
#include "framework/ZentilPluginList.h"
#include "platform/aax/AAX_CEffectParameters.h"

#include <memory>
#include <string>
#include <vector>

namespace Zentil {
class HostProcessDriver;
class ParameterProperty;
class ZentilOS;
} // namespace Zentil

class Zentil_AAX_Wrapper : public AAX::CEffectParameters, public Zentil::ZentilCallback {
public:
    static constexpr AAX::CTypeID kChunkID = AAX::fourCC("wUBR");
    static constexpr const char* kChunkName = "ZentilOSChunk";
    // Far above any state this plug-in writes; a larger claim is refused before anything is read.
    static constexpr int32_t kMaxChunkBytes = 16 * 1024 * 1024;
    // MIDI packets taken per context and block; the rest of a crowded block is dropped.
    static constexpr size_t kMaxMidiEvents = 512;

    explicit Zentil_AAX_Wrapper(int descriptionIndex);
    ~Zentil_AAX_Wrapper() override;

    static AAX::IEffectParameters* create_0();
    static AAX::IEffectParameters* create_1();
    static AAX::IEffectParameters* create_2();
    static AAX::IEffectParameters* create_3();
    static AAX::IEffectParameters* create_4();
    static AAX::IEffectParameters* create_5();
    static AAX::IEffectParameters* create_6();
    static AAX::IEffectParameters* create_7();
    static AAX::IEffectParameters* create_8();
    static AAX::IEffectParameters* create_9();

    static void static_process(void* const begin[], const void* end);
    static void static_process_mono_to_stereo(void* const begin[], const void* end);
    static void static_process_mono_to_mono(void* const begin[], const void* end);

    AAX::Result GetMasterBypassParameter(char* id, int32_t capacity) const override;
    AAX::Result UpdateParameterNormalizedValue(const char* id, double value, int32_t source) override;
    AAX::Result ResetFieldData(AAX::CFieldIndex field, void* data, uint32_t size) const override;
    AAX::Result GetNumberOfChunks(int32_t* count) const override;
    AAX::Result GetChunkIDFromIndex(int32_t index, AAX::CTypeID* id) const override;
    AAX::Result GetChunkSize(AAX::CTypeID id, uint32_t* size) const override;
    AAX::Result GetChunk(AAX::CTypeID id, AAX::SPlugInChunk* chunk) const override;
    AAX::Result SetChunk(AAX::CTypeID id, const AAX::SPlugInChunk* chunk) override;
    AAX::Result GetNumberOfChanges(int32_t* changes) const override;

    // ZentilCallback (the operations not listed keep the interface's do-nothing answers)
    bool CB_getHostProductString(char* text) override;
    bool CB_setOutputLatency(int samples) override;
    bool CB_beginEdit(int index) override;
    bool CB_endEdit(int index) override;
    void CB_performEdit(int index, float value) override;
    float CB_getHostTempo() override;
    int CB_getHostedPluginType() const override { return kAAX; }

    Zentil::ZentilOS* getPlugin() const { return plugin_.get(); }

    // Channel layouts of the three process procedures.
    enum class Layout { kStereoToStereo, kMonoToStereo, kMonoToMono };
    // One context on the audio thread; skipped without a plug-in object.
    void processContext(const struct ZENTIL_AAX_PROCESS_CONTEXT& context, Layout layout);

protected:
    AAX::Result EffectInit() override;

private:
    int parameterIndex(const char* id) const;
    // After a state restore the host's copies of the values follow the plug-in object's.
    void publishValues();

    std::unique_ptr<Zentil::ZentilOS> plugin_;
    std::unique_ptr<Zentil::HostProcessDriver> driver_;
    Zentil::ZentilFX_Description description_;
    Zentil::ParameterProperty* ownBypass_ = nullptr;
    std::string bypassID_;
    std::vector<std::string> ids_;
    mutable int64_t keptSize_ = 0;
    mutable char* keptData_ = nullptr;
    mutable int32_t changes_ = 0;
    bool midiInput_ = false;
    bool echoGuard_ = false;
    int32_t adapterChunkIndex_ = 0;
    std::vector<Zentil::ZentilMidiEvent> midi_;
};
