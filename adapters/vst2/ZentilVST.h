#pragma once
// The VST 2.4 face of the plug-in: owns one plug-in object, answers the host's opcodes, runs the host's
// blocks through the framework's block driver, publishes the automatable parameters, stores state as chunks,
// queues MIDI input and, for a plug-in list of two or more entries, lists them as a shell.
//
// Each change reaches the host once: a parameter's change is reported by the listener (an edit gesture's
// perform adds nothing), not while the host itself sets it; a host's chunk load reports, once it has landed,
// each value it changed from what the host read back. Changes in bulk (a load) end with one display update,
// after those reports.
// "I/O changed" goes out only when the latency or the channel counts really change.
//
// Threads: processReplacing and processEvents on the host's audio thread; setParameter and getParameter on
// any thread; everything else on the host's main thread. While blocks are coming (resumed, the last block
// no longer ago than a few blocks' time), a host value waits for the next block, which applies it on the
// automation grid; with automation sync off it takes effect at once. Where no block can come (suspended,
// never resumed, or no block for longer) it takes effect at once, on the calling thread. The value the host
// set last wins, whatever the threads (Vst2HostValues); an edit made in the plug-in is newer than every value
// still waiting, and a state load newer than every value set before it. getParameter and the display text
// report that newest value, also while it waits for the grid; reads that report values (those two and the
// chunk) first settle values left waiting where no block can come. MIDI goes through a lock-free ring.
// Echoes between host values and reports to the host are told apart by the thread they run on, never by a
// shared unlocked flag.

#include "adapters/vst2/Vst2HostValues.h"
#include "adapters/vst2/Vst2ParameterText.h"
#include "adapters/vst2/Vst2ThreadMarks.h"
#include "framework/CNChannelBuffer.h"
#include "framework/MidiEventQueue.h"
#include "framework/ZentilCallback.h"
#include "framework/ZentilPluginList.h"
#include "framework/params/ParameterChangeListener.h"
#include "platform/vst2/AudioEffectX.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace Zentil {
class HostProcessDriver;
struct CHostTimeInfo;
class ZentilOS;
} // namespace Zentil

class CZentilVST2_Editor;

using ZentilFactory = Zentil::ZentilOS* (*)(Zentil::ZentilCallback* callback, long pluginId);

class ZentilVST : public Vst2::AudioEffectX, public Zentil::ParameterChangeListener, public Zentil::ZentilCallback {
public:
    // MIDI events one block can take; more are dropped.
    static constexpr size_t kMidiCapacity = 1024;
    // Largest block the adapter's buffers hold; longer host blocks run in pieces.
    static constexpr int32_t kMaxBufferFrames = 16384;
    // Blocks have stopped coming after this many blocks' time without one, and never sooner than this.
    static constexpr int kQuietBlocks = 4;
    static constexpr int64_t kQuietFloorNs = 50000000;

    // Nanoseconds of a steady clock; tests step their own.
    using Clock = int64_t (*)();
    static int64_t steadyNanoseconds();
    void setClock(Clock clock) { clock_ = clock; }
    // Where a test can hold a thread setting a host value: after it chose its way, before it keeps the value
    // (queuing, setting at once, or waiting because a block or a state load is under way), and after keeping
    // it before applying it at once; and a state load (index -1) before it waits for a block or a value being
    // applied at once.
    enum class HostValueStep { kQueuing, kSettingAtOnce, kDeferring, kApplying, kLoadWaits };
    using HostValueHook = void (*)(void* context, int32_t index, HostValueStep step);
    void setHostValueHook(HostValueHook hook, void* context)
    {
        hookContext_ = context;
        hook_ = hook;
    }

    ZentilVST(Vst2::HostCallback host, const Zentil::ZentilPluginList& list, ZentilFactory factory);
    ~ZentilVST() override;

    // Host operations.
    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    int32_t processEvents(Vst2::VstEvents* events) override;
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    bool canParameterBeAutomated(int32_t index) override;
    void getParameterName(int32_t index, char* text, size_t size) override;
    void getParameterLabel(int32_t index, char* text, size_t size) override;
    void getParameterDisplay(int32_t index, char* text, size_t size) override;
    bool getParameterProperties(int32_t index, Vst2::VstParameterProperties* props) override;
    bool string2parameter(int32_t, const char*) override { return false; }
    int32_t getProgram() override;
    void setProgram(int32_t program) override;
    void getProgramName(char* text, size_t size) override;
    void setProgramName(const char* text) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text, size_t size) override;
    int32_t beginLoadBank() override { return 1; }
    int32_t beginLoadProgram() override { return 1; }
    int32_t getChunk(void** data, bool isPreset) override;
    int32_t setChunk(void* data, int32_t size, bool isPreset) override;
    bool setBypass(bool on) override;
    bool getEffectName(char* text, size_t size) override;
    bool getVendorString(char* text, size_t size) override;
    bool getProductString(char* text, size_t size) override;
    int32_t getVendorVersion() override;
    intptr_t vendorSpecific(int32_t index, intptr_t value, void* ptr, float opt) override;
    int32_t canDo(const char* text) override;
    int32_t getPlugCategory() override;
    int32_t getNextShellPlugin(char* name, size_t size) override;
    int32_t getNumMidiInputChannels() override;
    int32_t getNumMidiOutputChannels() override;
    bool getInputProperties(int32_t index, Vst2::VstPinProperties* pin) override;
    bool getOutputProperties(int32_t index, Vst2::VstPinProperties* pin) override;
    bool setSpeakerArrangement(Vst2::VstSpeakerArrangement* in, Vst2::VstSpeakerArrangement* out) override;
    // The editor's idle, after one display update for the state edits since the last idle.
    void editorIdleCall() override;

    // Framework parameter listener.
    void parameterChanged(Zentil::ParameterProperty* parameter) override;

    // Host callbacks of the plug-in object.
    void CB_giveHostIdleTime() override;
    bool CB_sendMidiEventToHost(Zentil::ZentilMidiEvent*) override { return false; }
    bool CB_getHostVendorString(char* text) override;
    bool CB_getHostProductString(char* text) override;
    int CB_getHostVendorVersion() override;
    bool CB_updateHostDisplay() override;
    bool CB_ioChanged() override;
    bool CB_setNumStereoInputs(int count) override;
    bool CB_setNumStereoOutputs(int count) override;
    bool CB_setOutputLatency(int samples) override;
    bool CB_beginEdit(int index) override;
    bool CB_endEdit(int index) override;
    void CB_performEdit(int index, float value) override;
    float CB_getHostTempo() override;
    int CB_getHostedPluginType() const override { return kVST2; }
    void CB_parameterInfoChanged(const char* text) override;
    void CB_parameterValuesChanged() override;
    void CB_setDirty() override;

    Zentil::ZentilOS* getPlugin() const { return plugin_.get(); }
    const Zentil::ZentilFX_Description& getDescription() const { return description_; }
    int32_t getInputChannels() const { return inputChannels_; }
    int32_t getOutputChannels() const { return outputChannels_; }
    unsigned long getBufferFrames() const { return outputBuffer_.getFrames(); }

private:
    Zentil::ParameterProperty* automatable(int32_t index) const;
    void reallocateBuffers();
    void reportToHost(int32_t index, float value);
    // The host's value, with its own reactions, on the calling thread: none of it is reported back.
    void applyHostValue(Zentil::ParameterProperty* parameter, float value);
    bool isBlockRunning() const { return (blocks_.load() & 1u) != 0; }
    // Whether a block runs or more will come soon: resumed, and the last one (or the resume) recent.
    bool blocksAreComing() const;
    void markBlockActivity(int32_t frames);
    // A host value taking effect now on this thread, unless a block running elsewhere could still apply an
    // older one after it: then it waits for the next block instead.
    void setAtOnce(int32_t index, Zentil::ParameterProperty* parameter, const Vst2HostValues::Value& value);
    // Applies a value the calling thread set at once, then any later one another thread set meanwhile.
    void applyLatest(int32_t index, Zentil::ParameterProperty* parameter, Vst2HostValues::Value value);
    // The value the host set last (or an edit, or a load), whether or not it has taken effect yet; the first
    // settles a value left waiting where no block can come, the second reads it as it is.
    float newestValue(int32_t index, Zentil::ParameterProperty* parameter);
    float readBackValue(int32_t index, Zentil::ParameterProperty* parameter) const;
    Vst2ParameterText newestText(int32_t index);
    // Values left waiting for blocks that stopped coming take effect now.
    void applyStrandedValue(int32_t index);
    void applyStrandedValues();
    // Before a state load holds back the waiting values: waits for a block running on another thread, which
    // may have taken one onto its grid, and for values let in to apply at once before the load began, but
    // never for the calling thread's own. Neither waits on anything, so the wait is short.
    void waitForEarlierHostValues();
    class AtOnceApply;
    void hold(int32_t index, HostValueStep step)
    {
        if (hook_)
            hook_(hookContext_, index, step);
    }
    // ioChanged, once the host has the effect's record (never from inside the entry point).
    bool announceIoChange();
    void fillHostTime(Zentil::CHostTimeInfo& time);
    void processPiece(float** inputs, float** outputs, int32_t offset, int32_t frames, Zentil::CHostTimeInfo& time);
    void forgetParameters();

    std::unique_ptr<Zentil::ZentilOS> plugin_;
    std::unique_ptr<CZentilVST2_Editor> editorAdapter_;
    std::unique_ptr<Zentil::HostProcessDriver> driver_;
    // The threads reporting a change to the host (a setParameter there is the host's echo), and the thread
    // inside a block: changes seen there are host values being applied, not edits to report.
    Vst2ThreadMarks notifyingThreads_;
    std::atomic<std::thread::id> processingThread_{};
    // The threads inside a host's setChunk or applying its setParameter: those values are the host's own.
    Vst2ThreadMarks hostValueThreads_;
    // The threads inside a host's setChunk, whose one display update follows its reports.
    Vst2ThreadMarks hostLoadThreads_;
    // The host's latest values; state loads under way (high half) and values let in to apply at once (low
    // half), one word so that no value is let in once a load has begun (a block starting while either is
    // under way leaves waiting values for the next one), and the threads applying them; blocks started and
    // ended (odd while one runs); when the last block ended (or the resume), and how long blocks last.
    std::unique_ptr<Vst2HostValues> hostValues_;
    static constexpr uint32_t kLoadUnit = 1u << 16;
    static constexpr uint32_t kAtOnceMask = kLoadUnit - 1;
    std::atomic<uint32_t> hostValueGate_{0};
    Vst2ThreadMarks atOnceThreads_;
    std::atomic<uint32_t> blocks_{0};
    std::atomic<int64_t> lastActivityNs_{0};
    std::atomic<int64_t> quietLimitNs_{kQuietFloorNs};
    Clock clock_ = &steadyNanoseconds;
    HostValueHook hook_ = nullptr;
    void* hookContext_ = nullptr;
    bool constructed_ = false;
    // State edits without a parameter (main thread): one display update at the next editor idle covers a
    // whole drag of them.
    bool dirtyPending_ = false;
    Vst2::VstTimeInfo fallbackTime_{};
    int32_t stereoInputs_ = 1;
    int32_t stereoOutputs_ = 1;
    int32_t shellIndex_ = 0;
    int32_t category_ = Vst2::kPlugCategShell;
    bool shellInstance_ = false;
    Zentil::ZentilFX_Description description_;
    Zentil::ZentilPluginList list_;
    Zentil::MidiEventQueue midi_{kMidiCapacity};
    std::vector<Zentil::ZentilMidiEvent> blockMidi_;
    int32_t inputChannels_ = 2;
    int32_t outputChannels_ = 2;
    Zentil::CNChannelBuffer inputBuffer_;
    Zentil::CNChannelBuffer outputBuffer_;
};

// What the module's entry points do: ask the host's version (none: null), then create the adapter on this
// build's plug-in list and return its record.
Vst2::AEffect* createZentilVST(Vst2::HostCallback host);
