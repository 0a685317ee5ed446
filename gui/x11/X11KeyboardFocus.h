#pragma once
// The keyboard focus the editor window borrows from the host. A press in the editor (or a text field
// opening) takes the focus, so that the keys the editor uses reach it; the window that held the focus
// before is kept. A key press the editor does not use goes on to the host, as a native view passes it to
// its next responder: the focus goes back to that window and the key is sent there, and its release
// follows it. From then on the host has the keyboard, its shortcuts included, until the next press in
// the editor. Where the focus followed the pointer or was nowhere, the key goes to the host's window.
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
    // editor: the editor window; host: the host's window it lives in (the root window for 0).
    KeyboardFocus(XcbConnection& connection, xcb_window_t editor, xcb_window_t host);
    KeyboardFocus(const KeyboardFocus&) = delete;
    KeyboardFocus& operator=(const KeyboardFocus&) = delete;

    // Gives the editor window the focus; the window holding it is kept unless that is the editor window.
    void take(xcb_timestamp_t time);
    // A key press the editor used: its release stays in the editor too.
    void used(const xcb_key_press_event_t& event);
    // A key press the editor did not use: the focus goes back and the key with it.
    void handOn(const xcb_key_press_event_t& event);
    // A key release whose press went on to the host goes after it: true then.
    bool handOnRelease(const xcb_key_release_event_t& event);

private:
    // Sends a copy of a key event to the window, with coordinates of its own.
    void send(const xcb_key_press_event_t& event, xcb_window_t to, uint32_t mask);

    XcbConnection& connection_;
    xcb_window_t editor_;
    xcb_window_t host_;
    xcb_window_t previous_ = XCB_WINDOW_NONE;
    uint8_t previousRevert_ = XCB_INPUT_FOCUS_PARENT;
    // Where the key presses handed on went, by key code: their releases follow.
    std::bitset<256> handedOn_;
    xcb_window_t handedTo_ = XCB_WINDOW_NONE;
};

} // namespace X11
} // namespace Ambri
