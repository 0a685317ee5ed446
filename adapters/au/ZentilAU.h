#pragma once
// The Audio Unit face of the plug-in: one ZentilAU owns one plug-in object, publishes its automatable
// parameters through mirrors, renders through the host-side block driver and keeps its state in the class-info
// dictionary.
//
// Threads: construction, properties, state and edits on the host's main thread; Render and HandleMidiEvent on
// the audio thread; SetParameter from either; parameterChanged from whichever thread set the parameter.

#include "framework/CHostTimeInfo.h"
#include "framework/ZentilCallback.h"
#include "framework/ZentilMidiEvent.h"
#include "framework/ZentilPluginList.h"
#include "framework/params/CPropertyManager.h"
#include "framework/params/ParameterChangeListener.h"
#include "platform/au/AUBase.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Zentil {
class HostProcessDriver;
class ParameterProperty;
class ZentilOS;
} // namespace Zentil

// The description index the component entry creates (the bundle carries one plug-in).
extern int __AU__pluginID;

enum : AudioUnitPropertyID {
    kZentilAUPropertyPluginInstance = 70001,
    kZentilAUPropertyEditorView = 70002,
    kZentilAUPropertyEditorDispatcher = 70003,
};

class ZentilAU : public MusicDeviceBase, public Zentil::ParameterChangeListener, public Zentil::ZentilCallback {
public:
    struct CAutomationParameterLink {
        Zentil::ParameterProperty* mirror = nullptr;
        Zentil::ParameterProperty* parameter = nullptr;
        std::atomic<bool> editing{false};
    };
    // MIDI events queued between two renders; more are dropped, the queue never grows on the audio thread.
    static constexpr size_t kMidiQueueCapacity = 1024;

    explicit ZentilAU(ComponentInstance instance);
    ~ZentilAU() override;

    uint32_t Version() override;
    OSStatus Initialize() override;
    void Cleanup() override {}
    OSStatus Reset(AudioUnitScope scope, AudioUnitElement element) override;
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, uint32_t& size,
                             bool& writable) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data) override;
    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                         uint32_t size) override;
    OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue& value) override;
    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue value, uint32_t bufferOffset) override;
    OSStatus Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, uint32_t frames) override;
    bool BusCountWritable(AudioUnitScope) override { return false; }
    OSStatus GetParameterList(AudioUnitScope scope, AudioUnitParameterID* list, uint32_t& count) override;
    OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info) override;
    OSStatus SaveState(CFPropertyListRef* out) override;
    OSStatus RestoreState(CFPropertyListRef state) override;
    double GetLatency() override { return latency_; }
    double GetTailTime() override { return 3600.0; }
    bool SupportsTail() override { return true; }
    bool StreamFormatWritable(AudioUnitScope, AudioUnitElement) override { return true; }
    uint32_t SupportedNumChannels(const AUChannelInfo** table) override;
    OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element, const AudioStreamBasicDescription& old,
                                const AudioStreamBasicDescription& format) override;
    void SetMaxFramesPerSlice(uint32_t frames) override;
    OSStatus StartNote() override { return -1; }
    OSStatus StopNote() override { return -1; }
    bool SupportsRampAndTail() override { return true; }
    OSStatus HandleMidiEvent(uint8_t status, uint8_t channel, uint8_t data1, uint8_t data2, uint32_t frame) override;

    // ZentilCallback (the operations not listed keep the interface's do-nothing answers)
    bool CB_getHostVendorString(char* text) override;
    bool CB_getHostProductString(char* text) override;
    int CB_getHostVendorVersion() override { return 0; }
    bool CB_updateHostDisplay() override { return true; }
    bool CB_ioChanged() override;
    bool CB_setOutputLatency(int samples) override;
    bool CB_beginEdit(int index) override;
    bool CB_endEdit(int index) override;
    void CB_performEdit(int index, float value) override;
    float CB_getHostTempo() override;
    int CB_getHostedPluginType() const override { return kAU; }
    void CB_parameterInfoChanged(const char*) override;
    void parameterChanged(Zentil::ParameterProperty* parameter) override;

    Zentil::ZentilOS* getPlugin() const { return plugin_.get(); }
    std::string getPresetName() const;

private:
    int automatableCount() const;
    // Fills the record from the host's callbacks; the render keeps its own record, other callers a local one.
    void queryHostTime(Zentil::CHostTimeInfo& time, double stampSampleTime);
    void refreshMirrors();
    void notify(AudioUnitEventType type, AudioUnitParameterID id);

    int64_t largestBlock_ = 0;
    int64_t inputChannels_ = 0;
    const int64_t outputChannelsPerBus_ = 2;
    AudioTimeStamp lastTime_{};
    std::atomic<double> lastSampleTime_{0.0};
    std::atomic<double> rememberedTempo_{10.0};
    Zentil::CHostTimeInfo hostTime_;
    std::unique_ptr<Zentil::ZentilOS> plugin_;
    std::unique_ptr<Zentil::HostProcessDriver> driver_;
    std::vector<float*> inputPointers_;
    std::vector<float*> outputPointers_;
    int32_t inputFormatChannels_ = 0;
    int32_t outputFormatChannels_ = 2;
    double sampleRate_ = 44100.0;
    double latency_ = 0.0;
    int64_t maxFrames_ = 1024;
    int32_t bypass_ = 0;
    int32_t renderQuality_ = 127;
    int32_t offlineRender_ = 0;
    void* customSlot_ = nullptr;
    std::vector<CFStringRef> parameterNames_;
    CFStringRef presetName_ = nullptr;
    bool sideChain_ = false;
    int32_t outputBuses_ = 1;
    Zentil::ZentilFX_Description description_;
    CFStringRef hostName_ = nullptr;
    uint32_t hostVersion_ = 0x00000001;
    std::vector<Zentil::ZentilMidiEvent> midiQueue_;
    std::vector<std::unique_ptr<CAutomationParameterLink>> links_;
    Zentil::CPropertyManager mirrors_;
};

// The component entry, exported under this name (ZentilAUMain.cpp, in au_module).
extern "C" OSStatus QUENTA_VORLANE_AU_ENTRY(ComponentParameters* parameters, void* storage);
