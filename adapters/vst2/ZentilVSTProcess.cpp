// The audio block, MIDI input, host parameter values and the plug-in object's calls back to the host.
#include "adapters/vst2/ZentilVST.h"

#include "adapters/vst2/Vst2ParameterText.h"
#include "framework/AudioBusInformation.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilHelpers.h"
#include "framework/ZentilOS.h"
#include "framework/params/ParameterProperty.h"

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace Vst2;

// ---- audio --------------------------------------------------------------------------------------------

void ZentilVST::fillHostTime(Zentil::CHostTimeInfo& time)
{
    // Asked of every host: one that does not answer the canDo for it may still give it.
    const VstTimeInfo* info = getTimeInfo(0xFFFF);
    const VstTimeInfo& t = info ? *info : fallbackTime_;
    time.samplePosition = t.samplePos;
    time.ppqPosition = t.ppqPos;
    time.barStartPosition = t.barStartPos;
    time.tempo = static_cast<float>(t.tempo > 0.0 ? t.tempo : 120.0);
    time.samplesToNextBeat = Zentil::Helpers::getSamplesToNextBeat(time.tempo, t.ppqPos, getSampleRate());
    time.transportChanged = (t.flags & kVstTransportChanged) != 0;
    time.playing = (t.flags & kVstTransportPlaying) != 0;
    time.cycleActive = (t.flags & kVstTransportCycleActive) != 0;
    time.recording = (t.flags & kVstTransportRecording) != 0;
    time.automationWriting = (t.flags & kVstAutomationWriting) != 0;
    time.automationReading = (t.flags & kVstAutomationReading) != 0;
}

void ZentilVST::processReplacing(float** inputs, float** outputs, int32_t frames)
{
    if (!outputs)
        return;
    if (!driver_ || outputBuffer_.getFrames() == 0 || inputBuffer_.getFrames() == 0) {
        for (int32_t c = 0; c < getAeffect()->numOutputs; ++c)
            if (outputs[c])
                std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(frames));
        return;
    }

    blockMidi_.clear();
    midi_.popAll(blockMidi_);
    if (!blockMidi_.empty()) {
        plugin_->processMidiEventList(blockMidi_);
        blockMidi_.clear();
    }

    Zentil::CHostTimeInfo time;
    fillHostTime(time);
    // Shown running before looking for a value being set at once or a state load elsewhere (all sequentially
    // consistent): either they see this block (a setter waits for the next, a load for this one to end), or
    // this block leaves the waiting values to the next one, so an older value never lands after the newer
    // one set at once, nor after a load.
    blocks_.fetch_add(1);
    processingThread_.store(std::this_thread::get_id());
    if (hostValueGate_.load() == 0)
        hostValues_->drain([this](int i, float value) {
            plugin_->addSyncParameterSetEvent(plugin_->getParameterProperty_automateable(i), value, 0);
        });
    // A block longer than the buffers runs in pieces of their size: nothing grows on this thread.
    const int32_t piece = static_cast<int32_t>(std::min(inputBuffer_.getFrames(), outputBuffer_.getFrames()));
    for (int32_t done = 0; done < frames; done += piece)
        processPiece(inputs, outputs, done, std::min(piece, frames - done), time);
    // Every value drained above has landed inside the block, on the grid or at its own time.
    hostValues_->landed();
    markBlockActivity(frames);
    processingThread_.store(std::thread::id());
    blocks_.fetch_add(1);
}

int64_t ZentilVST::steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ZentilVST::markBlockActivity(int32_t frames)
{
    const double rate = getSampleRate() > 0.0f ? double(getSampleRate()) : 44100.0;
    const double blockNs = 1.0e9 * double(std::max(frames, getBlockSize())) / rate;
    quietLimitNs_.store(std::max(kQuietFloorNs, static_cast<int64_t>(kQuietBlocks * blockNs)), std::memory_order_relaxed);
    lastActivityNs_.store(clock_(), std::memory_order_release);
}

bool ZentilVST::blocksAreComing() const
{
    if (isBlockRunning())
        return true;
    if (!driver_ || !driver_->isActive())
        return false;
    const int64_t since = clock_() - lastActivityNs_.load(std::memory_order_acquire);
    return since <= quietLimitNs_.load(std::memory_order_relaxed);
}

void ZentilVST::processPiece(float** inputs, float** outputs, int32_t offset, int32_t n, Zentil::CHostTimeInfo& time)
{
    const size_t bytes = sizeof(float) * static_cast<size_t>(n);
    const int32_t inChannels = static_cast<int32_t>(inputBuffer_.getChannelCount());
    for (int32_t c = 0; c < inChannels; ++c) {
        float* target = inputBuffer_.getChannel(static_cast<unsigned long>(c));
        // A mono host input feeds both channels of the first pair.
        const int32_t source = (c == 1 && inputChannels_ < 2) ? 0 : c;
        if (inputs && source < inputChannels_ && inputs[source])
            std::memcpy(target, inputs[source] + offset, bytes);
        else
            std::memset(target, 0, bytes);
    }

    driver_->process(inputBuffer_.getChannels(), inChannels / 2, outputBuffer_.getChannels(),
                     static_cast<int>(outputBuffer_.getChannelCount()) / 2, n, time);

    const int32_t outChannels = static_cast<int32_t>(outputBuffer_.getChannelCount());
    for (int32_t c = 0; c < outputChannels_; ++c) {
        if (!outputs[c])
            continue;
        if (c < outChannels)
            std::memcpy(outputs[c] + offset, outputBuffer_.getChannel(static_cast<unsigned long>(c)), bytes);
        else
            std::memset(outputs[c] + offset, 0, bytes);
    }
}

int32_t ZentilVST::processEvents(VstEvents* events)
{
    if (!plugin_ || shellInstance_)
        return 1;
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = events->events[i];
        if (!event || event->type != kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        Zentil::ZentilMidiEvent e;
        e.sampleOffset = std::max(0, midi->deltaFrames);
        e.status = static_cast<uint8_t>(midi->midiData[0]);
        e.data1 = static_cast<uint8_t>(midi->midiData[1]);
        e.data2 = static_cast<uint8_t>(midi->midiData[2]);
        e.kind = e.status & 0xF0;
        e.velocity = static_cast<float>(e.data2 & 0x7F) / 127.0f;
        midi_.push(e);
    }
    return 1;
}

// ---- parameters ---------------------------------------------------------------------------------------

void ZentilVST::setParameter(int32_t index, float value)
{
    Zentil::ParameterProperty* p = automatable(index);
    // A host answering our own report from inside the automate call echoes it: ignore.
    if (!p || notifyingThreads_.isMarkedHere() || !hostValues_ || index >= hostValues_->getCount())
        return;
    // Numbered first: whichever thread stores it last, a value set later wins.
    const Vst2HostValues::Value mine{hostValues_->next(index), value, false};
    if (plugin_->getAutomationSyncResoltution() != Zentil::kAutomationSyncOff && blocksAreComing()) {
        // On the automation grid of the next block.
        hold(index, HostValueStep::kQueuing);
        hostValues_->keep(index, mine.number, value, true);
        return;
    }
    setAtOnce(index, p, mine);
}

// A value let in to apply at once on the calling thread, for the object's scope; never while a state load is
// under way. One word holds both counts, so a setter arriving after a load began is never counted, and the
// load waits only for values let in before it. The thread is marked so that a load made from inside its own
// apply does not wait for itself; beyond the marks' slots a value is not let in and waits for the next settle.
class ZentilVST::AtOnceApply {
public:
    explicit AtOnceApply(ZentilVST& vst) : gate_(vst.hostValueGate_), mark_(vst.atOnceThreads_)
    {
        if (!mark_.isMarked())
            return;
        uint32_t seen = gate_.load();
        while (seen < kLoadUnit && !gate_.compare_exchange_weak(seen, seen + 1)) {
        }
        admitted_ = seen < kLoadUnit;
    }
    ~AtOnceApply()
    {
        if (admitted_)
            gate_.fetch_sub(1);
    }
    AtOnceApply(const AtOnceApply&) = delete;
    AtOnceApply& operator=(const AtOnceApply&) = delete;
    bool admitted() const { return admitted_; }

private:
    std::atomic<uint32_t>& gate_;
    Vst2ThreadMarks::Scope mark_;
    bool admitted_ = false;
};

void ZentilVST::setAtOnce(int32_t index, Zentil::ParameterProperty* p, const Vst2HostValues::Value& value)
{
    {
        AtOnceApply apply(*this);
        // Let in with no block running: a block starting from now on leaves waiting values to the next one.
        if (apply.admitted() && !isBlockRunning()) {
            hold(index, HostValueStep::kSettingAtOnce);
            if (hostValues_->keep(index, value.number, value.value, false)) {
                hold(index, HostValueStep::kApplying);
                applyLatest(index, p, value);
            }
            return;
        }
    }
    // A running block may have taken an older value it has yet to apply, and a state load under way would
    // overwrite this one: it follows in the next block, or here once the block or the load has ended.
    hold(index, HostValueStep::kDeferring);
    if (hostValues_->keep(index, value.number, value.value, true))
        applyStrandedValue(index);
}

void ZentilVST::applyLatest(int32_t index, Zentil::ParameterProperty* p, Vst2HostValues::Value value)
{
    // Another thread may have kept a later value (or an edit) and applied it before this one: every apply is
    // followed by a look at the latest, so the thread whose apply lands last puts the latest back. Each further
    // round needs a later value kept during this thread's apply, so the loop ends when the host pauses.
    for (;;) {
        applyHostValue(p, value.value);
        const Vst2HostValues::Value latest = hostValues_->latest(index);
        if (latest.number == value.number || latest.waiting)
            return;
        value = latest;
    }
}

void ZentilVST::applyStrandedValue(int32_t index)
{
    const Vst2HostValues::Value waiting = hostValues_->latest(index);
    if (!waiting.waiting || blocksAreComing())
        return;
    AtOnceApply apply(*this);
    if (apply.admitted() && !isBlockRunning() && hostValues_->take(index, waiting))
        applyLatest(index, automatable(index), waiting);
}

void ZentilVST::waitForEarlierHostValues()
{
    // A block on this very thread (a host loading from inside one) cannot be waited for, nor an apply: no
    // value is let in once the load has begun, so beyond this thread's own the count only falls.
    const uint32_t seen = blocks_.load();
    const bool blockRunning = (seen & 1u) != 0 && processingThread_.load() != std::this_thread::get_id();
    const int own = atOnceThreads_.countHere();
    const auto earlierApplies = [this, own] { return static_cast<int>(hostValueGate_.load() & kAtOnceMask) > own; };
    if (!blockRunning && !earlierApplies())
        return;
    hold(-1, HostValueStep::kLoadWaits);
    while (blockRunning && blocks_.load() == seen)
        std::this_thread::yield();
    while (earlierApplies())
        std::this_thread::yield();
}

void ZentilVST::applyStrandedValues()
{
    for (int32_t i = 0; hostValues_ && i < hostValues_->getCount(); ++i)
        applyStrandedValue(i);
}

void ZentilVST::applyHostValue(Zentil::ParameterProperty* p, float value)
{
    Vst2ThreadMarks::Scope hostValue(hostValueThreads_);
    p->setValue_Normalized(this, value);
}

// What the host set last, though the engine may still run with an older value until the grid: a host that
// skips sending a value equal to what it reads back must never read the older one.
float ZentilVST::newestValue(int32_t index, Zentil::ParameterProperty* p)
{
    applyStrandedValue(index);
    return readBackValue(index, p);
}

float ZentilVST::readBackValue(int32_t index, Zentil::ParameterProperty* p) const
{
    float value = 0.0f;
    return hostValues_->onItsWay(index, value) ? value : p->getCurrentValue_normalized();
}

float ZentilVST::getParameter(int32_t index)
{
    Zentil::ParameterProperty* p = automatable(index);
    return p ? newestValue(index, p) : 0.0f;
}

bool ZentilVST::canParameterBeAutomated(int32_t index)
{
    Zentil::ParameterProperty* p = automatable(index);
    return p && p->isAutomateable();
}

void ZentilVST::getParameterName(int32_t index, char* text, size_t size)
{
    Zentil::ParameterProperty* p = automatable(index);
    copyToHostField(text, size, p ? p->getParamShortName() : "");
}

// The two halves of one text, of the newest value; of the plain value the parameter holds where that is it.
Vst2ParameterText ZentilVST::newestText(int32_t index)
{
    Zentil::ParameterProperty* p = automatable(index);
    if (!p)
        return Vst2ParameterText{};
    applyStrandedValue(index);
    float value = 0.0f;
    return vst2ParameterText(p, hostValues_->onItsWay(index, value) ? p->plainForNormalized(value) : p->getCurrentValue());
}

void ZentilVST::getParameterLabel(int32_t index, char* text, size_t size)
{
    copyToHostField(text, size, newestText(index).label);
}

void ZentilVST::getParameterDisplay(int32_t index, char* text, size_t size)
{
    copyToHostField(text, size, newestText(index).display);
}

bool ZentilVST::getParameterProperties(int32_t index, VstParameterProperties* props)
{
    std::memset(props, 0, sizeof *props);
    Zentil::ParameterProperty* p = automatable(index);
    if (!p)
        return false;
    props->displayIndex = static_cast<int16_t>(index);
    copyToHostField(props->label, sizeof props->label, p->getParamLongName());
    copyToHostField(props->shortLabel, sizeof props->shortLabel, p->getParamLongName());
    return true;
}

void ZentilVST::parameterChanged(Zentil::ParameterProperty* p)
{
    // Inside a block the only changes are host values being applied; inside setChunk and setParameter, the
    // host's own values and the plug-in's reactions to them.
    if (processingThread_.load(std::memory_order_acquire) == std::this_thread::get_id() ||
        hostValueThreads_.isMarkedHere())
        return;
    if (!p || !p->isAutomateable() || p->getAutomationIndex() < 0)
        return;
    const auto index = static_cast<int32_t>(p->getAutomationIndex());
    const float value = p->getCurrentValue_normalized();
    // An edit in the plug-in is newer than any host value of the parameter still waiting or on its way, and
    // the host is told of it: neither the editor's idle, a read nor the next block puts the older one back.
    if (hostValues_ && index < hostValues_->getCount())
        hostValues_->keep(index, hostValues_->next(index), value, false);
    reportToHost(index, value);
}

void ZentilVST::reportToHost(int32_t index, float value)
{
    if (!hasHost())
        return;
    Vst2ThreadMarks::Scope notifying(notifyingThreads_);
    hostAutomate(index, value);
}

// ---- calls of the plug-in object ----------------------------------------------------------------------

void ZentilVST::CB_giveHostIdleTime()
{
    masterIdle();
}

bool ZentilVST::CB_getHostVendorString(char* text)
{
    return getHostVendorString(text, kMaxVendorStrLen);
}

bool ZentilVST::CB_getHostProductString(char* text)
{
    return getHostProductString(text, kMaxProductStrLen);
}

int ZentilVST::CB_getHostVendorVersion()
{
    return getHostVendorVersion();
}

bool ZentilVST::CB_updateHostDisplay()
{
    return updateDisplay();
}

bool ZentilVST::CB_ioChanged()
{
    return announceIoChange();
}

bool ZentilVST::announceIoChange()
{
    return constructed_ && ioChanged();
}

bool ZentilVST::CB_setNumStereoInputs(int count)
{
    if (count == stereoInputs_)
        return true;
    stereoInputs_ = count;
    setNumInputs(2 * count);
    return announceIoChange();
}

bool ZentilVST::CB_setNumStereoOutputs(int count)
{
    if (count == stereoOutputs_)
        return true;
    stereoOutputs_ = count;
    setNumOutputs(2 * count);
    return announceIoChange();
}

bool ZentilVST::CB_setOutputLatency(int samples)
{
    if (samples == getAeffect()->initialDelay)
        return true;
    setInitialDelay(samples);
    return announceIoChange();
}

bool ZentilVST::CB_beginEdit(int index)
{
    if (index >= 0)
        beginEdit(index);
    return true;
}

bool ZentilVST::CB_endEdit(int index)
{
    if (index >= 0)
        endEdit(index);
    return true;
}

// The write inside the gesture has already reached the host through parameterChanged.
void ZentilVST::CB_performEdit(int, float) {}

float ZentilVST::CB_getHostTempo()
{
    const VstTimeInfo* info = getTimeInfo(kVstTempoValid);
    const double tempo = info ? info->tempo : fallbackTime_.tempo;
    return static_cast<float>(tempo > 0.0 ? tempo : 120.0);
}

// Names and values are re-read on a display update; the inputs and outputs have not changed.
void ZentilVST::CB_parameterInfoChanged(const char*)
{
    updateDisplay();
}

void ZentilVST::CB_parameterValuesChanged()
{
    // A host's chunk load sends its own, after its reports.
    if (!hostLoadThreads_.isMarkedHere())
        updateDisplay();
}

// VST 2 has no modified mark of its own: a display update is what hosts take as a change of the plug-in.
// Edits come from the editor, so its idle sends one for all of them.
void ZentilVST::CB_setDirty()
{
    dirtyPending_ = true;
}

void ZentilVST::editorIdleCall()
{
    applyStrandedValues();
    if (dirtyPending_) {
        dirtyPending_ = false;
        updateDisplay();
    }
    AudioEffectX::editorIdleCall();
}
