#pragma once
// A host's keyboard as the X11 tests stand it in around an editor window: the focus on a small child window
// of the host's window (as a GTK window keeps it), on the host's window itself (as a Qt window keeps it on its
// top-level), or following the pointer; the host's window asks for keys in each. It collects the key presses
// and releases that reach the host, and may hand each one it gets into the editor's window as a sent event,
// as a host's embedding socket does with keys it does not bind. It may close the child that holds its focus.
// It also stands in for a click-to-focus window manager: a click in the host's window is held until the host
// has answered the WM_TAKE_FOCUS it brings (or not), before or after the click goes on to the editor.
//
// Threads: the test's thread only.

#include "gui/x11/XcbConnection.h"
#include "gui/x11/XcbWindow.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace TestSupport {

class StandInHost {
public:
    enum class Focus { OnChild, OnHostWindow, FollowingPointer };
    struct Key {
        bool press;
        uint8_t keycode;
        uint16_t state;
        xcb_window_t window;
    };

    // host: the host's window, made by `test`.
    StandInHost(Ambri::X11::XcbConnection& test, xcb_window_t host, Focus focus)
        : test_(test), host_(host), windows_{host}
    {
        constexpr uint32_t keys = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE | keys;
        xcb_change_window_attributes(test.get(), host, XCB_CW_EVENT_MASK, &mask);
        if (focus == Focus::OnChild) {
            child_.reset(new Ambri::X11::XcbWindow(test, host, 0, 0, 2, 2, keys, false));
            child_->map();
            focus_ = child_->id();
            windows_.push_back(focus_);
        } else {
            focus_ = focus == Focus::OnHostWindow ? host : xcb_window_t(XCB_INPUT_FOCUS_POINTER_ROOT);
        }
        xcb_set_input_focus(test.get(), XCB_INPUT_FOCUS_POINTER_ROOT, focus_, XCB_CURRENT_TIME);
        test.flush();
    }
    ~StandInHost()
    {
        if (clickHeld_)
            releaseClick();
        if (holdsClicks_)
            xcb_ungrab_button(test_.get(), 1, host_, XCB_MOD_MASK_ANY);
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(test_.get(), host_, XCB_CW_EVENT_MASK, &mask);
    }

    // The host closes the child that held its focus and keeps the focus on its window around the editor, as a
    // host does when a panel with the focus goes.
    void closeFocusedChild()
    {
        child_.reset();
        focus_ = host_;
        xcb_set_input_focus(test_.get(), XCB_INPUT_FOCUS_POINTER_ROOT, focus_, XCB_CURRENT_TIME);
        test_.flush();
    }

    // From now on a press of button 1 in the host's window is held, the pointer frozen, until releaseClick().
    void holdClicks()
    {
        xcb_grab_button(test_.get(), 0, host_, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_ASYNC,
                        XCB_WINDOW_NONE, XCB_CURSOR_NONE, 1, XCB_MOD_MASK_ANY);
        test_.flush();
        holdsClicks_ = true;
    }
    // Whether read() has taken in a held press, and its time.
    bool clickHeld() const { return clickHeld_; }
    xcb_timestamp_t clickTime() const { return clickTime_; }
    // Lets the held press go on to the window under the pointer (the editor's, where it is over the editor).
    void releaseClick()
    {
        xcb_allow_events(test_.get(), XCB_ALLOW_REPLAY_POINTER, clickTime_);
        test_.flush();
        clickHeld_ = false;
    }
    // The host's answer to WM_TAKE_FOCUS: its focus where it keeps it, stamped with the click's time.
    void answerTakeFocus(xcb_timestamp_t time)
    {
        xcb_set_input_focus(test_.get(), XCB_INPUT_FOCUS_PARENT, focus_, time);
        test_.flush();
    }
    // Waits until the server's clock has moved on: what the host does next is later than every click before.
    void letTimePass()
    {
        const xcb_timestamp_t now = serverTime();
        while (test_.ok() && serverTime() == now)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // From now on every key that reaches the host goes on into this window as a sent event.
    void handKeysTo(xcb_window_t editor) { handTo_ = editor; }

    // Takes in the keys that have arrived, at the host's windows or any other of the test's, and a held press.
    void read()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(test_.get())) {
            take(event);
            std::free(event);
        }
    }
    // How many presses of the key reached the host, with every bit of `state` held.
    int presses(uint8_t keycode, uint16_t state = 0) const
    {
        int n = 0;
        for (const Key& k : keys)
            n += isHosts(k.window) && k.press && k.keycode == keycode && (k.state & state) == state;
        return n;
    }
    int releases(uint8_t keycode) const
    {
        int n = 0;
        for (const Key& k : keys)
            n += isHosts(k.window) && !k.press && k.keycode == keycode;
        return n;
    }
    // How many key events of any kind reached this window of the test's.
    int keysAt(xcb_window_t window) const
    {
        int n = 0;
        for (const Key& k : keys)
            n += k.window == window;
        return n;
    }
    // Where the host keeps the focus (a window, or XCB_INPUT_FOCUS_POINTER_ROOT).
    xcb_window_t focus() const { return focus_; }
    // Where the server has it now.
    xcb_window_t serverFocus() const
    {
        xcb_connection_t* c = test_.get();
        Ambri::X11::Reply<xcb_get_input_focus_reply_t> reply(
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        return reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
    }

    std::vector<Key> keys;

private:
    void take(const xcb_generic_event_t* event)
    {
        const uint8_t type = event->response_type & 0x7f;
        auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (type == XCB_BUTTON_PRESS && key->event == host_) {
            clickHeld_ = true;
            clickTime_ = key->time;
        } else if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            keys.push_back(Key{type == XCB_KEY_PRESS, key->detail, key->state, key->event});
            if (handTo_ && isHosts(key->event)) {
                xcb_key_press_event_t copy = *key;
                copy.response_type = type;
                copy.event = handTo_;
                copy.child = XCB_WINDOW_NONE;
                xcb_send_event(test_.get(), 0, handTo_, 0, reinterpret_cast<const char*>(&copy));
                test_.flush();
            }
        }
    }
    // The server's clock, read from the time stamp of a property change on the host's window.
    xcb_timestamp_t serverTime()
    {
        const xcb_atom_t clock = test_.atom("ORL_TEST_CLOCK");
        xcb_change_property(test_.get(), XCB_PROP_MODE_APPEND, host_, clock, XCB_ATOM_STRING, 8, 0, nullptr);
        test_.flush();
        while (xcb_generic_event_t* event = xcb_wait_for_event(test_.get())) {
            auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            const bool tick = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && change->atom == clock;
            const xcb_timestamp_t time = change->time;
            if (!tick)
                take(event);
            std::free(event);
            if (tick)
                return time;
        }
        return 0;
    }

    // The host's window and the child it has (or had).
    bool isHosts(xcb_window_t window) const
    {
        for (xcb_window_t w : windows_)
            if (w == window)
                return true;
        return false;
    }

    Ambri::X11::XcbConnection& test_;
    xcb_window_t host_;
    std::vector<xcb_window_t> windows_;
    std::unique_ptr<Ambri::X11::XcbWindow> child_;
    xcb_window_t focus_ = XCB_WINDOW_NONE;
    xcb_window_t handTo_ = XCB_WINDOW_NONE;
    bool holdsClicks_ = false;
    bool clickHeld_ = false;
    xcb_timestamp_t clickTime_ = 0;
};

} // namespace TestSupport
