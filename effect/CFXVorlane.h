#pragma once
// The tape-stop effect: parameters, the step sequencer over the host's beat grid, transport handling,
// the scope feed and the sample engine.
//
// Threads: process runs on the audio thread and only tries the effect lock. Parameter reactions run on
// whichever thread sets a parameter; they never touch the engine but post the new value into a
// lock-free hand-over that the audio thread applies at the start of the next block or piece.

#include <atomic>
#include <cstdint>

#include "SDKs/CORE/CriticalSection.h"
#include "effect/CMultiLayerScopeDataProvider.h"
#include "effect/CVorlaneEngine.h"
#include "effect/IVorlanePanel.h"
#include "effect/VorlaneParams.h"
#include "framework/CInsertFX.h"
#include "framework/CNChannelBuffer.h"
#include "framework/CSettingStore.h"
#include "framework/params/ParameterChangeListener.h"

class CParameterProperty;

class CFXVorlane : public CInsertFX, public Zentil::ParameterChangeListener {
public:
    using STATE_INFO = CVorlaneEngine::STATE_INFO;

    static constexpr int kMaxSteps = 64;
    static constexpr int kMinSteps = 3;

    // The step sequencer record. The panel's step grid reads it and writes `pattern` in place; the
    // fields shared with it are atomics so either thread sees a whole value.
    struct SEQUENCER_INFO {
        std::atomic<int32_t> seqOn{0};
        std::atomic<int32_t> currentStep{0};
        std::atomic<int32_t> numSteps{kMaxSteps};
        std::atomic<float> storedOffset{0.0f};
        std::atomic<int32_t> pattern[kMaxSteps] = {};
        int32_t lastStep = -1;
        std::atomic<int32_t> resolution{0};
        std::atomic<int32_t> stepsPerBeat{4};
        std::atomic<bool> manualStop{false};
    };

    CFXVorlane();
    ~CFXVorlane() override;

    // CInsertFX
    void process(float** inputs, float** outputs, Zentil::CHostTimeInfo& time, long samples) override;
    bool isActive() const override { return mTailPosition < mTailLength; }
    void setSampleRate(float rate) override;
    void setBlockSize(long frames) override;
    // The panel, created on first use through the registered editor factory; null without one.
    IVorlanePanel* getEditor() override;
    void reset() override;
    // The state chunk (taps, step pattern, parameters); the buffer stays the effect's until the next call.
    void getDataChunk(char** chunk, long& length) override;
    void setDataChunk(char* chunk, long length) override;
    // False, changing nothing, for a chunk that is not a settings chunk, holds none of the effect's records
    // or holds a parameter record that does not read.
    bool applyDataChunk(const char* chunk, long length) override;
    int getParameterCount() const override { return kVorlaneParamCount; }
    const char* getEffectName() const override { return "Vorlane"; }
    Zentil::ParameterProperty* getParameterProperty(int number) override;
    float* getModValuePRT(int number) override;
    void updateParameter(long number, Zentil::ParameterProperty* parameter) override;
    const Zentil::ParameterPropertySetup* getPPSetup(int number) override;
    void setTempo(float bpm) override;

    // Zentil::ParameterChangeListener
    void parameterChanged(Zentil::ParameterProperty* parameter) override;

    // Interpolation quality: 4, 8 or 16 taps per side; anything else selects 16. Takes effect at the
    // next block.
    int getNumSincTaps() const { return mSincTaps.load(std::memory_order_relaxed); }
    void setNumSincTaps(int taps);

    // The panel, when it has been created (never creates it).
    IVorlanePanel* getPanel() const { return mPanel.load(std::memory_order_acquire); }

    SEQUENCER_INFO& getSequencer() { return mSequencer; }
    // The step count, stored offset and resolution that the sequencer parameters set now, as the record
    // takes them at the audio side's next block, and the step being played (0 once the sequencer is
    // switched off, as that block sets it). The editor draws from them, so a change shows before a block
    // applies it, or with no blocks at all. Any thread.
    struct SequencerSettings {
        int32_t numSteps;
        float storedOffset;
        int32_t resolution;
        int32_t currentStep;
    };
    SequencerSettings getSequencerSettings() const;
    void getPattern(int32_t out[kMaxSteps]) const;
    void setPattern(const int32_t in[kMaxSteps]);

    Ambri::CMultiLayerScopeDataProvider& getScopeDataProvider() { return mScope; }

    // Tempo the display hooks convert note values at.
    float getDisplayTempo() const { return mDisplayTempo.load(std::memory_order_relaxed); }

    // Applies parameter changes posted since the last block. Audio thread, or while processing is
    // suspended (the state load holds the effect lock around it).
    void applyPendingChanges();
    // Engine back to normal speed with a cleared ring; for state loads under the effect lock.
    void resetEngine();
    Core::Threads::CriticalSection& getLock() { return mLock; }

    // Engine read-outs (audio thread, or processing suspended).
    const CVorlaneEngine& getEngine() const { return mEngine; }

    // Samples per sequencer step at a tempo (full precision); 0 when the tempo gives no usable grid.
    double getSamplesPerStep(float tempo) const;

private:
    // The rule of each parameter row for a posted change (CFXVorlane.cpp).
    struct ChangeRules;

    void createParameters();
    // The steps of applyPendingChanges: a filter reset and interpolation taps asked for from other threads,
    // then the derived values the applied rows left stale.
    void applyPendingEngineSettings();
    void recomputeStaleValues(uint32_t stale);
    void switchStop(bool stop);
    // Stores the tempo for the note-value texts and lets the length parameters' listeners redraw them.
    void followTempo(float bpm);
    void runEngine(float** in, float** out, long n);
    void runSequencer(float** in, float** out, const Zentil::CHostTimeInfo& time, long n);
    void applyStep(int64_t gridStep);
    void feedScope(float** out, long n);
    bool panelOpen() const;

    CVorlaneEngine mEngine;
    SEQUENCER_INFO mSequencer;
    float mModValues[kVorlaneParamCount] = {};

    // Hand-over of parameter changes: the value of each row and a bit per row that changed.
    std::atomic<float> mPostedValue[kVorlaneParamCount];
    std::atomic<uint32_t> mPostedMask{0};
    // Values of the rows as the audio side last applied them.
    float mAppliedValue[kVorlaneParamCount] = {};
    std::atomic<int> mSincTaps{16};
    std::atomic<bool> mFilterResetPending{false};
    std::atomic<float> mDisplayTempo{120.0f};
    // Set while a loaded state's values reach the listeners: the loaded Stop value is kept as saved.
    std::atomic<bool> mRestoringState{false};
    // The sequencer switch as the reactions last saw it.
    std::atomic<bool> mSequencerSwitchOn{false};

    CParameterProperty* mPowerDownLength = nullptr;
    CParameterProperty* mPowerUpLength = nullptr;
    Zentil::ParameterProperty* mStepSize = nullptr;
    Zentil::ParameterProperty* mParams[kVorlaneParamCount] = {};

    std::atomic<IVorlanePanel*> mPanel{nullptr};
    bool mWasPlaying = false;
    Core::Threads::CriticalSection mLock;

    Ambri::CMultiLayerScopeDataProvider mScope;
    Ambri::CMultiLayerScopeDataProvider::channel_info_t* mScopeChannel = nullptr;
    Zentil::CNChannelBuffer mScopeBuffer;
    CSettingStore mSettings; // records of the state chunk
};
