#pragma once
// The editor side of a VST 2.4 plug-in: the object the host's editor opcodes reach. The plug-in hands one
// to AudioEffectX::setEditor; the dispatcher turns get-rectangle, open, close, idle and key opcodes into
// the calls below.
//
// Threads: every call comes on the host's main (GUI) thread.

#include "platform/vst2/Vst2Abi.h"

namespace Vst2 {

class AudioEffectX;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffectX* effect) : effect_(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // The editor's size; rect points at a record the editor keeps.
    virtual bool getRect(ERect** rect)
    {
        *rect = nullptr;
        return false;
    }
    // window is the host's native parent window (an X11 window id on Linux).
    virtual bool open(void* window)
    {
        systemWindow_ = window;
        return false;
    }
    virtual void close() { systemWindow_ = nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode&) { return false; }
    virtual bool onKeyUp(VstKeyCode&) { return false; }
    virtual bool onWheel(float) { return false; }
    virtual void draw(ERect*) {}
    virtual int32_t mouse(int32_t, int32_t) { return 0; }

    AudioEffectX* getEffect() const { return effect_; }
    void* getSystemWindow() const { return systemWindow_; }

protected:
    AudioEffectX* effect_;
    void* systemWindow_ = nullptr;
};

} // namespace Vst2
