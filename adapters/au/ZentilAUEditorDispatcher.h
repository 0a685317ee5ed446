#pragma once
// The plain function through which an Audio Unit editor view drives the plug-in's editor, and the view's
// own logic (attach, resize, detach) as a class a native view wraps. The view reads the plug-in pointer and
// the dispatcher's address from the unit's custom properties and never calls the plug-in's objects itself.
//
// Threads: the host's main thread only.

#include "platform/au/AUTypes.h"

// 5 writes the editor's host-view flag: from the first value when given (non-zero sets it), else it sets it.
enum ZentilAUEditorOpcode : int {
    kEditorGetSize = 1,
    kEditorSetFrameSize = 2,
    kEditorOpen = 3,
    kEditorClose = 4,
    kEditorSetHostView = 5
};

using ZentilAUEditorDispatcher = int (*)(void* plugin, int opcode, void* pointer, int* first, int* second);

// 1 handled, 0 not (no plug-in, no editor, an unknown opcode, or a frame size without both values).
extern "C" int ZENTIL_AU_IPluginEditorDispatcher(void* plugin, int opcode, void* pointer, int* first, int* second);

// What the editor view does with the dispatcher. `parent` is the native parent the view gives the editor.
class ZentilAUEditorView {
public:
    // Reads the plug-in (70001) and the dispatcher (70003); attaches when the dispatcher answers.
    ZentilAUEditorView(AudioUnit unit, void* parent, int preferredWidth, int preferredHeight);
    ~ZentilAUEditorView();
    ZentilAUEditorView(const ZentilAUEditorView&) = delete;
    ZentilAUEditorView& operator=(const ZentilAUEditorView&) = delete;

    bool valid() const { return plugin_ != nullptr; }
    void setFrame(int width, int height);
    // The view moved into a parent (null: out of its parent).
    void movedToParent(void* parent);
    bool isAttached() const { return attached_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void attach();

    AudioUnit unit_;
    void* plugin_ = nullptr;
    ZentilAUEditorDispatcher dispatcher_ = nullptr;
    void* parent_;
    bool attached_ = false;
    int width_, height_;
};
