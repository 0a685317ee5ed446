#pragma once
// A minimal host adapter for offline rendering: creates the plug-in object through the factory, answers its
// host callbacks, and drives it block by block as the format adapters do (buses over the host's channels,
// host time with tempo, position and transport, the automation-sync queue and sub-blocks, state chunks).

#include "framework/ZentilCallback.h"
#include "tools/render_host/RenderOptions.h"
#include "tools/render_host/StereoAudio.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Zentil {
class ZentilOS;
class ParameterProperty;
} // namespace Zentil
class CDiruvudev_ZentilPlugin;

class RenderHost : public Zentil::ZentilCallback {
public:
    RenderHost();
    ~RenderHost();
    RenderHost(const RenderHost&) = delete;
    RenderHost& operator=(const RenderHost&) = delete;

    // Sample rate, block size and tempo as a host announces them before processing.
    void prepare(double sampleRate, int blockSize, double tempo);

    // An ID ("_kInputGain", "kBypass", "#FX#kPad1FX0_Stop") or the suffix of an effect parameter ("Stop").
    Zentil::ParameterProperty* findParameter(const std::string& id) const;
    // Sets the plain value at once; false with a message for an unknown ID or a value outside the range.
    bool setParameter(const ParameterSetting& setting, std::string& error);

    bool loadState(const std::string& path, std::string& error);
    bool saveState(const std::string& path, std::string& error);
    // A ".fxPreset" file, else a preset by name from the preset folder, else from the factory content.
    bool loadPreset(const std::string& fileOrName, std::string& error, std::string& loadedFrom);

    // One line per parameter: index, ID, name, range, default and the display text of the current value.
    void listParameters(std::FILE* out) const;

    // Renders the input with host automation (times in seconds). The output is aligned with the input: the
    // plug-in's latency is compensated as a host does, by running on for that many samples and dropping
    // them from the start.
    StereoAudio render(const StereoAudio& input, const std::vector<ParameterSetting>& automation);

    long getLatency() const;
    int getAppliedAutomation() const { return appliedAutomation_; }
    int getSubBlocks() const { return subBlocks_; }
    Zentil::ZentilOS& plugin() { return *plugin_; }

    // Host callbacks.
    bool CB_setOutputLatency(int samples) override;
    float CB_getHostTempo() override { return static_cast<float>(tempo_); }
    int CB_getHostedPluginType() const override { return kZentil; }
    bool CB_getHostVendorString(char* out) override;
    bool CB_getHostProductString(char* out) override;

private:
    void processBlock(float** inputs, float** outputs, int frames);

    std::unique_ptr<Zentil::ZentilOS> plugin_;
    CDiruvudev_ZentilPlugin* shell_ = nullptr;
    double sampleRate_ = 44100.0;
    int blockSize_ = 512;
    double tempo_ = 120.0;
    double samplePosition_ = 0.0;
    long reportedLatency_ = 0;
    int appliedAutomation_ = 0;
    int subBlocks_ = 0;
};
