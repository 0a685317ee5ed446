#pragma once
// What the plug-in shell does with its editor object while a window is open: it reports processed blocks,
// bypass changes and loaded states. Each call only stores values and raises flags that the editor's idle
// tick reads. The editor object implements it; the plug-in object's editor slot owns it.
//
// Threads: isOpen on any thread; notifyProcessedSamples on the audio thread; setBypassState on the thread
// that changes bypass; updateData on the thread that loads a state.

class IShellEditor {
public:
    // True while a window is open.
    virtual bool isOpen() const = 0;
    // After every processed block (also while bypassed); the meters follow every 25 ms of audio.
    virtual void notifyProcessedSamples(long sampleCount, float sampleRate) = 0;
    virtual void setBypassState(bool on) = 0;
    // After a host state was applied.
    virtual void updateData() = 0;

protected:
    ~IShellEditor() = default;
};
