#pragma once
// The toolkit's editor interface as a host-side editor object offers it to views: idle hook, knob mode and
// edit gestures, all doing nothing unless an implementation says otherwise.
//
// Threads: the host's user-interface thread.

namespace Ambri {

class CFrame;

class VSTGUIEditorInterface {
public:
    virtual void doIdleStuff() {}
    virtual long getKnobMode() const { return 0; }
    virtual void beginEdit(long) {}
    virtual void endEdit(long) {}
    virtual ~VSTGUIEditorInterface() = default;

    CFrame* getFrame() const { return frame; }

protected:
    CFrame* frame = nullptr;
};

} // namespace Ambri
