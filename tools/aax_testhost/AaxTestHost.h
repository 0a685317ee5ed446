#pragma once
// A small AAX host for tests: collects the effect descriptions, creates instances through the registered
// factories, fills algorithm contexts and calls the process procedures, automates through the controller,
// saves and restores chunks and shows the GUI in a view container of its own.

#include "adapters/aax/ZentilAAXContext.h"
#include "platform/aax/AAXInterfaces.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace AaxTestHost {

struct Component {
    std::vector<std::string> calls; // each description call, in order
    std::map<uint32_t, int64_t> properties;
    AAX::CProcessProc process = nullptr;
};

struct Effect {
    std::string id;
    std::vector<std::string> names;
    std::vector<uint32_t> categories;
    std::vector<Component> components;
    std::map<uint32_t, void*> procs;
};

// Records what GetEffectDescriptions describes. failDescriptorAfter/failComponent let a test refuse objects.
class Collection : public AAX::ICollection {
public:
    AAX::IEffectDescriptor* NewDescriptor() override;
    AAX::Result AddEffect(const char* effectID, AAX::IEffectDescriptor* effect) override;
    AAX::Result SetManufacturerName(const char* name) override;
    AAX::Result AddPackageName(const char* name) override;
    AAX::Result SetPackageVersion(uint32_t version) override;

    std::vector<Effect> effects;
    std::string manufacturer;
    std::vector<std::string> packageNames;
    uint32_t packageVersion = 0;
    int descriptorsLeft = 1000;
    bool refuseComponents = false;

private:
    std::vector<std::unique_ptr<AAX::IEffectDescriptor>> descriptors_;
};

class Transport : public AAX::ITransport {
public:
    AAX::Result GetCurrentTempo(double* bpm) const override;
    AAX::Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
    AAX::Result IsTransportPlaying(bool* playing) const override;
    AAX::Result GetCurrentNativeSampleLocation(int64_t* location) const override;

    double tempo = 120.0; // 0: the host reports no tempo
    int32_t numerator = 4, denominator = 4;
    bool playing = true;
    int64_t location = 0;
};

class Controller : public AAX::IController {
public:
    AAX::Result GetSampleRate(float* rate) const override;
    AAX::Result SetSignalLatency(int32_t samples) override;
    AAX::Result GetHostName(char* name, int32_t capacity) const override;
    AAX::ITransport* GetTransport() override { return &transport; }
    AAX::Result TouchParameter(const char* id) override;
    AAX::Result ReleaseParameter(const char* id) override;
    void ParameterChanged(const char* id, double normalized) override;

    float sampleRate = 48000.0f;
    int32_t latency = -1;
    std::string hostName = "Test Host";
    std::vector<std::string> edits; // "touch id", "release id", "set id value"
    std::map<std::string, double> values;
    Transport transport;
};

class Node : public AAX::IMIDINode {
public:
    AAX::CMidiStream* GetNodeBuffer() override { return &stream; }
    AAX::ITransport* GetTransport() override { return transport; }
    AAX::CMidiStream stream{0, nullptr};
    AAX::ITransport* transport = nullptr;
};

// One instance: its effect-parameters object, its context's storage, its GUI.
class Instance {
public:
    // Creates the instance through the effect's factory and initialises it; null parameters on failure.
    Instance(const Effect& effect, Controller& controller);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    AAX::IEffectParameters* parameters() const { return parameters_.get(); }
    ZENTIL_AAX_PROCESS_CONTEXT* context() { return &context_; }
    // Points the context at the host's buffers for one call.
    void prepare(float** inputs, float** outputs, int32_t frames);
    // The state as the host stores it: every chunk by ID, header and data.
    std::map<AAX::CTypeID, std::vector<char>> saveChunks() const;
    AAX::Result restoreChunk(AAX::CTypeID id, const std::vector<char>& chunk);

    AAX::IEffectGUI* openGUI(AAX::IViewContainer* container);
    void closeGUI();

    Node transportNode;
    Node midiNode;

private:
    std::unique_ptr<AAX::IEffectParameters> parameters_;
    std::unique_ptr<AAX::IEffectGUI> gui_;
    AAX::CreateEffectGUIProc guiFactory_ = nullptr;
    ZENTIL_AAX_PROCESS_CONTEXT context_{};
    alignas(8) unsigned char wrapperField_[8] = {};
    int32_t frames_ = 0;
    int32_t sideChain_ = 0;
    float rate_ = 0.0f;
};

// Calls a process procedure with a batch of contexts, as the host does.
void processBatch(AAX::CProcessProc proc, const std::vector<ZENTIL_AAX_PROCESS_CONTEXT*>& contexts);

// The stereo/stereo component's procedure of an effect, or null.
AAX::CProcessProc stereoProcess(const Effect& effect);

} // namespace AaxTestHost
