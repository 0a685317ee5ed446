#pragma once
// The VST 2.4 face of the plug-in: owns one plug-in object, answers the host's opcodes, runs the host's
// blocks through the framework's block driver, publishes the automatable parameters, stores state as chunks,
// queues MIDI input and, for a plug-in list of two or more entries, lists them as a shell.
//
// Each change reaches the host once: a parameter's change is reported by the listener (an edit gesture's
// perform adds nothing), not while the host itself sets or loads it, and changes in bulk (a load) end with
// one display update. "I/O changed" goes out only when the latency or the channel counts really change.
//
// Threads: processReplacing and processEvents on the host's audio thread; setParameter and getParameter on
// any thread; everything else on the host's main thread. A host value set while no block runs takes effect
// at once on the calling thread; one set while a block runs goes through the plug-in object's lock-free
// automation queue into the next block, on its grid. MIDI goes through a lock-free ring. Echoes between
// host values and reports to the host are told apart by the thread they run on, never by a shared
// unlocked flag.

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
    bool isBlockRunning() const { return processingThread_.load(std::memory_order_acquire) != std::thread::id(); }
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
    // Blocks begun so far, and per automatable parameter the count when a host value was last queued for
    // it: a value still waiting in the queue is replaced by a newer one set at once, never lands after it.
    static constexpr uint64_t kNeverQueued = UINT64_MAX;
    std::atomic<uint64_t> blocksBegun_{0};
    std::vector<std::atomic<uint64_t>> queuedAtBlock_;
    bool constructed_ = false;
    // State edits without a parameter (main thread): one display update at the next editor idle covers a
    // whole drag of them.
    bool dirtyPending_ = false;
    // Set by an accepted chunk: the next block drops automation queued before it.
    std::atomic<bool> dropQueuedAutomation_{false};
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
