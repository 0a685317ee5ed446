#pragma once
// The plug-in object every host adapter owns: input gain, the effect, a latency-matching delay or the
// look-ahead limiter, output gain, a latency-matched bypass, the automation-sync preference and the host
// state chunk.
//
// Threads: processAudio runs on the audio thread. Loads and edits of the effect's state are passed on to the
// host from the main thread, where they happen. Bypass, the limiter switch and resets requested from any
// other thread are handed over through atomics and applied at the start of the next processAudio call, so
// the chain is never reset under the audio thread's feet. Sample rate and block size arrive while
// processing is suspended.

#include "dsp/CGain.h"
#include "dsp/CSimpleDelay.h"
#include "dsp/FXLimiter.h"
#include "framework/AutomationSyncResolution.h"
#include "framework/CInsertFX.h"
#include "framework/CSettingStore.h"
#include "framework/ZentilOS.h"
#include "framework/params/ParameterPropertySetup.h"

#include <atomic>
#include <cstddef>
#include <memory>

class CInsertFX;
class IInsertFXPanel;
class IShellEditor;

// Parameter numbers of the shell: four-character codes read as big-endian integers.
constexpr int kShellParamInputGain = 0x0049474E;     // 'IGN'
constexpr int kShellParamOutputGain = 0x004F474E;    // 'OGN'
constexpr int kShellParamLimiterEnable = 0x4C4D5452; // 'LMTR'
constexpr int kShellParamLimiterRelease = 0x4C524C53; // 'LRLS'
constexpr int kShellParamBypass = 0x62797073;        // 'byps'

constexpr int kShellParamCount = 5;
constexpr float limiter_default = 1.0f;
extern const Zentil::ParameterPropertySetup gParams[kShellParamCount];

// Display text of the limiter release: "Auto" at 1 ms or less.
void renderLimiterRelease(char* text, size_t textSize, float value, bool withUnit);

// The automation-sync preference.
extern const char* const gAutomationSyncKey;
extern const char* const gAutomationSyncValues[4];
// Stores the preference text of a resolution (-1 ... 2; others are clamped).
void setAutomationSyncValue(Zentil::AutomationSyncResolution resolution);
// The resolution a stored preference text selects ("OFF", "32", "16", "8" in any letter case; else 1/16).
Zentil::AutomationSyncResolution automationSyncFromText(const char* text);

class CDiruvudev_ZentilPlugin : public Zentil::ZentilOS, private CInsertFX::StateObserver {
public:
    static constexpr float kLookAheadMs = 2.0f;
    static constexpr long kInitialBlockSize = 512;

    explicit CDiruvudev_ZentilPlugin(Zentil::ZentilCallback* callback);
    ~CDiruvudev_ZentilPlugin() override;

    void parameterChanged(Zentil::ParameterProperty* parameter) override;
    Zentil::ParameterProperty* getParameterProperty(int index) override;
    Zentil::ParameterProperty* getParameterPropertyByID(int number) override;
    Zentil::ParameterProperty* getParameterProperty_automateable(int index) override;
    Zentil::ParameterProperty* getParameterProperty(const char* id) override;
    int getAutomationIndex(Zentil::ParameterProperty* parameter) override;
    int getParameterCount() override;
    int getParameterCount_automateable() override;
    void processAudio(Zentil::AudioBusInformation& bus) override;
    void setSampleRate(float rate) override;
    void setBlockSize(long frames) override;
    long getDataChunk(char** out) override;
    void setDataChunk(char* data, long length) override;
    void reset() override;
    void setBypass(bool on) override;
    bool getBypass() override { return bypassRequest_.load(std::memory_order_acquire); }
    long getDesiredProcessBlockSize() override;

    // The host chunk's load with its result: false, changing nothing, for a chunk that is not a settings
    // chunk, or whose "FX_DATA" record is missing or is not an effect state.
    bool applyDataChunk(const char* data, long length) override;

    // For the editor.
    IInsertFXPanel* getInsertFXEditor();
    void getInputVUValues(float out[2]);
    void getOutputVUValues(float out[2]);
    void getLimiterGR(float& out);
    const char* getFXName();

    CInsertFX* getEffect() const { return effect_; }
    // The editor object the registered editor factory made (null without one); the editor slot owns it.
    IShellEditor* getEditorWrapper() const { return editorWrapper_; }
    bool isLimiterOff() const { return limiterOffRequest_.load(std::memory_order_acquire); }
    // The output limiter, for measurements and tests (audio thread, or while processing is stopped).
    FXLimiter& getLimiter() { return limiter_; }

private:
    // The effect's state changes, passed on to the host.
    void effectParametersReloaded() override { notifyHostParameterValuesChanged(); }
    void effectStateEdited() override { notifyHostStateDirty(); }

    void resetChain();
    void applyHandOvers();
    void processChunk(float* inL, float* inR, float* outL, float* outR, Zentil::CHostTimeInfo& time, long n);
    void updateLatency();
    // A meter reading: the held input peak while bypassed (the output meter's reading clears it), else the
    // stage's levels since the last reading.
    void readLevels(DSP::CGain& stage, bool takesBypassHold, float out[2]);
    void ensureLatencyCapacity(long samples);
    bool editorOpen() const;

    CInsertFX* effect_ = nullptr;
    // Owned through the plug-in object's editor slot (hosts reach it through getEditor).
    IShellEditor* editorWrapper_ = nullptr;
    DSP::CGain inputGain_;
    DSP::CGain outputGain_;
    Zentil::ParameterProperty* params_[kShellParamCount] = {};
    std::atomic<float> bypassPeak_[2];
    std::unique_ptr<CSimpleDelay> latencyDelay_;
    FXLimiter limiter_;
    CSettingStore store_;
    float* inputCopy_[2] = {nullptr, nullptr};
    long preparedBlock_ = 0;

    // Requests from any thread, and what the audio thread last applied.
    std::atomic<bool> bypassRequest_{false};
    std::atomic<bool> limiterOffRequest_{false};
    std::atomic<bool> resetRequest_{false};
    bool bypassApplied_ = false;
    bool limiterOffApplied_ = false;
    float lastTempo_ = 120.0f;
};
