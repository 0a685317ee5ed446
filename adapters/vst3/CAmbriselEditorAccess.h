#pragma once
// Binds the VST 3 view to the toolkit's editor base: size, open in the host's window, close, keys through
// the editor's frame, wheel, and the editor's timers (the user-interface event loop, run from the host's
// run-loop timer). A platform frame with a descriptor to watch adds it in a subclass (see the X11 one).
// Main (UI) thread only.

#include "adapters/vst3/Vst3EditorAccess.h"

namespace Ambri {
class CAmbriselEditor;
class IFrame;
} // namespace Ambri

class CAmbriselEditorAccess : public Vst3EditorAccess {
public:
    explicit CAmbriselEditorAccess(Ambri::CAmbriselEditor& editor);
    ~CAmbriselEditorAccess() override;

    void getSize(int& width, int& height) override;
    bool open(void* parentWindow) override;
    void close() override;
    bool isOpen() const override;
    bool onWheel(float distance) override;
    int onKeyDown(const Vst3KeyRecord& key) override;
    int onKeyUp(const Vst3KeyRecord& key) override;
    // Fires the timers that are due on the user-interface event loop: the editor's idle among them.
    void onTimer() override;

protected:
    // The open editor's platform frame, or null.
    Ambri::IFrame* platformFrame() const;
    Ambri::CAmbriselEditor& editor_;
};
