#pragma once
// The plug-in side of a VST 2.4 effect: owns the AEffect record the host sees, turns the host's opcodes into
// the virtual operations below (converting types, catching every exception and answering the format's
// result codes), and wraps the host calls a plug-in makes. A derived class supplies the behaviour.
//
// Threads: the dispatcher's opcodes come on the host's main thread, except effProcessEvents which comes on
// the audio thread with processReplacing; setParameter and getParameter may come on any thread. The host
// calls below are made from whichever thread needs them.

#include "platform/vst2/Vst2Abi.h"

#include <cstddef>

namespace Vst2 {

class AEffEditor;

class AudioEffectX {
public:
    AudioEffectX(HostCallback host, int32_t programs, int32_t parameters);
    virtual ~AudioEffectX();
    AudioEffectX(const AudioEffectX&) = delete;
    AudioEffectX& operator=(const AudioEffectX&) = delete;

    AEffect* getAeffect() { return &effect_; }
    static AudioEffectX* fromAeffect(AEffect* effect);

    // Operations the host reaches. Text operations get the host buffer and the field size of the opcode;
    // they write at most that many bytes, terminator included.
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate(float rate) { sampleRate_ = rate; }
    virtual void setBlockSize(int32_t frames) { blockSize_ = frames; }
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames) = 0;
    virtual int32_t processEvents(VstEvents*) { return 0; }
    virtual void setParameter(int32_t, float) {}
    virtual float getParameter(int32_t) { return 0.0f; }
    virtual bool canParameterBeAutomated(int32_t) { return false; }
    virtual void getParameterName(int32_t, char* text, size_t size);
    virtual void getParameterLabel(int32_t, char* text, size_t size);
    virtual void getParameterDisplay(int32_t, char* text, size_t size);
    virtual bool getParameterProperties(int32_t, VstParameterProperties*) { return false; }
    virtual bool string2parameter(int32_t, const char*) { return false; }
    virtual int32_t getProgram() { return 0; }
    virtual void setProgram(int32_t) {}
    virtual void getProgramName(char* text, size_t size);
    virtual void setProgramName(const char*) {}
    virtual bool getProgramNameIndexed(int32_t, int32_t, char*, size_t) { return false; }
    virtual int32_t beginLoadBank() { return 0; }
    virtual int32_t beginLoadProgram() { return 0; }
    virtual int32_t getChunk(void** data, bool isPreset);
    virtual int32_t setChunk(void*, int32_t, bool) { return 0; }
    virtual bool setBypass(bool) { return false; }
    virtual bool getEffectName(char*, size_t) { return false; }
    virtual bool getVendorString(char*, size_t) { return false; }
    virtual bool getProductString(char*, size_t) { return false; }
    virtual int32_t getVendorVersion() { return 0; }
    virtual intptr_t vendorSpecific(int32_t, intptr_t, void*, float) { return 0; }
    virtual int32_t canDo(const char*) { return 0; }
    virtual int32_t getPlugCategory() { return kPlugCategUnknown; }
    virtual int32_t getNextShellPlugin(char* name, size_t size);
    virtual int32_t getNumMidiInputChannels() { return 0; }
    virtual int32_t getNumMidiOutputChannels() { return 0; }
    virtual bool getInputProperties(int32_t, VstPinProperties*) { return false; }
    virtual bool getOutputProperties(int32_t, VstPinProperties*) { return false; }
    virtual bool setSpeakerArrangement(VstSpeakerArrangement*, VstSpeakerArrangement*) { return false; }
    virtual AEffEditor* getEditor() { return editor_; }
    virtual void editorIdleCall();

    // Host calls.
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const;
    bool hasHost() const { return host_ != nullptr; }
    int32_t getMasterVersion() const;
    int32_t getCurrentUniqueId() const;
    // The host's time record, or null; valid until the host's next call.
    VstTimeInfo* getTimeInfo(int32_t filter) const;
    bool canHostDo(const char* text) const;
    bool getHostVendorString(char* text, size_t size) const;
    bool getHostProductString(char* text, size_t size) const;
    int32_t getHostVendorVersion() const;
    void hostAutomate(int32_t index, float value) const;
    bool beginEdit(int32_t index) const;
    bool endEdit(int32_t index) const;
    bool ioChanged() const;
    bool updateDisplay() const;
    void masterIdle() const;

    // The record the host reads.
    void setInitialDelay(int32_t samples) { effect_.initialDelay = samples; }
    void setNumInputs(int32_t n) { effect_.numInputs = n; }
    void setNumOutputs(int32_t n) { effect_.numOutputs = n; }
    void setUniqueID(int32_t id) { effect_.uniqueID = id; }
    void setNumParams(int32_t n) { effect_.numParams = n; }
    void setNumPrograms(int32_t n) { effect_.numPrograms = n; }
    void isSynth(bool on) { setFlag(effFlagsIsSynth, on); }
    void programsAreChunks(bool on) { setFlag(effFlagsProgramChunks, on); }
    void canProcessReplacing(bool on) { setFlag(effFlagsCanReplacing, on); }
    void canDoubleReplacing(bool on) { setFlag(effFlagsCanDoubleReplacing, on); }
    // The editor stays owned by the caller; null removes it.
    void setEditor(AEffEditor* editor);

    float getSampleRate() const { return sampleRate_; }
    int32_t getBlockSize() const { return blockSize_; }

    // The record's entry points.
    static intptr_t dispatchEntry(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt);
    static void processReplacingEntry(AEffect* effect, float** inputs, float** outputs, int32_t frames);
    static void setParameterEntry(AEffect* effect, int32_t index, float value);
    static float getParameterEntry(AEffect* effect, int32_t index);

protected:
    intptr_t dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    intptr_t dispatchEditor(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    void setFlag(int32_t flag, bool on) { effect_.flags = on ? (effect_.flags | flag) : (effect_.flags & ~flag); }

    HostCallback host_;
    AEffect effect_{};
    AEffEditor* editor_ = nullptr;
    float sampleRate_ = 44100.0f;
    int32_t blockSize_ = 1024;
};

// Copies text into a host field of size bytes: at most size - 1 characters, always terminated, the rest of
// the field untouched. A null text copies as empty.
void copyToHostField(char* field, size_t size, const char* text);

} // namespace Vst2
