#pragma once
// The keyboard focus the editor window borrows from the host. A press in the editor (or a text field
// opening) takes the focus, so that the keys the editor uses reach it. A key press the editor does not use
// goes on to the host, as a native view passes it to its next responder: the focus goes back and the key is
// sent there, and its release follows it. From then on the host has the keyboard, its shortcuts included,
// until the next press in the editor; a key X still brings to the editor meanwhile (the pointer is over it)
// goes on to the host too.
//
// Under a click-to-focus window manager the host may answer the click (WM_TAKE_FOCUS) by putting the focus on
// a window of its own with the click's time, which may reach the server after the editor's take. The editor
// then asks for the focus again with that same time: the server ignores a request older than the last focus
// change, so this wins only against the answer to that click, never against a later change of the host's.
// A click wins back a few at most, so a host that keeps answering gets the keyboard.
//
// Only the host gets the keyboard back: the window that held the focus at the press, where that is no
// editor's own and lies inside the host's top-level window around the editor or is another window of the
// host's own X client (its main window); otherwise the host's window that holds the editor. Where the focus
// followed the pointer it does so again; where it was nowhere, the editor keeps it. Every editor window is
// marked, so that another editor is never taken for the host. A key for a window that has gone since goes to
// the host's window that holds the editor.
//
// Threads: user-interface thread only.

#include <xcb/xcb.h>

#include <bitset>
#include <cstdint>

namespace Ambri {
namespace X11 {

class XcbConnection;

class KeyboardFocus {
public:
    // editor: the editor window, which this marks as an editor's; host: the host's window it lives in (the
    // root window for 0).
    KeyboardFocus(XcbConnection& connection, xcb_window_t editor, xcb_window_t host);
    KeyboardFocus(const KeyboardFocus&) = delete;
    KeyboardFocus& operator=(const KeyboardFocus&) = delete;

    // Gives the editor window the focus, and decides where it goes back to; time: the click's, or
    // XCB_CURRENT_TIME where no click took it.
    void take(xcb_timestamp_t time);
    // Whether the editor holds the keyboard: taken, and neither handed on nor lost since.
    bool holds() const { return holds_; }
    // The editor window's focus moved away: the host or the user took it, or the host's answer to the click
    // that took it came late, which the editor wins back.
    void lost(const xcb_focus_out_event_t& event);
    // A key press the editor used: its release stays in the editor too.
    void used(const xcb_key_press_event_t& event);
    // A typed key press the editor did not use, or got while it did not hold the keyboard: it goes on to the
    // host, and the keyboard with it.
    void handOn(const xcb_key_press_event_t& event);
    // A key release whose press went on to the host goes after it: true then.
    bool handOnRelease(const xcb_key_release_event_t& event);

private:
    // Whether the window lies in no editor, and inside the host's top-level window around the editor or
    // elsewhere among the host's own windows.
    bool isHostsOwn(xcb_window_t window) const;
    // Whether the window was made by the X client that made the host's window holding the editor.
    bool isHostsClient(xcb_window_t window) const;
    bool isEditorWindow(xcb_window_t window) const;
    // Whether the editor has the focus again, asking for it with the time of the click that took it where
    // the host's own window has it now.
    bool retake();
    // The window's parent; XCB_WINDOW_NONE at the root or for a window that is gone.
    xcb_window_t parentOf(xcb_window_t window) const;
    // Sends the key to the window, or to the host's window that holds the editor where that one has gone;
    // returns where it went.
    xcb_window_t deliver(const xcb_key_press_event_t& event, xcb_window_t to, uint32_t mask);
    // Sends a copy of a key event to the window, with coordinates of its own; false where the window is gone.
    bool send(const xcb_key_press_event_t& event, xcb_window_t to, uint32_t mask);

    XcbConnection& connection_;
    xcb_window_t editor_;
    xcb_window_t host_;
    xcb_atom_t mark_;
    // Where the keyboard goes back to, as the focus request names it (a window, pointer root or none).
    xcb_window_t previous_ = XCB_WINDOW_NONE;
    uint8_t previousRevert_ = XCB_INPUT_FOCUS_PARENT;
    bool holds_ = false;
    // The time of the click that took the keyboard (XCB_CURRENT_TIME for none), and how often it asked again.
    xcb_timestamp_t takeTime_ = XCB_CURRENT_TIME;
    int retakes_ = 0;
    // Where the key presses handed on went, by key code: their releases follow.
    std::bitset<256> handedOn_;
    xcb_window_t handedTo_ = XCB_WINDOW_NONE;
};

} // namespace X11
} // namespace Ambri
