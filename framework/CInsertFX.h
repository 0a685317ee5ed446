#pragma once
// The audio effect as the plug-in shell sees it: common settings, the parameter manager, binding of the
// parameters to a pad and effect slot, the state chunk and the default preset. Every operation has a usable
// default except getModValuePRT and getPPSetup, which each effect supplies.
//
// Threads: state loads, presets and the observer's calls run on the host's main thread.

#include "framework/params/CPropertyManager.h"

#include <cstddef>
#include <cstdint>

namespace Zentil {
class ParameterProperty;
struct ParameterPropertySetup;
struct CHostTimeInfo;
} // namespace Zentil

class IInsertFXPanel;

class CInsertFX {
public:
    // Who hears of state changes that no host call made; the plug-in shell passes them on to the host.
    // Both calls come on the main thread.
    class StateObserver {
    public:
        // A load (host state, preset, default settings) has set the parameters; once per load.
        virtual void effectParametersReloaded() = 0;
        // Saved state that is no parameter (the step pattern) was edited.
        virtual void effectStateEdited() = 0;

    protected:
        ~StateObserver() = default;
    };

    // Maps a stored parameter ID onto this effect's pad and slot. Whoever applies a chunk builds one on the
    // stack; the returned text lives in the converter and stays valid until its next call.
    class CInserFXPPIDConverter : public Zentil::CPropertyManager::IIDConverter {
    public:
        static constexpr size_t kResultSize = 128;

        CInserFXPPIDConverter(int slot = 0, int pad = 0, bool skipShellIDs = false)
            : effectSlot(slot), padIndex(pad), skipShell(skipShellIDs)
        {
        }
        virtual const char* convertID(const char* storedID) override;

        char result[kResultSize] = {};
        int32_t effectSlot;
        int32_t padIndex;
        bool skipShell;  // drop the shell's own IDs (those beginning with "_")
    };

    CInsertFX();
    virtual ~CInsertFX();
    CInsertFX(const CInsertFX&) = delete;
    CInsertFX& operator=(const CInsertFX&) = delete;

    virtual void process(float** inputs, float** outputs, Zentil::CHostTimeInfo& time, long samples);
    virtual void process(float** inputs, float** sideChain, float** outputs, Zentil::CHostTimeInfo& time,
                         long samples);
    virtual bool isActive() const { return false; }
    virtual void resetTail() { mTailPosition = mTailLength; }
    virtual void setSampleRate(float rate) { mSampleRate = rate; }
    virtual float getSampleRate() const { return mSampleRate; }
    virtual void setBlockSize(long frames) { mBlockSize = frames; }
    virtual long getBlockSize() const { return static_cast<long>(mBlockSize); }
    // The "ppCh" parameter chunk; the manager keeps the buffer. Null and 0 when it cannot be written.
    virtual void getDataChunk(char** chunk, long& length);
    // Defaults (the shell's parameters keep theirs during a preset load), then the chunk through the ID
    // converter, then one notification per parameter and reset().
    virtual void setDataChunk(char* chunk, long length);
    // The same load with its result: false, changing nothing, for a chunk this effect does not accept (here:
    // anything but a readable parameter chunk). An effect with a chunk format of its own overrides both.
    virtual bool applyDataChunk(const char* chunk, long length);
    virtual IInsertFXPanel* getEditor() { return nullptr; }
    virtual void setBypass(bool on);
    virtual bool getBypass() const { return mBypass; }
    virtual void reset() {}
    virtual Zentil::CPropertyManager* getPropertyManager() { return &mPropertyManager; }
    virtual int getParameterCount() const { return 0; }
    virtual const char* getEffectName() const { return "GenericFX"; }
    virtual Zentil::ParameterProperty* getParameterProperty(int index);
    virtual float* getModValuePRT(int number) = 0;
    virtual void updateParameter(long number, Zentil::ParameterProperty* parameter);
    virtual const Zentil::ParameterPropertySetup* getPPSetup(int number) = 0;
    virtual void setTempo(float bpm) { mTempo = bpm; }
    // The default preset file of the preset folder, else every parameter's default. True when the file was
    // applied.
    virtual bool loadDefaultSettings();
    virtual void processMidiNoteEvent(bool noteOn, char note, float velocity, long offset);
    virtual long getLatencySamples() const { return 0; }
    virtual const char* getDefaultPresetName() const { return "Default Preset"; }
    virtual bool canRestorePresets() { return true; }
    virtual void beginSetPreset() { mPresetLoading = true; }
    virtual void endSetPreset() { mPresetLoading = false; }
    virtual long getDesiredBlockSize() const { return -1; }

    // Sets every parameter's ID and long name from its setup row for this pad and slot.
    void attachParameterToSlot(int padIndex, int effectSlot);
    // The panel's preset name; empty without a panel.
    const char* getPresetName();
    void setPresetName(const char* name);

    // Not owned; null for none.
    void setStateObserver(StateObserver* observer) { mStateObserver = observer; }
    void notifyParametersReloaded();
    void notifyStateEdited();

    int getPadIndex() const { return mPadIndex; }
    int getEffectSlot() const { return mEffectSlot; }
    bool isLoadingPreset() const { return mPresetLoading; }

protected:
    float mSampleRate = 44100.0f;
    int64_t mBlockSize = 512;
    bool mBypass = false;
    float mTempo = 120.0f;
    int64_t mTailLength = 44100;
    int64_t mTailPosition = 0;
    Zentil::CPropertyManager mPropertyManager;
    bool mPresetLoading = false;
    int32_t mPadIndex = 0;
    int32_t mEffectSlot = 0;
    StateObserver* mStateObserver = nullptr;
};
