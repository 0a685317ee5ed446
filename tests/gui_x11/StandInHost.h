#pragma once
// A host's keyboard as the X11 tests stand it in around an editor window: either the focus on a small child
// window of the host's window, as a GTK window keeps it, or the focus following the pointer with the host's
// window itself asking for keys. It collects the key presses and releases that reach the host.
//
// Threads: the test's thread only.

#include "gui/x11/XcbConnection.h"
#include "gui/x11/XcbWindow.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace TestSupport {

class StandInHost {
public:
    struct Key {
        bool press;
        uint8_t keycode;
        uint16_t state;
    };

    // host: the host's window, made by `test`; onChild: the focus on a child of it, else following the pointer.
    StandInHost(Ambri::X11::XcbConnection& test, xcb_window_t host, bool onChild) : test_(test), host_(host)
    {
        constexpr uint32_t keys = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
        if (onChild) {
            child_.reset(new Ambri::X11::XcbWindow(test, host, 0, 0, 2, 2, keys, false));
            child_->map();
            focus_ = child_->id();
        } else {
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | keys;
            xcb_change_window_attributes(test.get(), host, XCB_CW_EVENT_MASK, &mask);
            focus_ = XCB_INPUT_FOCUS_POINTER_ROOT;
        }
        xcb_set_input_focus(test.get(), XCB_INPUT_FOCUS_POINTER_ROOT, focus_, XCB_CURRENT_TIME);
        test.flush();
    }
    ~StandInHost()
    {
        if (!child_) {
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(test_.get(), host_, XCB_CW_EVENT_MASK, &mask);
        }
    }

    // Takes in the keys that have arrived.
    void read()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(test_.get())) {
            const uint8_t type = event->response_type & 0x7f;
            auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
            if ((type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) && (key->event == host_ || key->event == focus_))
                keys.push_back(Key{type == XCB_KEY_PRESS, key->detail, key->state});
            std::free(event);
        }
    }
    // How many presses of the key reached the host, with every bit of `state` held.
    int presses(uint8_t keycode, uint16_t state = 0) const
    {
        int n = 0;
        for (const Key& k : keys)
            n += k.press && k.keycode == keycode && (k.state & state) == state;
        return n;
    }
    int releases(uint8_t keycode) const
    {
        int n = 0;
        for (const Key& k : keys)
            n += !k.press && k.keycode == keycode;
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
        return reply ? reply->focus : XCB_WINDOW_NONE;
    }

    std::vector<Key> keys;

private:
    Ambri::X11::XcbConnection& test_;
    xcb_window_t host_;
    std::unique_ptr<Ambri::X11::XcbWindow> child_;
    xcb_window_t focus_ = XCB_WINDOW_NONE;
};

} // namespace TestSupport
