/*
 * Runs a tape-stop effect whose parameter changes come from any thread and reach the audio thread
 * through a lock-free hand-over. parameterChanged posts each row's value and sets that row's bit
 * in a mask. At the start of each block or sequencer piece, applyPendingChanges drains the mask
 * through one ChangeRules entry per row and then recomputes the derived values those rows left
 * stale. process only tries the effect lock, so a state load or a sample-rate or block-size change
 * passes the block through dry. While the host plays with the sequencer on, runSequencer cuts each
 * block at the host's step boundaries and switches the engine's stop state from the pattern.
 */
#include "effect/CFXVorlane.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "dsp/BufferMath.h"
#include "effect/CParameterProperty.h"
#include "effect/IVorlaneEditorFactory.h"
#include "effect/IVorlanePanel.h"
#include "framework/CHostTimeInfo.h"
#include "framework/params/ParameterProperty.h"

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
// Step length factor per resolution modulo 3: 1/32, 1/16 and 1/8 notes (triplets via 3 steps a beat).
constexpr double kStepMultiplier[3] = {0.5, 1.0, 2.0};

// Resolution values 0, 1 and 2 give 4 steps a beat and 3 and 4 give 3 (triplets); the 0.02 margin
// lets a value stored a hair under 3 still count as 3.
int stepsPerBeatFor(float resolutionValue)
{
    return resolutionValue + 0.02f < 3.0f ? 4 : 3;
}

int32_t resolutionIndexFor(float resolutionValue)
{
    // NaN or infinity becomes 0, and the value is truncated and then clamped, so 4.7 selects 4 and
    // -1 selects 0.
    return std::clamp(int(std::isfinite(resolutionValue) ? resolutionValue : 0.0f), 0, 4);
}

int32_t stepCountFor(float length, int32_t stepsPerBeat)
{
    // Example: length 7 at 4 steps a beat gives 8 * 4 = 32 steps; at 3 a beat it gives 24. The
    // 0.02 makes a product of 7.999 count as 8 rather than 7.
    const float product = (1.0f + length) * float(stepsPerBeat);
    const double count = double(product) + 0.02;
    // A non-finite count falls back to the maximum, and every result lies in kMinSteps ...
    // kMaxSteps (3 ... 64).
    return std::clamp(std::isfinite(count) ? int(count) : CFXVorlane::kMaxSteps, CFXVorlane::kMinSteps,
                      CFXVorlane::kMaxSteps);
}

} // namespace

CFXVorlane::CFXVorlane()
{
    mLock.initSection();
    for (auto& v : mPostedValue)
        v.store(0.0f, kRelaxed);
    mSequencer.lastStep = -1;
    // This sets up the engine directly; later changes to the tap count go through mSincTaps and
    // are applied by the audio thread.
    mEngine.setNumSincTaps(16);

    // The parameters must exist before the engine derives its lengths, because loadDefaultSettings
    // and applyPendingChanges below read them through mParams.
    createParameters();

    mEngine.recomputeDerivedLengths();
    mEngine.resetState();

    mScope.initialize(1);
    mScope.setVisibleTime(3000.0f);
    mScopeChannel = new Ambri::CMultiLayerScopeDataProvider::channel_info_t{2, 4, nullptr, nullptr};
    // This first scope buffer holds 1024 frames; setBlockSize reallocates it to the host's block
    // size. If allocation fails, the channel pointers stay null and feedScope does nothing.
    if (mScopeBuffer.alloc(1024, 2)) {
        mScopeChannel->channel0 = mScopeBuffer.getChannel(0);
        mScopeChannel->channel1 = mScopeBuffer.getChannel(1);
    }

    attachParameterToSlot(0, 0);
    loadDefaultSettings();
    // Nothing processes yet: take the loaded values at once.
    applyPendingChanges();
}

CFXVorlane::~CFXVorlane()
{
    // Listeners are removed first, so no parameter calls back into the effect while it is being
    // torn down.
    for (Zentil::ParameterProperty* p : mParams)
        if (p)
            p->ForgetListener(this);
    delete mPanel.exchange(nullptr);
    delete mPowerDownLength;
    delete mPowerUpLength;
    delete mScopeChannel;
    mLock.freeSection();
}

void CFXVorlane::createParameters()
{
    for (int row = 0; row < kVorlaneParamCount; ++row) {
        Zentil::ParameterProperty* p = nullptr;
        // The two length rows are built as CParameterProperty bound to this effect and kept in
        // their own fields, so that followTempo can re-notify their listeners when the tempo
        // changes their note-value texts.
        if (row == kVorPowerDownLength || row == kVorPowerUpLength) {
            auto* length = new CParameterProperty(this);
            length->setup(&gVorlaneParams[row]);
            mPropertyManager.AddProperty(length);
            (row == kVorPowerDownLength ? mPowerDownLength : mPowerUpLength) = length;
            p = length;
        } else {
            p = mPropertyManager.CreateProperty(&gVorlaneParams[row]);
        }
        // A row the manager could not create stays null in mParams, and later readers check for
        // null before using it.
        if (!p)
            continue;
        mParams[row] = p;
        switch (row) {
        case kVorPowerDownLength:
        case kVorPowerUpLength:
            p->setParameterRenderHook(renderPowerLength);
            p->setDataPointer(this, 0);
            break;
        case kVorSlipRate:
            p->setParameterRenderHook(renderSlipRate);
            p->setDataPointer(this, 0);
            break;
        case kVorSeqLength:
            p->setParameterRenderHook(renderSeqLength);
            p->setDataPointer(this, 0);
            break;
        case kVorSeqOffset:
            p->setParameterRenderHook(renderSeqOffset);
            p->setDataPointer(this, 0);
            break;
        case kVorSeqResolution:
            p->setPlainRenderHook(renderSeqResolution);
            break;
        default:
            break;
        }
        p->AddListener(this, false);
    }
    // Cached so that recomputeStaleValues can read the step size without indexing mParams.
    mStepSize = mParams[kVorStepSize];
}

// ---------------------------------------------------------------------------------------------
// Parameters

Zentil::ParameterProperty* CFXVorlane::getParameterProperty(int number)
{
    return mPropertyManager.getPropertyByID(number);
}

float* CFXVorlane::getModValuePRT(int number)
{
    // Returns null for any number outside 0 ... kVorlaneParamCount - 1.
    return number >= 0 && number < kVorlaneParamCount ? &mModValues[number] : nullptr;
}

const Zentil::ParameterPropertySetup* CFXVorlane::getPPSetup(int number)
{
    return number >= 0 && number < kVorlaneParamCount ? &gVorlaneParams[number] : nullptr;
}

void CFXVorlane::updateParameter(long, Zentil::ParameterProperty* parameter)
{
    parameterChanged(parameter);
}

void CFXVorlane::parameterChanged(Zentil::ParameterProperty* parameter)
{
    if (!parameter)
        return;
    const long number = parameter->getParameterNumber();
    // A property that is not the one registered for its row is ignored, so a foreign or stale
    // property cannot post into another row's slot.
    if (number < 0 || number >= kVorlaneParamCount || mParams[number] != parameter)
        return;
    const float v = parameter->getCurrentValueModified(mModValues[number]);
    // Latest value wins: if a row changes twice before the audio side drains the hand-over, only
    // the second value is applied. The release on the mask makes the stored value visible to the
    // acquire exchange in applyPendingChanges.
    mPostedValue[number].store(v, kRelaxed);
    mPostedMask.fetch_or(1u << number, std::memory_order_release);

    if (number != kVorSeqOnOff)
        return;
    // Only a real switch from on to off reacts: hosts re-send unchanged values.
    const bool on = v > 0.5f;
    const bool wasOn = mSequencerSwitchOn.exchange(on, std::memory_order_acq_rel);
    if (wasOn && !on && !mRestoringState.load(std::memory_order_acquire)) {
        // Switching the sequencer off releases a stop it holds by setting Stop to 0 again (which also
        // lights the panel's button off). A Stop that is on stays on: the sequencer never overrides
        // it, and a restored Stop of 1 survives whatever order the reactions run in. A state load
        // keeps the saved Stop: it resets the engine and hands Stop on, which releases the stop too.
        Zentil::ParameterProperty* stop = mParams[kVorStop];
        // Stop is cleared only while it reads off, so a Stop the user switched on is never
        // released here.
        if (stop && !(stop->getCurrentValue() > 0.5f))
            stop->setValue_Normalized(0.0f);
    }
}

void CFXVorlane::setTempo(float bpm)
{
    // A zero, negative or non-finite tempo is ignored and leaves the previous display tempo in
    // place.
    if (!std::isfinite(bpm) || bpm <= 0.0f)
        return;
    CInsertFX::setTempo(bpm);
    followTempo(bpm);
}

void CFXVorlane::followTempo(float bpm)
{
    mDisplayTempo.store(bpm, kRelaxed);
    // Note-value texts of the lengths follow the tempo.
    for (Zentil::ParameterProperty* p : {static_cast<Zentil::ParameterProperty*>(mPowerDownLength),
                                          static_cast<Zentil::ParameterProperty*>(mPowerUpLength)})
        if (p && p->getNotificationsEnabled())
            p->notifyListeners();
}

void CFXVorlane::setNumSincTaps(int taps)
{
    // Only the request is stored here; applyPendingEngineSettings hands it to the engine at the
    // start of the audio thread's next block.
    mSincTaps.store((taps == 4 || taps == 8 || taps == 16) ? taps : 16, kRelaxed);
}

CFXVorlane::SequencerSettings CFXVorlane::getSequencerSettings() const
{
    Zentil::ParameterProperty* length = mParams[kVorSeqLength];
    Zentil::ParameterProperty* offset = mParams[kVorSeqOffset];
    Zentil::ParameterProperty* resolution = mParams[kVorSeqResolution];
    Zentil::ParameterProperty* on = mParams[kVorSeqOnOff];
    const int32_t step = mSequencer.currentStep.load(kRelaxed);
    // Without all four parameters, the record's own values are reported as the audio side last set
    // them.
    if (!length || !offset || !resolution || !on)
        return {mSequencer.numSteps.load(kRelaxed), mSequencer.storedOffset.load(kRelaxed),
                mSequencer.resolution.load(kRelaxed), step};
    // The values parameterChanged posts, through the rules the audio side applies them with.
    const float r = resolution->getCurrentValueModified(mModValues[kVorSeqResolution]);
    const bool stays = on->getCurrentValueModified(mModValues[kVorSeqOnOff]) > 0.5f;
    // Length uses the unmodified value, as recomputeStaleValues does. The offset is negated just
    // as the SeqOffset rule stores it, and the step is reported as 0 when the switch is off,
    // matching the reset that rule performs.
    return {stepCountFor(length->getCurrentValue(), stepsPerBeatFor(r)),
            -offset->getCurrentValueModified(mModValues[kVorSeqOffset]), resolutionIndexFor(r), stays ? step : 0};
}

void CFXVorlane::getPattern(int32_t out[kMaxSteps]) const
{
    for (int i = 0; i < kMaxSteps; ++i)
        out[i] = mSequencer.pattern[i].load(kRelaxed);
}

void CFXVorlane::setPattern(const int32_t in[kMaxSteps])
{
    for (int i = 0; i < kMaxSteps; ++i)
        mSequencer.pattern[i].store(in[i], kRelaxed);
}

// How a posted change of each parameter row reaches the audio side: where its value goes, and which derived
// values it leaves stale (recomputed once per drain, the stop switch last). One rule per row, in the order
// of the parameter table.
struct CFXVorlane::ChangeRules {
    // Bit flags OR-ed together over one drain, so, for example, power-down length and cross-fade
    // changing together trigger recomputeDerivedLengths only once.
    enum Stale : uint32_t { kNothing = 0, kLengths = 1, kQuantiser = 2, kSteps = 4, kStop = 8 };
    struct Rule {
        VorlaneParam row;
        void (*store)(CFXVorlane& fx, float value);
        uint32_t stale;
    };
    static constexpr Rule kRows[] = {
        {kVorStop, [](CFXVorlane& fx, float v) { fx.mSequencer.manualStop.store(v > 0.5f, kRelaxed); }, kStop},
        {kVorPowerDownLength,
         [](CFXVorlane& fx, float v) {
             fx.mEngine.state.powerDownMs = v;
             fx.mEngine.state.powerDownNorm = CVorlaneEngine::powerDownNormalised(v);
         },
         kLengths | kQuantiser},
        {kVorPowerDownCurve, [](CFXVorlane& fx, float v) { fx.mEngine.state.downCurve = 7.0f * v; }, kNothing},
        {kVorRange, [](CFXVorlane& fx, float v) { fx.mEngine.state.range = v; }, kNothing},
        {kVorVolumeModifier, [](CFXVorlane& fx, float v) { fx.mEngine.state.volumeModifier = v; }, kNothing},
        {kVorTapeSlip, [](CFXVorlane& fx, float v) { fx.mEngine.slipDepth = v; }, kNothing},
        {kVorSlipRate, [](CFXVorlane& fx, float v) { fx.mEngine.slipRate = v; }, kNothing},
        {kVorPowerUpLength, [](CFXVorlane& fx, float v) { fx.mEngine.state.powerUpMs = v; }, kLengths},
        {kVorPowerUpCurve, [](CFXVorlane& fx, float v) { fx.mEngine.state.upCurve = -7.0f * v; }, kNothing},
        {kVorFilterAmount, [](CFXVorlane& fx, float v) { fx.mEngine.filterAmount = v; }, kNothing},
        {kVorStepSize, [](CFXVorlane&, float) {}, kQuantiser},
        {kVorSeqLength, [](CFXVorlane&, float) {}, kSteps},
        {kVorSeqOffset, [](CFXVorlane& fx, float v) { fx.mSequencer.storedOffset.store(-v, kRelaxed); }, kNothing},
        {kVorSeqOnOff,
         [](CFXVorlane& fx, float v) {
             if (v > 0.5f) {
                 fx.mSequencer.seqOn.store(1, kRelaxed);
             } else {
                 fx.mSequencer.seqOn.store(0, kRelaxed);
                 fx.mSequencer.currentStep.store(0, kRelaxed);
                 // Switching off restarts the sequence, so the next switch on triggers step 0 even
                 // if it equals the step that was last played.
                 fx.mSequencer.lastStep = -1;
             }
         },
         kNothing},
        {kVorSeqResolution,
         [](CFXVorlane& fx, float v) {
             fx.mSequencer.resolution.store(resolutionIndexFor(v), kRelaxed);
             fx.mSequencer.stepsPerBeat.store(stepsPerBeatFor(v), kRelaxed);
         },
         kSteps},
        {kVorStepsSlip, [](CFXVorlane& fx, float v) { fx.mEngine.state.stepsSlip = v > 0.5f; }, kNothing},
        {kVorFilterSlip, [](CFXVorlane& fx, float v) { fx.mEngine.state.filterSlipOn = v > 0.5f; }, kNothing},
        {kVorVolumeSlip, [](CFXVorlane& fx, float v) { fx.mEngine.state.volumeSlipOn = v > 0.5f; }, kNothing},
        {kVorFilterCurve, [](CFXVorlane& fx, float v) { fx.mEngine.filterCurve = 7.0f * v; }, kNothing},
        {kVorVolumeCurve, [](CFXVorlane& fx, float v) { fx.mEngine.volumeCurve = 7.0f * v; }, kNothing},
        {kVorCrossFade, [](CFXVorlane& fx, float v) { fx.mEngine.state.xFadeAmount = v; }, kLengths},
        {kVorFadeIn, [](CFXVorlane& fx, float v) { fx.mEngine.state.fadeInMs = v; }, kLengths},
    };

    // applyPendingChanges indexes kRows by row number, so entry n must describe row n and must
    // have a store function; the static_asserts below enforce this at compile time.
    static constexpr bool inTableOrder()
    {
        for (int row = 0; row < kVorlaneParamCount; ++row)
            if (kRows[row].row != row || !kRows[row].store)
                return false;
        return true;
    }
};
void CFXVorlane::applyPendingChanges()
{
    static_assert(std::size(ChangeRules::kRows) == kVorlaneParamCount, "one rule per parameter row");
    static_assert(ChangeRules::inTableOrder(), "the rules follow the parameter table");
    // Filter reset and tap changes are applied even when no parameter has changed.
    applyPendingEngineSettings();
    // The acquire exchange takes and clears every posted bit at once. A change posted after this
    // point keeps its bit and is applied at the next drain.
    const uint32_t mask = mPostedMask.exchange(0, std::memory_order_acquire);
    if (mask == 0)
        return;
    uint32_t stale = ChangeRules::kNothing;
    // Rows are applied in ascending order, which is the table order. There are 22 rows, so every
    // bit fits in the 32-bit mask.
    for (int n = 0; n < kVorlaneParamCount; ++n) {
        if (!(mask & (1u << n)))
            continue;
        const float v = mPostedValue[n].load(kRelaxed);
        mAppliedValue[n] = v;
        ChangeRules::kRows[n].store(*this, v);
        stale |= ChangeRules::kRows[n].stale;
    }
    recomputeStaleValues(stale);
}

void CFXVorlane::applyPendingEngineSettings()
{
    if (mFilterResetPending.exchange(false, std::memory_order_acquire))
        mEngine.resetFilter();
    const int taps = mSincTaps.load(kRelaxed);
    if (taps != mEngine.getNumSincTaps())
        mEngine.setNumSincTaps(taps);
}

void CFXVorlane::recomputeStaleValues(uint32_t stale)
{
    if (stale & ChangeRules::kLengths)
        mEngine.recomputeDerivedLengths();
    if (stale & ChangeRules::kQuantiser)
        mEngine.recomputeQuantiser(mStepSize ? mStepSize->getCurrentValue() : 0.0f);
    if (stale & ChangeRules::kSteps) {
        // Falls back to length 7 (32 steps at 4 a beat) when the length row is missing.
        const float length = mParams[kVorSeqLength] ? mParams[kVorSeqLength]->getCurrentValue() : 7.0f;
        mSequencer.numSteps.store(stepCountFor(length, mSequencer.stepsPerBeat.load(kRelaxed)), kRelaxed);
    }
    // The stop switch goes last, so it acts on the lengths that arrived with it.
    if (stale & ChangeRules::kStop)
        switchStop(mSequencer.manualStop.load(kRelaxed));
}

void CFXVorlane::switchStop(bool stop)
{
    mEngine.switchStopState(stop);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void CFXVorlane::setSampleRate(float rate)
{
    if (!std::isfinite(rate) || rate <= 0.0f)
        return;
    // Holding the lock makes process pass its block through dry instead of running the engine
    // while the rate changes.
    mLock.enter();
    CInsertFX::setSampleRate(rate);
    mTailLength = 1;
    mEngine.setSampleRate(rate);
    mScope.setSampleRate(rate);
    mLock.leave();
}

void CFXVorlane::setBlockSize(long frames)
{
    mLock.enter();
    CInsertFX::setBlockSize(frames);
    // A block size of zero or less still allocates one frame.
    const unsigned long size = frames > 0 ? static_cast<unsigned long>(frames) : 1ul;
    if (mScopeBuffer.alloc(size, 2)) {
        mScopeChannel->channel0 = mScopeBuffer.getChannel(0);
        mScopeChannel->channel1 = mScopeBuffer.getChannel(1);
    } else {
        // On allocation failure the channels are nulled, so feedScope skips instead of writing
        // into freed memory.
        mScopeChannel->channel0 = mScopeChannel->channel1 = nullptr;
    }
    mLock.leave();
}

IVorlanePanel* CFXVorlane::getEditor()
{
    IVorlanePanel* panel = mPanel.load(std::memory_order_acquire);
    // Without a factory, null is stored and creation is tried again on the next call.
    if (!panel) {
        IVorlaneEditorFactory* factory = getVorlaneEditorFactory();
        panel = factory ? factory->createPanel(*this) : nullptr;
        mPanel.store(panel, std::memory_order_release);
    }
    return panel;
}

void CFXVorlane::reset()
{
    // Any thread: the audio thread clears the filter before its next block.
    mFilterResetPending.store(true, std::memory_order_release);
}

void CFXVorlane::resetEngine()
{
    // Unlike reset, this acts at once, so the caller must hold the effect lock or have stopped
    // processing.
    mEngine.resetState();
}

bool CFXVorlane::panelOpen() const
{
    IVorlanePanel* panel = getPanel();
    return panel && panel->isOpen();
}

// ---------------------------------------------------------------------------------------------
// Audio

double CFXVorlane::getSamplesPerStep(float tempo) const
{
    if (!std::isfinite(tempo) || tempo <= 0.0f)
        return 0.0;
    const int resolution = std::clamp(mSequencer.resolution.load(kRelaxed), 0, 4);
    const int perBeat = std::max(1, mSequencer.stepsPerBeat.load(kRelaxed));
    // Example: 48000 Hz at 120 bpm. Resolution 1 gives 60 * 48000 / 120 / 4 * 1.0 = 6000 samples a
    // step; resolution 3 gives 60 * 48000 / 120 / 3 * 0.5 = 4000.
    const double samples =
        60.0 * double(mEngine.getSampleRate()) / double(tempo) / perBeat * kStepMultiplier[resolution % 3];
    // A step shorter than one sample yields 0, which runSequencer treats as having no grid.
    return std::isfinite(samples) && samples >= 1.0 ? samples : 0.0;
}

void CFXVorlane::process(float** inputs, float** outputs, Zentil::CHostTimeInfo& time, long samples)
{
    // tryEnter never blocks the audio thread; while the lock is held elsewhere, output equals
    // input.
    if (!mLock.tryEnter()) {
        // A state load holds the effect: this block passes dry.
        if (samples > 0)
            DSP::BufferMath::copyStereoBuffer(outputs, inputs, samples);
        return;
    }
    if (samples <= 0) {
        mLock.leave();
        return;
    }
    // Posted changes are applied before the transport and sequencer logic, so a Stop or sequencer
    // switch sent with this block acts on it.
    applyPendingChanges();

    if (std::isfinite(time.tempo) && time.tempo > 0.0f && time.tempo != getDisplayTempo())
        followTempo(time.tempo);

    IVorlanePanel* panel = getPanel();
    const bool playing = time.playing;
    // Skipped when Stop is on manually, because that stop must survive a transport stop.
    if (!playing && mWasPlaying && mSequencer.seqOn.load(kRelaxed) && !mSequencer.manualStop.load(kRelaxed)) {
        // The host stopped while the sequencer may hold the tape stopped: power up.
        switchStop(false);
        if (panel)
            panel->notifySeqTrigger(false);
    }
    // Computed before mWasPlaying is overwritten; only the engine path uses it, to redraw the
    // panel's step grid once the transport stops.
    const bool transportChanged = playing != mWasPlaying;
    mWasPlaying = playing;

    if (mBypass) {
        DSP::BufferMath::copyStereoBuffer(outputs, inputs, samples);
    } else if (mSequencer.seqOn.load(kRelaxed) && playing) {
        runSequencer(inputs, outputs, time, samples);
    } else {
        // Outside the sequencer the step resets, so the next sequenced block starts fresh and
        // always triggers its first step.
        mSequencer.currentStep.store(0, kRelaxed);
        mSequencer.lastStep = -1;
        if (transportChanged && panelOpen())
            panel->updateSequencer();
        runEngine(inputs, outputs, samples);
    }

    // The scope is fed only while the panel is open, and from the processed output.
    if (panelOpen()) {
        feedScope(outputs, samples);
        panel->updateScope();
    }
    mLock.leave();
}

void CFXVorlane::runEngine(float** in, float** out, long n)
{
    // The panel's envelope position is updated only for blocks in which fx_process returns true.
    if (mEngine.fx_process(in, out, n) && panelOpen())
        getPanel()->setEnvelopePosition(float(mEngine.state.envelope));
}

void CFXVorlane::applyStep(int64_t gridStep)
{
    const int numSteps = std::clamp(mSequencer.numSteps.load(kRelaxed), kMinSteps, kMaxSteps);
    const int offsetSteps = int(float(numSteps) * mSequencer.storedOffset.load(kRelaxed));
    // C++ % keeps the sign, so a negative grid step is folded into range. Example: 16 steps with
    // stored offset 0.25 give offsetSteps 4; grid step -1 gives 15, then 11.
    int64_t step = gridStep % numSteps;
    if (step < 0)
        step += numSteps;
    step -= offsetSteps;
    while (step < 0)
        step += numSteps;
    while (step >= numSteps)
        step -= numSteps;
    const int s = int(step);

    mSequencer.currentStep.store(s, kRelaxed);
    // Each step acts once: the rest of that step's pieces only refresh currentStep.
    if (s == mSequencer.lastStep)
        return;
    // lastStep is updated even under a manual stop, so releasing that stop part-way through a step
    // changes nothing until the next step begins.
    mSequencer.lastStep = s;
    if (mSequencer.manualStop.load(kRelaxed))
        return;
    const bool stopHere = mSequencer.pattern[s].load(kRelaxed) != 0;
    // The engine is switched only when the pattern differs from its current stop state, and the
    // panel is told only then.
    if (stopHere != mEngine.state.stopped) {
        switchStop(stopHere);
        if (panelOpen())
            getPanel()->notifySeqTrigger(stopHere);
    }
}

void CFXVorlane::runSequencer(float** in, float** out, const Zentil::CHostTimeInfo& time, long n)
{
    const double perStep = getSamplesPerStep(time.tempo);
    double position = time.samplePosition;
    // Without a usable grid (tempo 0, negative, NaN, so fast that a step is shorter than a sample,
    // or a position we cannot place) the steps hold and the block runs as one piece.
    if (perStep <= 0.0 || !std::isfinite(position) || std::fabs(position / perStep) > 1e15) {
        runEngine(in, out, n);
        return;
    }

    long done = 0;
    while (done < n) {
        // The first piece is skipped because process has just drained the hand-over.
        if (done > 0)
            applyPendingChanges();
        const long remaining = n - done;
        // The step of a sample comes from its host position and the exact step length, so the grid
        // never drifts from the host's beats.
        const double gridStep = std::floor(position / perStep);
        const double boundary = (gridStep + 1.0) * perStep;
        // Example: 6000 samples a step, position 5990, 512 samples: the first piece is 10 samples
        // (to the boundary at 6000) and the second is the remaining 502, in step 1.
        long piece = long(std::min<double>(double(remaining), std::ceil(boundary - position)));
        // At least one sample per piece, so rounding at a boundary can never stall the loop.
        piece = std::clamp(piece, 1l, remaining);

        applyStep(int64_t(gridStep));

        float* pieceIn[2] = {in[0] + done, in[1] + done};
        float* pieceOut[2] = {out[0] + done, out[1] + done};
        runEngine(pieceIn, pieceOut, piece);

        done += piece;
        position += double(piece);
        if (panelOpen())
            getPanel()->updateSequencer();
    }
}

void CFXVorlane::feedScope(float** out, long n)
{
    const long frames = long(mScopeBuffer.getFrames());
    if (frames <= 0 || !mScopeChannel->channel0 || !mScopeChannel->channel1)
        return;
    Ambri::CMultiLayerScopeDataProvider::channel_info_t* layers[1] = {mScopeChannel};
    for (long done = 0; done < n;) {
        // Chunks are no longer than the scope buffer; a 512-frame buffer and 1200 samples give
        // pieces of 512, 512 and 176.
        const long piece = std::min(frames, n - done);
        float* source[2] = {out[0] + done, out[1] + done};
        mScopeBuffer.copy_from(source, 2, static_cast<unsigned long>(piece));
        mScope.update(layers, 1, int(piece));
        done += piece;
    }
}
