#include "effect/CDiruvudev_ZentilPlugin.h"

#include "SDKs/CORE/BoundedText.h"

#include "SDKs/CORE/COSPreferences.h"
#include "dsp/BufferMath.h"
#include "dsp/MEMORY.h"
#include "effect/IShellEditor.h"
#include "effect/IVorlaneEditorFactory.h"
#include "effect/VorlaneParams.h"
#include "framework/AudioBusInformation.h"
#include "framework/CInsertFX.h"
#include "framework/params/CPropertyManager.h"
#include "framework/params/ParameterProperty.h"
#include "platform/ipp/ipps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

const Zentil::ParameterPropertySetup gParams[kShellParamCount] = {
    {"_kInputGain", "Input Gain", "Input Gain", 0.0f, 2.0f, 1.0f, 1.0f, true, 0.0f, Zentil::kUnitGainDecibels,
     kShellParamInputGain},
    {"_kOutputGain", "Output Gain", "Output Gain", 0.0f, 2.0f, 1.0f, 1.0f, true, 0.0f, Zentil::kUnitGainDecibels,
     kShellParamOutputGain},
    {"_kLimiterEnable", "Output Limiter", "Output Limiter", 0.0f, 1.0f, limiter_default, limiter_default, true, 0.0f,
     Zentil::kUnitOnOff, kShellParamLimiterEnable},
    {"_kLimiterRelease", "Output Limiter Release", "Output Limiter RLS", 0.9f, 1000.0f, 45.0f, 45.0f, true, 0.0f,
     Zentil::kUnitMilliseconds, kShellParamLimiterRelease},
    {"kBypass", "Bypass", "Bypass", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, Zentil::kUnitOnOff, kShellParamBypass},
};

const char* const gAutomationSyncKey = "AutomtionSync";
const char* const gAutomationSyncValues[4] = {"OFF", "32", "16", "8"};

void renderLimiterRelease(char* text, size_t textSize, float value, bool)
{
    if (!text || textSize == 0)
        return;
    if (value > 1.0f)
        std::snprintf(text, textSize, "%.2fms", value);
    else
        std::snprintf(text, textSize, "%s", "Auto");
}

void setAutomationSyncValue(Zentil::AutomationSyncResolution resolution)
{
    const int index = std::clamp(static_cast<int>(resolution) + 1, 0, 3);
    gRegistryHandler.setString(gAutomationSyncKey, gAutomationSyncValues[index]);
}

Zentil::AutomationSyncResolution automationSyncFromText(const char* text)
{
    if (text) {
        for (int i = 0; i < 4; ++i)
            if (strcasecmp(text, gAutomationSyncValues[i]) == 0)
                return static_cast<Zentil::AutomationSyncResolution>(i - 1);
    }
    return Zentil::kAutomationSync16;
}

namespace {

// The panel's preset-name field holds this many characters.
constexpr size_t kPresetNameLength = 127;

// The latency delay holds the limiter's look-ahead at the largest rate it plans for, so the dry paths stay
// aligned with the reported latency at every rate without reallocating.
long plannedLatencyCapacity()
{
    return static_cast<long>(FXLimiter::kLargestPlannedRate * CDiruvudev_ZentilPlugin::kLookAheadMs * 0.001 + 1.0) + 1;
}

// Raises a peak that the main thread may clear concurrently.
void raisePeak(std::atomic<float>& peak, float value)
{
    float current = peak.load(std::memory_order_relaxed);
    while (value > current && !peak.compare_exchange_weak(current, value, std::memory_order_relaxed)) {
    }
}

} // namespace

CDiruvudev_ZentilPlugin::CDiruvudev_ZentilPlugin(Zentil::ZentilCallback* callback)
    : Zentil::ZentilOS(callback), latencyDelay_(new CSimpleDelay(static_cast<int>(plannedLatencyCapacity())))
{
    bypassPeak_[0].store(0.0f);
    bypassPeak_[1].store(0.0f);

    char stored[260];
    gRegistryHandler.getString(gAutomationSyncKey, stored, "16");
    setAutomationSyncResolution(automationSyncFromText(stored));

    effect_ = createFXInstance();
    effect_->setStateObserver(this);
    effect_->setTempo(120.0f);
    lastTempo_ = 120.0f;

    Zentil::CPropertyManager* manager = effect_->getPropertyManager();
    for (int i = 0; i < kShellParamCount; ++i) {
        params_[i] = manager->CreateProperty(&gParams[i]);
        if (!params_[i])
            continue;
        if (gParams[i].parameterNumber == kShellParamLimiterRelease)
            params_[i]->setPlainRenderHook(renderLimiterRelease);
        // Told at once, so gains, limiter switch and release follow the parameters from the start.
        params_[i]->AddListener(this, true);
    }

    if (IVorlaneEditorFactory* editors = getVorlaneEditorFactory())
        editorWrapper_ = editors->createEditor(*this);

    limiter_.setSampleRate(44100.0f);
    limiter_.setLookAhead(kLookAheadMs);
    // The effect's ring exists only once it knows a rate; a host that never announces one still gets sound.
    effect_->setSampleRate(getSampleRate());
    updateLatency();

    setBlockSize(kInitialBlockSize);
}

CDiruvudev_ZentilPlugin::~CDiruvudev_ZentilPlugin()
{
    // The editor goes before the effect whose panel it shows.
    destroyEditor();
    editorWrapper_ = nullptr;
    delete effect_;
    effect_ = nullptr;
    DSP::MEMORY::freeBuffer(inputCopy_[0]);
    DSP::MEMORY::freeBuffer(inputCopy_[1]);
}

// ---- parameters ------------------------------------------------------------------------------------

void CDiruvudev_ZentilPlugin::parameterChanged(Zentil::ParameterProperty* parameter)
{
    if (!parameter)
        return;
    const float v = parameter->getCurrentValue();
    switch (parameter->getParameterNumber()) {
    case kShellParamInputGain: inputGain_.setGainCoeff(v); break;
    case kShellParamOutputGain: outputGain_.setGainCoeff(v); break;
    case kShellParamLimiterEnable: limiterOffRequest_.store(v < 0.5f, std::memory_order_release); break;
    case kShellParamLimiterRelease: limiter_.setParameter(FXLimiter::kRelease, v); break;
    case kShellParamBypass: setBypass(v != 0.0f); break;
    default: break;
    }
}

Zentil::ParameterProperty* CDiruvudev_ZentilPlugin::getParameterProperty(int index)
{
    return effect_ ? effect_->getPropertyManager()->getProperty(index) : nullptr;
}

Zentil::ParameterProperty* CDiruvudev_ZentilPlugin::getParameterPropertyByID(int number)
{
    return effect_ ? effect_->getPropertyManager()->getPropertyByID(number) : nullptr;
}

Zentil::ParameterProperty* CDiruvudev_ZentilPlugin::getParameterProperty_automateable(int index)
{
    return effect_ ? effect_->getPropertyManager()->getProperty_automateable(index) : nullptr;
}

Zentil::ParameterProperty* CDiruvudev_ZentilPlugin::getParameterProperty(const char* id)
{
    return effect_ && id ? effect_->getPropertyManager()->getProperty(id) : nullptr;
}

int CDiruvudev_ZentilPlugin::getAutomationIndex(Zentil::ParameterProperty* parameter)
{
    // The manager numbered every automatable parameter when it was added.
    return parameter ? static_cast<int>(parameter->getAutomationIndex()) : -1;
}

int CDiruvudev_ZentilPlugin::getParameterCount()
{
    return effect_ ? effect_->getPropertyManager()->getPropertyCount() : 0;
}

int CDiruvudev_ZentilPlugin::getParameterCount_automateable()
{
    return effect_ ? effect_->getPropertyManager()->getAutomateAblePropertyCount() : 0;
}

long CDiruvudev_ZentilPlugin::getDesiredProcessBlockSize()
{
    return effect_ ? effect_->getDesiredBlockSize() : -1;
}

// ---- sizing, reset, bypass -------------------------------------------------------------------------

void CDiruvudev_ZentilPlugin::ensureLatencyCapacity(long samples)
{
    if (latencyDelay_ && latencyDelay_->getMaximum() >= samples)
        return;
    latencyDelay_.reset(new CSimpleDelay(static_cast<int>(std::max(samples, plannedLatencyCapacity()))));
}

void CDiruvudev_ZentilPlugin::updateLatency()
{
    const long lookAhead = limiter_.getLatencySamples();
    const long total = lookAhead + (effect_ ? effect_->getLatencySamples() : 0);
    ensureLatencyCapacity(total);
    latencyDelay_->setDelay(static_cast<int>(total));
    setOutputLatency(static_cast<int>(total));
}

void CDiruvudev_ZentilPlugin::setSampleRate(float rate)
{
    if (!(rate > 0.0f) || !std::isfinite(rate))
        return;
    Zentil::ZentilOS::setSampleRate(rate);
    limiter_.setSampleRate(rate);
    if (effect_)
        effect_->setSampleRate(rate);
    updateLatency();
}

void CDiruvudev_ZentilPlugin::setBlockSize(long frames)
{
    if (frames < 1)
        return;
    float* left = DSP::MEMORY::getEmptyBufferFloat(frames);
    float* right = DSP::MEMORY::getEmptyBufferFloat(frames);
    if (!left || !right) {
        // Keep the previous, consistent size.
        DSP::MEMORY::freeBuffer(left);
        DSP::MEMORY::freeBuffer(right);
        return;
    }
    Zentil::ZentilOS::setBlockSize(frames);
    limiter_.setBlocksize(frames);
    if (effect_)
        effect_->setBlockSize(frames);
    DSP::MEMORY::freeBuffer(inputCopy_[0]);
    DSP::MEMORY::freeBuffer(inputCopy_[1]);
    inputCopy_[0] = left;
    inputCopy_[1] = right;
    preparedBlock_ = frames;
    // Processing is suspended while the host changes the block size.
    suspend();
    resume();
    resetChain();
}

void CDiruvudev_ZentilPlugin::reset()
{
    suspend();
    resume();
    resetRequest_.store(true, std::memory_order_release);
}

void CDiruvudev_ZentilPlugin::resetChain()
{
    inputGain_.reset();
    outputGain_.reset();
    if (effect_)
        effect_->reset();
    limiter_.reset();
    if (preparedBlock_ > 0) {
        DSP::MEMORY::clearBuffer(inputCopy_[0], preparedBlock_);
        DSP::MEMORY::clearBuffer(inputCopy_[1], preparedBlock_);
    }
}

void CDiruvudev_ZentilPlugin::setBypass(bool on)
{
    // The base's own flag is left alone: getBypass answers the hand-over, which any thread may write.
    if (on)
        suspend();
    else
        resume();
    bypassRequest_.store(on, std::memory_order_release);
    if (editorOpen())
        editorWrapper_->setBypassState(on);
}

void CDiruvudev_ZentilPlugin::applyHandOvers()
{
    if (resetRequest_.exchange(false, std::memory_order_acq_rel))
        resetChain();
    const bool bypass = bypassRequest_.load(std::memory_order_acquire);
    if (bypass != bypassApplied_) {
        bypassApplied_ = bypass;
        if (effect_)
            effect_->setBypass(bypass);
        resetChain();
    }
    const bool limiterOff = limiterOffRequest_.load(std::memory_order_acquire);
    if (limiterOff != limiterOffApplied_) {
        limiterOffApplied_ = limiterOff;
        limiter_.reset();
    }
}

bool CDiruvudev_ZentilPlugin::editorOpen() const
{
    return editorWrapper_ && editorWrapper_->isOpen();
}

// ---- audio -----------------------------------------------------------------------------------------

void CDiruvudev_ZentilPlugin::processAudio(Zentil::AudioBusInformation& bus)
{
    const long n = bus.samples;
    if (n < 1 || bus.outputCount < 1)
        return;
    Zentil::AudioStereoBus& out = bus.outputs[0];
    if (!out.left || !out.right)
        return;
    const Zentil::AudioStereoBus& in = bus.inputs[0];
    if (bus.inputCount < 1 || !in.left || !in.right || !effect_ || !inputCopy_[0] || !inputCopy_[1]) {
        ippsZero_32f(out.left, static_cast<int>(n));
        ippsZero_32f(out.right, static_cast<int>(n));
        return;
    }

    applyHandOvers();

    // A block larger than announced runs in pieces of the prepared size, with the time moved on between them.
    Zentil::CHostTimeInfo time = bus.time;
    const double rate = getSampleRate();
    long done = 0;
    while (done < n) {
        const long piece = std::min(n - done, preparedBlock_);
        processChunk(in.left + done, in.right + done, out.left + done, out.right + done, time, piece);
        done += piece;
        time.samplePosition += static_cast<double>(piece);
        if (rate > 0.0)
            time.ppqPosition += static_cast<double>(piece) * time.tempo / (60.0 * rate);
        time.samplesToNextBeat -= piece;
    }
}

void CDiruvudev_ZentilPlugin::processChunk(float* inL, float* inR, float* outL, float* outR,
                                           Zentil::CHostTimeInfo& time, long n)
{
    const int count = static_cast<int>(n);
    // One non-finite input sample would live on in the ring, the filter and the limiter for good.
    const float* inputs[2] = {inL, inR};
    float peaks[2] = {0.0f, 0.0f};
    for (int c = 0; c < 2; ++c) {
        // Bypassed, the same pass measures the input for the meters (the gain stages measure it otherwise).
        if (bypassApplied_)
            peaks[c] = DSP::BufferMath::copyFiniteWithPeak(inputs[c], inputCopy_[c], n);
        else
            DSP::BufferMath::copyFinite(inputs[c], inputCopy_[c], n);
    }

    // Note-value texts and the sequencer follow the host tempo; a missing tempo keeps the last one.
    if (time.tempo > 0.0f && std::isfinite(time.tempo) && time.tempo != lastTempo_) {
        lastTempo_ = time.tempo;
        effect_->setTempo(time.tempo);
    }

    float* outputs[2] = {outL, outR};
    if (bypassApplied_) {
        raisePeak(bypassPeak_[0], peaks[0]);
        raisePeak(bypassPeak_[1], peaks[1]);
        if (editorOpen())
            editorWrapper_->notifyProcessedSamples(n, getSampleRate());
        latencyDelay_->process(inputCopy_[0], inputCopy_[1], outL, outR, count);
        return;
    }

    inputGain_.processReplaceMinMax(inputCopy_, n);
    effect_->process(inputCopy_, outputs, time, n);
    if (limiterOffApplied_) {
        latencyDelay_->process(outL, outR, outL, outR, count);
    } else {
        // Keep the dry delay current so that switching the limiter off later stays aligned.
        latencyDelay_->process_no_output(outL, outR, count);
        limiter_.process(outL, outR, n);
    }
    outputGain_.processReplaceMinMax(outputs, n);
    if (editorOpen())
        editorWrapper_->notifyProcessedSamples(n, getSampleRate());
}

// ---- meters and editor -----------------------------------------------------------------------------

IInsertFXPanel* CDiruvudev_ZentilPlugin::getInsertFXEditor()
{
    return effect_ ? effect_->getEditor() : nullptr;
}

void CDiruvudev_ZentilPlugin::getInputVUValues(float out[2])
{
    readLevels(inputGain_, false, out);
}

void CDiruvudev_ZentilPlugin::getOutputVUValues(float out[2])
{
    readLevels(outputGain_, true, out);
}

void CDiruvudev_ZentilPlugin::readLevels(DSP::CGain& stage, bool takesBypassHold, float out[2])
{
    if (getBypass()) {
        // Both meters show the held input peak; the output meter's reading clears it.
        for (int c = 0; c < 2; ++c)
            out[c] = takesBypassHold ? bypassPeak_[c].exchange(0.0f, std::memory_order_relaxed)
                                     : bypassPeak_[c].load(std::memory_order_relaxed);
        return;
    }
    // Per channel the larger magnitude of the stage's extremes since the last reading, which starts the next.
    float minL, minR, maxL, maxR;
    stage.getAbsMin(minL, minR);
    stage.getAbsMax(maxL, maxR);
    out[0] = std::max(minL, maxL);
    out[1] = std::max(minR, maxR);
    stage.resetMinMax();
}

void CDiruvudev_ZentilPlugin::getLimiterGR(float& out)
{
    out = isLimiterOff() ? 1.0f : limiter_.getCurrentGain();
}

const char* CDiruvudev_ZentilPlugin::getFXName()
{
    return effect_ ? effect_->getEffectName() : "";
}

// ---- host state ------------------------------------------------------------------------------------

long CDiruvudev_ZentilPlugin::getDataChunk(char** out)
{
    if (out)
        *out = nullptr;
    if (!effect_)
        return 0;
    store_.clearChunks();
    char* fx = nullptr;
    long fxLength = 0;
    effect_->getDataChunk(&fx, fxLength);
    if (fx && fxLength > 0)
        store_.addData("FX_DATA", fx, fxLength);
    char name[kPresetNameLength + 1];
    const char* current = effect_->getPresetName();
    const size_t take = Core::Text::utf8CutLength(current, std::strlen(current), kPresetNameLength);
    std::memcpy(name, current, take);
    name[take] = 0;
    store_.addString("PRESET_NAME", name);
    char* chunk = nullptr;
    long length = 0;
    store_.getSettings(&chunk, length);
    if (out)
        *out = length > 0 ? chunk : nullptr;
    return length > 0 ? length : 0;
}

void CDiruvudev_ZentilPlugin::setDataChunk(char* data, long length)
{
    applyDataChunk(data, length);
}

bool CDiruvudev_ZentilPlugin::applyDataChunk(const char* data, long length)
{
    if (!effect_ || !data || length <= 0)
        return false;
    // Read into a store of its own: a host may hand back the very buffer getDataChunk gave it, which the
    // shell's store owns. The store only reads the chunk.
    CSettingStore incoming;
    if (!incoming.setSettings(const_cast<char*>(data), length))
        return false;
    void* fx = nullptr;
    long fxLength = 0;
    incoming.getData("FX_DATA", &fx, fxLength);
    if (!fx || fxLength <= 0 || !effect_->applyDataChunk(static_cast<const char*>(fx), fxLength))
        return false;

    void* name = nullptr;
    long nameLength = 0;
    incoming.getData("PRESET_NAME", &name, nameLength);
    if (name) {
        // The name field holds 127 bytes; a longer record, or one without a terminator, is cut there at a
        // character boundary.
        char text[kPresetNameLength + 1];
        const char* stored = static_cast<const char*>(name);
        const size_t length = strnlen(stored, static_cast<size_t>(std::max(nameLength, 0L)));
        size_t take = Core::Text::utf8CutLength(stored, length, kPresetNameLength);
        if (take == length && length == static_cast<size_t>(std::max(nameLength, 0L)))
            take = Core::Text::utf8CompleteLength(stored, take);  // no terminator: the record may end mid-character
        std::memcpy(text, name, take);
        text[take] = 0;
        effect_->setPresetName(text);
    }
    if (editorOpen())
        editorWrapper_->updateData();
    return true;
}
