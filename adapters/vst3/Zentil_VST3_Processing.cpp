// Processing set-up, activation, the per-block call, latency, stored state and the plug-in's callbacks.
#include "adapters/vst3/Zentil_VST3.h"

#include "adapters/vst3/Vst3StateStream.h"
#include "adapters/vst3/Zentil_VST3_EditorView.h"
#include "adapters/vst3/ZentilVST3Parameter.h"
#include "framework/AudioBusInformation.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilHelpers.h"
#include "framework/ZentilOS.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

tresult Zentil_VST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                        int32 numOuts)
{
    return SingleComponentEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
}

uint32 Zentil_VST3::getLatencySamples()
{
    const long latency = latency_.load(std::memory_order_relaxed);
    return latency > 0 ? static_cast<uint32>(latency) : 0;
}

uint32 Zentil_VST3::getTailSamples()
{
    return kTailSamples;
}

tresult Zentil_VST3::setupProcessing(ProcessSetup& setup)
{
    try {
        if (setup.symbolicSampleSize != kSample32 || setup.maxSamplesPerBlock < 1 || !(setup.sampleRate > 0.0))
            return kResultFalse;
        if (!plugin_)
            return kNotInitialized;
        if (!driver_->setup(setup.sampleRate, setup.maxSamplesPerBlock))
            return kResultFalse;
        // Spare channels for missing or mono host channels, never smaller than the announced block.
        if (setup.maxSamplesPerBlock != scratchIn_.length) {
            scratchIn_.createBusWithOwnBuffer(setup.maxSamplesPerBlock);
            scratchOut_.createBusWithOwnBuffer(setup.maxSamplesPerBlock);
        }
        return SingleComponentEffect::setupProcessing(setup);
    } catch (...) {
        return kInternalError;
    }
}

tresult Zentil_VST3::setActive(TBool state)
{
    try {
        if (!driver_)
            return kResultOk;
        if (state)
            driver_->activate();
        else
            driver_->deactivate();
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}

// ---- the block ------------------------------------------------------------------------------------

void Zentil_VST3::gatherParameterChanges(IParameterChanges* changes, int32 blockSamples)
{
    pendingChanges_.clear();
    if (!changes)
        return;
    const int32 queues = changes->getParameterCount();
    for (int32 q = 0; q < queues; ++q) {
        IParamValueQueue* queue = changes->getParameterData(q);
        if (!queue)
            continue;
        const int32 points = queue->getPointCount();
        int32 offset = 0;
        ParamValue value = 0.0;
        if (points < 1 || queue->getPoint(points - 1, offset, value) != kResultOk)
            continue;
        if (!(value >= 0.0 && value <= 1.0))
            continue;
        // Offsets outside the block land on its first or last sample.
        offset = std::max(0, std::min(offset, blockSamples - 1));
        const ParamID id = queue->getParameterId();
        if (isMidiDriven() && id >= kMidiCCFirstId && id < kMidiCCFirstId + kMidiChannels * kMidiControllers) {
            const int k = static_cast<int>(id - kMidiCCFirstId);
            Zentil::ZentilMidiEvent e;
            e.sampleOffset = offset;
            e.channel = static_cast<uint8_t>(k / kMidiControllers);
            const int controller = k % kMidiControllers;
            if (controller < 128) {
                e.status = static_cast<uint8_t>(0xB0 + e.channel);
                e.data1 = static_cast<uint8_t>(controller);
                e.data2 = static_cast<uint8_t>(value * 127.0);
            } else if (controller == 129) {
                const int v = static_cast<int>(value * 16383.0);
                e.status = static_cast<uint8_t>(0xE0 + e.channel);
                e.data1 = static_cast<uint8_t>(v & 0x7F);
                e.data2 = static_cast<uint8_t>((v >> 7) & 0x7F);
            }
            if (midiEvents_.size() < midiEvents_.capacity())
                midiEvents_.push_back(e);
            continue;
        }
        if (id == kBypassListId && bypassId_ == kBypassListId) {
            // The adapter's own bypass: off restarts the plug-in from a clean chain, on stops it.
            setActive(value == 0.0);
            continue;
        }
        Parameter* published = getParameterObject(id);
        if (!published || id == kProgramListId || id == kBypassListId || id >= kMidiCCFirstId)
            continue;
        auto* parameter = static_cast<ZentilVST3Parameter*>(published);
        // The host echoing an edit made in the editor carries the value the parameter already has.
        if (parameter->isEditing() || static_cast<float>(parameter->getFrameworkNormalized()) == static_cast<float>(value))
            continue;
        if (pendingChanges_.size() < pendingChanges_.capacity())
            pendingChanges_.push_back(PendingChange{parameter->getProperty(), static_cast<float>(value), offset});
        parameter->takeHostValue(value);
    }
}

void Zentil_VST3::gatherEvents(IEventList* events)
{
    if (!events)
        return;
    const int32 count = events->getEventCount();
    for (int32 i = 0; i < count && midiEvents_.size() < midiEvents_.capacity(); ++i) {
        Event e;
        std::memset(&e, 0, sizeof(e));
        if (events->getEvent(i, e) != kResultOk)
            continue;
        Zentil::ZentilMidiEvent m;
        m.sampleOffset = e.sampleOffset;
        if (e.type == Event::kNoteOnEvent) {
            m.channel = static_cast<uint8_t>(e.noteOn.channel & 0x0F);
            m.status = static_cast<uint8_t>(0x90 + m.channel);
            m.data1 = static_cast<uint8_t>(e.noteOn.pitch & 0x7F);
            // 1 ... 127: MIDI reads a note-on of velocity 0 as a note-off, and 128 would wrap to 0.
            const float velocity = std::fmin(std::fmax(e.noteOn.velocity, 0.0f), 1.0f);
            m.data2 = static_cast<uint8_t>(std::max(1L, std::lround(velocity * 127.0f)));
            m.kind = Zentil::ZentilMidiEvent::kNoteOn;
            m.note = e.noteOn.pitch;
            m.velocity = e.noteOn.velocity;
        } else if (e.type == Event::kNoteOffEvent) {
            m.channel = static_cast<uint8_t>(e.noteOff.channel & 0x0F);
            m.status = static_cast<uint8_t>(0x80 + m.channel);
            m.data1 = static_cast<uint8_t>(e.noteOff.pitch & 0x7F);
            m.kind = Zentil::ZentilMidiEvent::kNoteOff;
            m.note = e.noteOff.pitch;
        } else if (e.type == Event::kDataEvent) {
            if (!e.data.bytes || e.data.size < 1)
                continue;
            const uint32 n = std::min<uint32>(e.data.size, 3);
            m.status = e.data.bytes[0];
            m.data1 = n > 1 ? e.data.bytes[1] : 0;
            m.data2 = n > 2 ? e.data.bytes[2] : 0;
            m.kind = e.data.bytes[0] & 0xF0;
        } else {
            continue;
        }
        midiEvents_.push_back(m);
    }
}

void Zentil_VST3::fillHostTime(const ProcessContext* context, Zentil::CHostTimeInfo& time)
{
    if (context) {
        time.samplePosition = static_cast<double>(context->projectTimeSamples);
        time.ppqPosition = context->projectTimeMusic;
        time.barStartPosition = context->barPositionMusic;
        time.tempo = static_cast<float>(context->tempo);
        time.playing = (context->state & ProcessContext::kPlaying) != 0;
        time.cycleActive = (context->state & ProcessContext::kCycleActive) != 0;
        time.recording = (context->state & ProcessContext::kRecording) != 0;
        time.timeSigNumerator = context->timeSigNumerator;
        time.timeSigDenominator = context->timeSigDenominator;
    } else {
        time.tempo = 1.0f;
    }
    time.samplesToNextBeat =
        Zentil::Helpers::getSamplesToNextBeat(time.tempo, time.ppqPosition, processSetup_.sampleRate);
    time.transportChanged = true;
    time.automationWriting = true;
    time.automationReading = true;
    tempo_.store(time.tempo, std::memory_order_relaxed);
}

tresult Zentil_VST3::process(ProcessData& data)
{
    reactionWatch_.blockThread.store(std::this_thread::get_id(), std::memory_order_release);
    tresult result = kInternalError;
    try {
        result = processAudio(data);
    } catch (...) {
    }
    reactionWatch_.blockThread.store(std::thread::id(), std::memory_order_release);
    reportReactionsInBlock(data);
    return result;
}

namespace {

// The last value the host sent for the parameter in the block, where it sent one the parameter could take;
// `value` stays as it is otherwise.
void takeLastValueSent(IParameterChanges* changes, ParamID id, ParamValue& value)
{
    for (int32 q = 0; changes && q < changes->getParameterCount(); ++q) {
        IParamValueQueue* queue = changes->getParameterData(q);
        if (!queue || queue->getParameterId() != id)
            continue;
        const int32 points = queue->getPointCount();
        int32 offset = 0;
        ParamValue last = 0.0;
        if (points > 0 && queue->getPoint(points - 1, offset, last) == kResultOk && last >= 0.0 && last <= 1.0)
            value = last;
    }
}

} // namespace

// Values the block changed on its own go back as the block's output changes: how a processor tells its host
// of a value it changed itself. The host holds the last value it sent in the block or, sending none, the one
// from before it; a reaction can end the block on another even where the host sent the parameter (automation
// sends one every block).
void Zentil_VST3::reportReactionsInBlock(ProcessData& data)
{
    IParameterChanges* out = data.outputParameterChanges;
    for (ZentilVST3Parameter* parameter : bound_) {
        ParamValue hostHolds = 0.0;
        if (!parameter->takeChangedInBlock(hostHolds) || !out)
            continue;
        const ParamID id = parameter->getInfo().id;
        takeLastValueSent(data.inputParameterChanges, id, hostHolds);
        if (parameter->holds(hostHolds))
            continue;
        int32 queueIndex = 0;
        int32 pointIndex = 0;
        if (IParamValueQueue* queue = out->addParameterData(id, queueIndex))
            queue->addPoint(std::max(0, data.numSamples - 1), parameter->getNormalized(), pointIndex);
    }
}

// One host block: the host's parameter changes, then either a flush (nothing to play) or MIDI, host time
// and the audio in pieces no longer than the announced block.
tresult Zentil_VST3::processAudio(ProcessData& data)
{
    if (!plugin_ || !driver_)
        return kNotInitialized;
    if (data.symbolicSampleSize != kSample32 || data.numSamples < 0)
        return kInvalidArgument;
    gatherParameterChanges(data.inputParameterChanges, data.numSamples);
    if (!hasAudioToProcess(data)) {
        flushWithoutAudio(data);
        return kResultOk;
    }
    deliverMidi(data.inputEvents);

    Zentil::CHostTimeInfo time;
    fillHostTime(data.processContext, time);
    // The spare channels are as long as the announced block, so no piece may be longer.
    const int32 limit = std::max(1, std::min(driver_->getMaxBlockSize(), scratchIn_.length));
    for (int32 start = 0; start < data.numSamples; start += limit)
        processPiece(data, start, std::min(limit, data.numSamples - start), time);
    pendingChanges_.clear();
    return kResultOk;
}

bool Zentil_VST3::hasAudioToProcess(const ProcessData& data) const
{
    const bool inputMissing = description_.stereoInputs > 0 && (data.numInputs < 1 || !data.inputs);
    return data.numSamples > 0 && !inputMissing && data.numOutputs >= 1 && data.outputs;
}

// A flush, or buses missing: the changes still take effect, at once, and the outputs the host did give are
// silent rather than left as they were.
void Zentil_VST3::flushWithoutAudio(ProcessData& data)
{
    for (int32 b = 0; data.numSamples > 0 && data.outputs && b < data.numOutputs; ++b) {
        const AudioBusBuffers& bus = data.outputs[b];
        for (int32 c = 0; bus.channelBuffers32 && c < bus.numChannels; ++c)
            if (bus.channelBuffers32[c])
                std::memset(bus.channelBuffers32[c], 0, sizeof(float) * size_t(data.numSamples));
    }
    for (const PendingChange& c : pendingChanges_)
        plugin_->addSyncParameterSetEvent(c.parameter, c.value, 0);
    pendingChanges_.clear();
    Zentil::CHostTimeInfo none;
    driver_->process(nullptr, 0, nullptr, 0, 0, none);
    midiEvents_.clear();
}

// The block's events, with the controller messages gathered from the parameter changes, go to the plug-in
// object before its audio.
void Zentil_VST3::deliverMidi(IEventList* events)
{
    gatherEvents(events);
    if (!midiEvents_.empty()) {
        plugin_->processMidiEventList(midiEvents_);
        midiEvents_.clear();
    }
}

namespace {

constexpr int32 kMaxPairs = Zentil::AudioBusInformation::kMaxBuses;
// Stereo pairs the plug-in object may read or write whether or not the host has a bus there (main, side
// chain and one more): they start on the spare channels, so no object ever meets a null channel.
constexpr int32 kSparePairs = 3;

struct ChannelTables {
    float* in[2 * kMaxPairs] = {};
    float* out[2 * kMaxPairs] = {};
};

// A host bus's first two channels from the piece's start; null where the bus has no such channel.
struct HostPair {
    float* left;
    float* right;
};

HostPair hostPair(const AudioBusBuffers& bus, int32 start)
{
    float* left = bus.numChannels > 0 ? bus.channelBuffers32[0] : nullptr;
    float* right = bus.numChannels > 1 ? bus.channelBuffers32[1] : nullptr;
    return HostPair{left ? left + start : nullptr, right ? right + start : nullptr};
}

} // namespace

// One piece of the block: the channel tables on the host's buffers (spare channels where the host has none,
// a mono input copied to both sides), the parameter changes that fall inside it, then the driver.
void Zentil_VST3::processPiece(ProcessData& data, int32 start, int32 n, Zentil::CHostTimeInfo& time)
{
    ChannelTables t;
    for (int32 pair = 0; pair < kSparePairs; ++pair) {
        t.in[2 * pair] = scratchIn_.left;
        t.in[2 * pair + 1] = scratchIn_.right;
        t.out[2 * pair] = scratchOut_.left;
        t.out[2 * pair + 1] = scratchOut_.right;
    }
    const size_t bytes = sizeof(float) * static_cast<size_t>(n);
    const int32 inputs = std::min<int32>(data.numInputs, kMaxPairs);
    const int32 outputs = std::min<int32>(data.numOutputs, kMaxPairs);
    for (int32 b = 0; b < inputs; ++b) {
        if (!data.inputs[b].channelBuffers32)
            continue;
        const HostPair pair = hostPair(data.inputs[b], start);
        if (!pair.left)
            std::memset(scratchIn_.left, 0, bytes);
        t.in[2 * b] = pair.left ? pair.left : scratchIn_.left;
        // A mono input feeds both channels.
        if (!pair.right)
            std::memcpy(scratchIn_.right, t.in[2 * b], bytes);
        t.in[2 * b + 1] = pair.right ? pair.right : scratchIn_.right;
    }
    for (int32 b = 0; b < outputs; ++b) {
        if (!data.outputs[b].channelBuffers32)
            continue;
        const HostPair pair = hostPair(data.outputs[b], start);
        t.out[2 * b] = pair.left ? pair.left : scratchOut_.left;
        t.out[2 * b + 1] = pair.right ? pair.right : scratchOut_.right;
    }
    for (const PendingChange& c : pendingChanges_)
        if (c.offset >= start && c.offset < start + n)
            plugin_->addSyncParameterSetEvent(c.parameter, c.value, c.offset - start);
    // The driver moves its own copy of the time on inside the piece; this one moves on by whole pieces.
    Zentil::CHostTimeInfo pieceTime = time;
    driver_->process(t.in, inputs, t.out, outputs, n, pieceTime);
    time.advance(n, processSetup_.sampleRate);
}

// ---- host calls that must not call back -------------------------------------------------------

// One thread at a time: these are main-thread calls. Nested calls on the thread keep it marked. At the end,
// the flags owed for new values are dropped unless an open editor's timer will send them: the host reads the
// values after the call itself.
Zentil_VST3::QuietHostCall::QuietHostCall(Zentil_VST3& vst)
    : vst_(vst), nested_(vst.quietThread_.exchange(std::this_thread::get_id()) == std::this_thread::get_id())
{
}

Zentil_VST3::QuietHostCall::~QuietHostCall()
{
    if (nested_)
        return;
    std::thread::id self = std::this_thread::get_id();
    vst_.quietThread_.compare_exchange_strong(self, std::thread::id());
    if (!vst_.anyViewTicks())
        vst_.owedRestart_.fetch_and(~kParamValuesChanged);
}

bool Zentil_VST3::insideQuietHostCall() const
{
    return quietThread_.load() == std::this_thread::get_id();
}

bool Zentil_VST3::anyViewTicks() const
{
    return std::any_of(openViews_.begin(), openViews_.end(),
                       [](const Zentil_VST3_EditorView* view) { return view->ticks(); });
}

// ---- stored state ---------------------------------------------------------------------------------

namespace {

class StreamSource : public Vst3ByteSource {
public:
    explicit StreamSource(IBStream* stream) : stream_(stream) {}
    int32_t read(void* to, int32_t n) override
    {
        int32 got = 0;
        if (stream_->read(to, n, &got) != kResultOk)
            return -1;
        return got;
    }

private:
    IBStream* stream_;
};

class StreamSink : public Vst3ByteSink {
public:
    explicit StreamSink(IBStream* stream) : stream_(stream) {}
    int32_t write(const void* from, int32_t n) override
    {
        int32 put = 0;
        if (stream_->write(const_cast<void*>(from), n, &put) != kResultOk)
            return -1;
        return put;
    }

private:
    IBStream* stream_;
};

} // namespace

tresult Zentil_VST3::getState(IBStream* state)
{
    try {
        if (!state || !plugin_)
            return kResultFalse;
        const int program = plugin_->getCurrentProgram();
        char* chunk = nullptr;
        const long size = plugin_->getDataChunk(&chunk);
        if (size <= 0 || !chunk || size > kMaxVst3StateChunk)
            return kResultFalse;
        StreamSink sink(state);
        return writeVst3State(sink, program, chunk, static_cast<int32_t>(size)) ? kResultOk : kResultFalse;
    } catch (...) {
        return kInternalError;
    }
}

tresult Zentil_VST3::loadState(IBStream* state)
{
    if (!state)
        return kResultOk;
    if (!plugin_)
        return kResultFalse;
    StreamSource source(state);
    Vst3State loaded;
    if (readVst3State(source, loaded) != Vst3StateResult::kOk)
        return kResultFalse;
    // The chunk first: a refused chunk leaves everything, the program included, as it was.
    if (!plugin_->applyDataChunk(loaded.chunk.data(), static_cast<long>(loaded.chunk.size())))
        return kResultFalse;
    // A program past the end of the list (a state saved by a host that chose one) is not taken.
    if (loaded.program >= 0 && loaded.program < description_.programs)
        plugin_->setProgram(loaded.program);
    return kResultOk;
}

tresult Zentil_VST3::setState(IBStream* state)
{
    try {
        QuietHostCall quiet(*this);
        return loadState(state);
    } catch (...) {
        return kInternalError;
    }
}

// The one object is component and controller: the controller's copy of the state is the same load.
tresult Zentil_VST3::setComponentState(IBStream* state)
{
    return setState(state);
}

// ---- callbacks from the plug-in object ------------------------------------------------------------

void Zentil_VST3::restart(int32 flags)
{
    if (!componentHandler_)
        return;
    if (insideQuietHostCall()) {
        owedRestart_.fetch_or(flags);
        return;
    }
    componentHandler_->restartComponent(flags | owedRestart_.exchange(0));
}

void Zentil_VST3::sendOwedRestart()
{
    // A host that runs its timers from inside its own load is still inside it.
    if (insideQuietHostCall())
        return;
    const int32 flags = owedRestart_.exchange(0);
    if (flags != 0 && componentHandler_)
        componentHandler_->restartComponent(flags);
}

bool Zentil_VST3::CB_updateHostDisplay()
{
    if (!componentHandler_ || insideQuietHostCall())
        return true;
    void* face = nullptr;
    if (componentHandler_->queryInterface(IUnitHandler::iid.bytes, &face) == kResultOk && face) {
        auto* units = static_cast<IUnitHandler*>(face);
        units->notifyUnitSelection(kRootUnitId);
        units->notifyProgramListChange(static_cast<ProgramListID>(kProgramListId), -1);
        units->release();
    }
    return true;
}

bool Zentil_VST3::CB_ioChanged()
{
    restart(kIoChanged | kLatencyChanged | kParamTitlesChanged);
    return true;
}

void Zentil_VST3::CB_parameterInfoChanged(const char*)
{
    restart(kParamTitlesChanged | kParamValuesChanged);
}

void Zentil_VST3::CB_parameterValuesChanged()
{
    restart(kParamValuesChanged);
}

// Only hosts that offer the second handler keep a modified mark the plug-in can set; a host's own load is no
// edit of its project.
void Zentil_VST3::CB_setDirty()
{
    if (!componentHandler_ || insideQuietHostCall())
        return;
    void* face = nullptr;
    if (componentHandler_->queryInterface(IComponentHandler2::iid.bytes, &face) == kResultOk && face) {
        auto* handler = static_cast<IComponentHandler2*>(face);
        handler->setDirty(1);
        handler->release();
    }
}

bool Zentil_VST3::CB_setOutputLatency(int samples)
{
    latency_.store(samples, std::memory_order_relaxed);
    return true;
}

// A control's gesture: while it lasts, host values of that parameter are not applied.
bool Zentil_VST3::editGesture(int index, bool begin)
{
    auto* parameter = dynamic_cast<ZentilVST3Parameter*>(getParameterObject(static_cast<ParamID>(index)));
    if (!parameter || index < 0)
        return false;
    parameter->setEditing(begin);
    const auto id = static_cast<ParamID>(index);
    return (begin ? beginEdit(id) : endEdit(id)) == kResultOk;
}

bool Zentil_VST3::CB_beginEdit(int index)
{
    return editGesture(index, true);
}

bool Zentil_VST3::CB_endEdit(int index)
{
    return editGesture(index, false);
}

void Zentil_VST3::CB_performEdit(int index, float value)
{
    if (index >= 0)
        performEdit(static_cast<ParamID>(index), static_cast<double>(value));
}
