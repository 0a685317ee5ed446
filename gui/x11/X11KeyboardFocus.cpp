#include "gui/x11/X11KeyboardFocus.h"

#include "gui/x11/XcbConnection.h"

namespace Ambri {
namespace X11 {

namespace {

bool isWindow(xcb_window_t window)
{
    return window != XCB_WINDOW_NONE && window != XCB_INPUT_FOCUS_POINTER_ROOT;
}

} // namespace

KeyboardFocus::KeyboardFocus(XcbConnection& connection, xcb_window_t editor, xcb_window_t host)
    : connection_(connection), editor_(editor), host_(host ? host : connection.screen()->root)
{
}

void KeyboardFocus::take(xcb_timestamp_t time)
{
    xcb_connection_t* c = connection_.get();
    Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (focus && focus->focus != editor_) {
        previous_ = focus->focus;
        previousRevert_ = focus->revert_to;
    }
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, editor_, time);
}

void KeyboardFocus::used(const xcb_key_press_event_t& event)
{
    handedOn_.reset(event.detail);
}

void KeyboardFocus::handOn(const xcb_key_press_event_t& event)
{
    xcb_connection_t* c = connection_.get();
    xcb_window_t to = host_;
    // Given back only to a window that still takes it; focus that followed the pointer is put back as
    // it was, and keys the pointer brings here go on one by one.
    if (isWindow(previous_)) {
        Reply<xcb_generic_error_t> error(
            xcb_request_check(c, xcb_set_input_focus_checked(c, previousRevert_, previous_, event.time)));
        if (!error)
            to = previous_;
        else
            previous_ = XCB_WINDOW_NONE;
    } else if (previous_ == XCB_INPUT_FOCUS_POINTER_ROOT) {
        xcb_set_input_focus(c, previousRevert_, XCB_INPUT_FOCUS_POINTER_ROOT, event.time);
    }
    send(event, to, XCB_EVENT_MASK_KEY_PRESS);
    handedOn_.set(event.detail);
    handedTo_ = to;
}

bool KeyboardFocus::handOnRelease(const xcb_key_release_event_t& event)
{
    if (!handedOn_.test(event.detail))
        return false;
    handedOn_.reset(event.detail);
    send(event, handedTo_, XCB_EVENT_MASK_KEY_RELEASE);
    return true;
}

void KeyboardFocus::send(const xcb_key_press_event_t& event, xcb_window_t to, uint32_t mask)
{
    xcb_connection_t* c = connection_.get();
    xcb_key_press_event_t copy = event;
    copy.response_type = event.response_type & 0x7f;
    copy.event = to;
    copy.child = XCB_WINDOW_NONE;
    copy.same_screen = 1;
    Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, event.root, to, event.root_x, event.root_y), nullptr));
    copy.event_x = at ? at->dst_x : 0;
    copy.event_y = at ? at->dst_y : 0;
    // Propagated: the window's ancestors take it where the window itself does not ask for keys.
    xcb_send_event(c, 1, to, mask, reinterpret_cast<const char*>(&copy));
    connection_.flush();
}

} // namespace X11
} // namespace Ambri
