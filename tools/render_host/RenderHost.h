#pragma once
// A minimal host adapter for offline rendering: creates the plug-in object through the factory, answers its
// host callbacks, and drives it block by block through the host-side block driver (buses over the host's
// channels, host time with tempo, position and transport, automation through the sync queue, state chunks).
//
// Threads: one thread does everything here; rendering is offline.

#include "framework/HostProcessDriver.h"
#include "framework/ZentilCallback.h"
#include "tools/render_host/AudioSink.h"
#include "tools/render_host/AudioSource.h"
#include "tools/render_host/RenderOptions.h"
#include "tools/render_host/StereoAudio.h"

#include <cstdint>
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
    // State files larger than this are refused before they are read.
    static constexpr uint64_t kMaxStateFileSize = 64ull * 1024 * 1024;

    RenderHost();
    ~RenderHost();
    RenderHost(const RenderHost&) = delete;
    RenderHost& operator=(const RenderHost&) = delete;

    // Sample rate, block size and tempo as a host announces them before processing. False when the plug-in
    // cannot take them.
    bool prepare(double sampleRate, int blockSize, double tempo);

    // An ID ("_kInputGain", "kBypass", "#FX#kPad1FX0_Stop") or the suffix of an effect parameter ("Stop").
    Zentil::ParameterProperty* findParameter(const std::string& id) const;
    // Sets the plain value at once; false with a message for an unknown ID or a value outside the range.
    bool setParameter(const ParameterSetting& setting, std::string& error);

    // Regular files of at most kMaxStateFileSize bytes.
    bool loadState(const std::string& path, std::string& error);
    // Through the atomic writer: the old state survives a failed write.
    bool saveState(const std::string& path, std::string& error);
    // A ".fxPreset" file, else a preset by name ("Name" or "Category/Name") from the preset folder as the
    // plug-in lists it, else from the factory content. A user file of that name that does not load is an
    // error, not a reason to take the factory preset.
    bool loadPreset(const std::string& fileOrName, std::string& error, std::string& loadedFrom);

    // One line per parameter: index, ID, name, range, default and the display text of the current value.
    void listParameters(std::FILE* out) const;

    // The timeline sample where a change asked for at `seconds` lands: the nearest sample, moved to the next
    // automation grid point when sync is on.
    int64_t landingSample(double seconds);

    // Starts processing (values set before are in effect from the first sample) and renders the source into
    // the sink block by block with host automation (times in seconds). The output is aligned with the input:
    // the plug-in's latency is compensated as a host does, by running on for that many samples and dropping
    // them from the start. Memory stays at a few blocks whatever the length. False when the sink fails.
    bool render(AudioSource& source, AudioSink& sink, const std::vector<ParameterSetting>& automation);
    // The same over audio in memory.
    StereoAudio render(const StereoAudio& input, const std::vector<ParameterSetting>& automation);

    long getLatency() const;
    int getAppliedAutomation() const { return appliedAutomation_; }
    // Changes that would land after the end of the input and were not applied.
    int getUnappliedAutomation() const { return unappliedAutomation_; }
    int getSubBlocks() const { return subBlocks_; }
    uint64_t getFramesRendered() const { return framesRendered_; }
    float getPeak() const { return peak_; }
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
    std::unique_ptr<Zentil::HostProcessDriver> driver_;
    double sampleRate_ = 44100.0;
    int blockSize_ = 512;
    double tempo_ = 120.0;
    double samplePosition_ = 0.0;
    long reportedLatency_ = 0;
    int appliedAutomation_ = 0;
    int unappliedAutomation_ = 0;
    int subBlocks_ = 0;
    uint64_t framesRendered_ = 0;
    float peak_ = 0.0f;
};
