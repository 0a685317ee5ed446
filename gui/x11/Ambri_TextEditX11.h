#pragma once
// The in-place text field on X11: a child window of the editor window over the value field, drawn by the
// toolkit's renderer. It takes every key while open: typing (UTF-8), caret and selection keys, Ctrl-A/C/X/V
// with the clipboard, Return to commit and Escape to cancel (through the value field's callback, which then
// deletes this object). Pointer presses place the caret, drags select, a double click selects all.
// getText answers at most 254 bytes of valid UTF-8, cut at a character boundary.
//
// Threads: user-interface thread only.

#include "gui/popup/PopupSurface.h"
#include "gui/popup/TextFieldEditor.h"
#include "gui/popup/TextFieldPainter.h"
#include "gui/views/IOSTextEdit.h"

#include <xcb/xcb.h>

#include <memory>
#include <string>

namespace Ambri {

class CFrameX11;
class CView;
class ITextEditCallback;

namespace X11 {
class XcbWindow;
}

class Ambri_TextEditX11 : public IOSTextEdit {
public:
    Ambri_TextEditX11(CFrameX11* owner, ITextEditCallback* callback, CView* view);
    ~Ambri_TextEditX11() override;

    const char* getText() override;
    // Not supported, as on the Mac: answers 0 and changes nothing.
    long setText(const char*) override { return 0; }
    long updateSize() override;
    long onKeyDown(const AmbriKeyCode&) override { return 1; }
    long onKeyUp(const AmbriKeyCode&) override { return 1; }

    // True when the event was the field's (its window's, or a key while the field is open).
    bool handleEvent(xcb_generic_event_t* event);
    // The platform frame goes: the window is destroyed and nothing is called back any more.
    void detach();

    const TextFieldEditor& editor() const { return editor_; }
    uint32_t window() const;

private:
    void place();
    void redraw();
    void onKey(const AmbriKeyCode& key);

    CFrameX11* owner_;
    ITextEditCallback* callback_;
    CView* view_;
    std::unique_ptr<X11::XcbWindow> window_;
    TextFieldEditor editor_;
    TextFieldPainter painter_;
    TextFieldPainter::Look look_;
    PopupSurface surface_;
    CRect rect_;
    std::string text_;
    bool dragging_ = false;
    uint32_t lastPressTime_ = 0;
};

} // namespace Ambri
