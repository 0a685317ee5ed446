#pragma once
// The X11 platform frame: a child window of the host's X11 window (over its own libxcb connection) that
// shows the frame's offscreen by put-image of the rectangles that changed, turns X input into the toolkit's
// button words, wheel turns and VST key records, sets cursors, shows pop-up menus in override-redirect
// windows and the in-place text field in a child window (both drawn by the toolkit's renderer), shows the
// message boxes while it is open (X11AlertPresenter), serves the clipboard, takes XDND drops of text and
// files, and runs the desktop's file dialogs.
//
// Events: the frame never owns a thread or a blocking loop. The host's run loop watches
// getFileDescriptor() and calls pump(), or the editor's idle pumps through paint(); pump() handles what is
// queued and returns. Only the modal pop-up menu and message box (and a clipboard read of at most a second)
// wait for input.
//
// Threads: user-interface thread only, for everything.

#include "gui/views/IFrame.h"

#include <xcb/xcb.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
struct Alert;
}

namespace Ambri {

class CListDragContainer;
class Ambri_TextEditX11;
class X11AlertBox;

namespace X11 {
class ClickCounter;
class KeyboardFocus;
class XcbConnection;
class XcbWindow;
class XdndTarget;
} // namespace X11

class CFrameX11 : public IFrame {
public:
    // parent: the host's X11 window (the root window for 0). display: null for $DISPLAY.
    CFrameX11(CFrame* frame, const CRect& size, uint32_t parent, const char* display = nullptr);
    ~CFrameX11() override;

    // False when no X server could be reached; the frame then shows nothing.
    bool isOpen() const;
    // The window is gone, or its editor closed (the frame was emptied) while a modal wait held it.
    bool editorGone() const;

    bool getGlobalPosition(CPoint& position) const override;
    bool setSize(const CRect& size) override;
    bool getSize(CRect& size) const override;
    bool setMouseCursor(CCursorType type) override;
    bool invalidRect(const CRect& rect) override;
    IOSTextEdit* createPlatformTextEdit(CFrame* frame, ITextEditCallback* callback, CView* view) override;
    void* getSystemWindow() override;
    // Pumps, renders the dirty rectangles and puts them on screen.
    void paint() override;
    PlatformMenuChoice popUpMenu(const PlatformMenuRequest& request) override;
    PlatformFileDialogResult runFileDialog(const PlatformFileDialogRequest& request) override;

    // The X connection's descriptor, for the host's run loop: readable means pump().
    int getFileDescriptor() const override;
    // Handles every queued X event without waiting.
    void pump() override;

    // Shows a message box over the editor window until the user answers; the button's index. 0 (the
    // default) when the window is gone or closes meanwhile, or another box is open.
    int runAlert(const Platform::Alert& alert);
    // The box open now, null for none (tests find its buttons through it).
    X11AlertBox* openAlert() const { return alert_; }

    // Called on every turn of a modal wait (menus, message boxes, clipboard reads); tests inject input from here.
    void setModalHook(std::function<void()> hook) { modalHook_ = std::move(hook); }

    // The editor window's id; 0 when it could not be made.
    uint32_t window() const;
    X11::XcbConnection& connection() { return *connection_; }
    // Makes the text the clipboard's (Ctrl-C in the text field).
    void setClipboardText(const std::string& text);
    // The clipboard's UTF-8 text, waiting at most a second for its owner; false when there is none.
    bool readClipboardText(std::string& text);
    void textEditGone(Ambri_TextEditX11* edit);
    // The editor takes the keyboard from the host, which gets back the keys the editor does not use.
    void takeKeyboard(uint32_t time);
    // Puts the part of the offscreen in rect (window pixels) on screen.
    void present(const CRect& rect);

private:
    friend class X11PopupMenu;
    friend class X11AlertBox;

    void handleEvent(xcb_generic_event_t* event);
    // Events that arrive while a modal wait looks for one kind go here and are handled by the next pump.
    void defer(xcb_generic_event_t* event) { deferred_.push_back(event); }
    // The same for an event the caller frees.
    void deferCopy(const xcb_generic_event_t* event);
    void handleKey(xcb_key_press_event_t* event, bool press);
    void handleSelectionRequest(xcb_selection_request_event_t* event);
    void runModalHook();
    // The pointer in the editor window, with the held buttons (the core state word and buttons 8 and 9)
    // and modifiers; false without a window.
    bool queryMouse(CPoint& world, long& buttons) const override;
    CPoint worldPoint(int x, int y) const { return CPoint(x, y); }

    std::unique_ptr<X11::XcbConnection> connection_;
    std::unique_ptr<X11::XcbWindow> window_;
    std::unique_ptr<X11::ClickCounter> clicks_;
    std::unique_ptr<X11::XdndTarget> dnd_;
    std::unique_ptr<X11::KeyboardFocus> keyboard_;
    std::deque<xcb_generic_event_t*> deferred_;
    std::function<void()> modalHook_;
    Ambri_TextEditX11* textEdit_ = nullptr;
    X11AlertBox* alert_ = nullptr;
    std::string clipboard_;
    CRect size_;
    long extraButtons_ = 0; // buttons 8 and 9, which the core state word does not carry
    bool pumping_ = false;
    bool invalidWhole_ = false;
    uint32_t cursor_ = 0;
    int cursorType_ = -1;
    void* cursorContext_ = nullptr;
};

} // namespace Ambri
