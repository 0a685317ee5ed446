#pragma once
// The VST 2 host's view of the plug-in's editor: a thin translation from the editor opcodes (rectangle,
// open into the host's window, close, idle, keys, wheel) to the plug-in object's editor, which builds its own
// native view inside the host's window and draws itself. On Linux the window is the host's X11 window id.
//
// Threads: the host's main (GUI) thread only.

#include "gui/views/VSTGUIEditorInterface.h"
#include "platform/vst2/AEffEditor.h"

namespace Ambri {
class CAmbriselEditor;
}

class CZentilVST2_Editor : public Vst2::AEffEditor, public Ambri::VSTGUIEditorInterface {
public:
    // The editor stays owned by the plug-in object; this object is deleted before it.
    CZentilVST2_Editor(Vst2::AudioEffectX* effect, Ambri::CAmbriselEditor* editor);
    ~CZentilVST2_Editor() override = default;

    bool getRect(Vst2::ERect** rect) override;
    bool open(void* window) override;
    void close() override;
    void idle() override;
    bool onKeyDown(Vst2::VstKeyCode& key) override;
    bool onKeyUp(Vst2::VstKeyCode& key) override;
    bool onWheel(float distance) override;
    void draw(Vst2::ERect*) override {}
    int32_t mouse(int32_t, int32_t) override { return 0; }

    Ambri::CAmbriselEditor* getEditor() const { return editor_; }

private:
    Ambri::CAmbriselEditor* editor_;
    Vst2::ERect rectangle_{};
};
