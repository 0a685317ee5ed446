#pragma once
// The host-neutral plug-in object each format adapter owns and drives. Every operation has a default;
// the concrete plug-in replaces what it needs.
//
// Threads: see each group below. The current program may be set and read from different host threads
// (a controller call and a state save), so it is atomic.

#include "framework/AutomationSyncResolution.h"
#include "framework/ParameterEventList.h"
#include "framework/ParameterEventQueue.h"
#include "framework/params/ParameterChangeListener.h"

#include <atomic>
#include <vector>

namespace Ambri {
class CAmbriselEditor;
}

namespace Zentil {

class AudioBusInformation;
class ParameterProperty;
class ZentilCallback;
struct CHostTimeInfo;
struct ZentilMidiEvent;

class ZentilOS : public ParameterChangeListener {
public:
    // Parameters whose changes one block can hold and hand over; far above any parameter set.
    static constexpr int kMaxBlockEvents = 1024;
    static constexpr int kQueueCapacity = 1024;

    explicit ZentilOS(ZentilCallback* callback);
    ~ZentilOS() override;
    ZentilOS(const ZentilOS&) = delete;
    ZentilOS& operator=(const ZentilOS&) = delete;

    void parameterChanged(ParameterProperty*) override {}
    virtual void setProgramName(const char*) {}
    virtual bool getProgramName(char* out);
    virtual bool getProgramNameIndexed(int, char*) { return false; }
    virtual ParameterProperty* getParameterProperty(int) { return nullptr; }
    virtual ParameterProperty* getParameterPropertyByID(int) { return nullptr; }
    virtual ParameterProperty* getParameterProperty_automateable(int index) { return getParameterProperty(index); }
    virtual ParameterProperty* getParameterProperty(const char*) { return nullptr; }
    virtual int getAutomationIndex(ParameterProperty* parameter);
    virtual int getParameterCount() { return 0; }
    virtual int getParameterCount_automateable() { return getParameterCount(); }
    virtual void processAudio(AudioBusInformation&) {}
    virtual void setSampleRate(float rate) { sampleRate_ = rate; }
    virtual float getSampleRate() { return sampleRate_; }
    virtual void setBlockSize(long size) { blockSize_ = size; }
    virtual long getBlockSize() const { return blockSize_; }
    virtual void processMidiEvent(ZentilMidiEvent*) {}
    // Decodes the events in place and hands each to processMidiEvent.
    virtual void processMidiEventList(std::vector<ZentilMidiEvent>& events);
    virtual long getDataChunk(char**) { return 0; }
    virtual void setDataChunk(char*, long) {}
    // The same load with its result, for hosts that must report a refused state: false, changing nothing,
    // for data the plug-in does not accept.
    virtual bool applyDataChunk(const char* data, long length)
    {
        setDataChunk(const_cast<char*>(data), length);
        return data && length > 0;
    }
    virtual long getBankDataChunk(char** out) { return getDataChunk(out); }
    virtual void setBankDataChunk(char* data, long length) { setDataChunk(data, length); }
    virtual void setProgram(int program) { currentProgram_.store(program, std::memory_order_relaxed); }
    virtual int getCurrentProgram() { return currentProgram_.load(std::memory_order_relaxed); }
    virtual bool setOutputLatency(int samples);
    virtual long getOutputLatency() { return outputLatency_; }
    virtual long getTailSize() { return 0; }
    virtual void resume() {}
    virtual void suspend() {}
    virtual void reset()
    {
        suspend();
        resume();
    }
    virtual void beginEdit(int index);
    virtual void endEdit(int index);
    virtual void performEdit(int index, float normalized);
    virtual void beginEdit(ParameterProperty* parameter);
    virtual void endEdit(ParameterProperty* parameter);
    virtual void performEdit(ParameterProperty* parameter);
    virtual void beginSetProgram() {}
    virtual void endSetProgram() {}
    virtual void setBypass(bool bypass);
    virtual bool getBypass() { return bypass_; }
    virtual void setNumInputBuses(int n);
    virtual void setNumOutputBuses(int n);
    virtual int getNumInputBuses() { return inputBuses_; }
    virtual int getNumOutputBuses() { return outputBuses_; }
    virtual void giveHostIdleTime();
    virtual float getCurrentHostTempo();
    virtual long getDesiredProcessBlockSize() { return -1; }
    virtual const char* getHostedPluginType() const;
    virtual bool setParameterByAutomation(int, float) { return false; }
    // Values other than off, 0, 1 and 2 switch sync off.
    virtual void setAutomationSyncResolution(AutomationSyncResolution resolution);
    virtual AutomationSyncResolution getAutomationSyncResoltution() const;

    // Automation sync queue. Queueing is safe from any thread; the rest runs on the audio thread and
    // neither allocates nor locks. Returns whether the sync resolution is on.
    bool addSyncParameterSetEvent(ParameterProperty* parameter, float normalized, int offset);
    void prepareSyncParameterSet(CHostTimeInfo& time, int blockSamples);
    void syncSetParameters(int& subBlockSamples);
    void clearSyncSetEvents();
    // Samples from a timeline position to where a change asked for there lands: 0 with automation sync off,
    // else the distance to the first grid point at or after it. Any thread.
    int64_t getSamplesToSyncPoint(double samplePosition, double tempo);

    Ambri::CAmbriselEditor* getEditor() const { return editor_; }
    // The editor is owned from here on; it is destroyed through the deleter, instantiated where its type
    // is complete.
    template <class Editor>
    void setEditor(Editor* editor)
    {
        destroyEditor();
        editor_ = editor;
        editorDeleter_ = [](Ambri::CAmbriselEditor* e) { delete static_cast<Editor*>(e); };
    }
    ZentilCallback* getHostCallback() const { return callback_; }
    // Tell the host of changes it did not make (main thread): every value may have changed (after a load);
    // the saved state changed without a parameter.
    void notifyHostParameterValuesChanged();
    void notifyHostStateDirty();
    // Events of the current block (audio thread).
    ParameterEventList& getPendingEvents() { return pendingEvents_; }

protected:
    void destroyEditor();
    void applyEvent(ParameterSetEvent& event);

    long outputLatency_ = 0;
    long blockSize_ = 0;
    float sampleRate_ = 44100.0f;
    Ambri::CAmbriselEditor* editor_ = nullptr;
    void (*editorDeleter_)(Ambri::CAmbriselEditor*) = nullptr;
    std::atomic<int> currentProgram_{0};
    ZentilCallback* callback_;
    bool bypass_ = false;
    int inputBuses_ = 1;
    int outputBuses_ = 1;
    ParameterEventList pendingEvents_{kMaxBlockEvents};
    ParameterEventQueue incoming_{kQueueCapacity};
};

} // namespace Zentil
