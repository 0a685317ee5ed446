#include "gui/x11/X11KeyboardFocus.h"

#include "gui/x11/XcbConnection.h"

namespace Ambri {
namespace X11 {

namespace {

// Deeper than any real window tree; a bound for walks up a tree that may change under them.
constexpr int kMaxDepth = 64;
// Focus requests a click may win back: the window manager's and the host's answer to it, and one more. A
// host that keeps answering gets the keyboard after that, rather than the two passing it to and fro.
constexpr int kMaxRetakes = 3;

bool isWindow(xcb_window_t window)
{
    return window != XCB_WINDOW_NONE && window != XCB_INPUT_FOCUS_POINTER_ROOT;
}

} // namespace

KeyboardFocus::KeyboardFocus(XcbConnection& connection, xcb_window_t editor, xcb_window_t host)
    : connection_(connection), editor_(editor), host_(host ? host : connection.screen()->root),
      mark_(connection.atom("_AMBRI_EDITOR_WINDOW"))
{
    const uint32_t one = 1;
    if (editor_ != XCB_WINDOW_NONE && mark_ != XCB_ATOM_NONE)
        xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, editor_, mark_, XCB_ATOM_CARDINAL, 32, 1, &one);
}

void KeyboardFocus::take(xcb_timestamp_t time)
{
    xcb_connection_t* c = connection_.get();
    Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (focus && focus->focus != editor_) {
        // Another editor or another application is not the host: the host's window around the editor is.
        if (isWindow(focus->focus) && !isHostsOwn(focus->focus)) {
            previous_ = host_;
            previousRevert_ = XCB_INPUT_FOCUS_PARENT;
        } else {
            previous_ = focus->focus;
            previousRevert_ = focus->revert_to;
        }
    }
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, editor_, time);
    holds_ = true;
    takeTime_ = time;
    retakes_ = 0;
}

void KeyboardFocus::lost(const xcb_focus_out_event_t& event)
{
    // A grab (a menu's, an alert's) only lends the keyboard; a focus moving inside the editor keeps it here.
    if (event.mode == XCB_NOTIFY_MODE_GRAB || event.mode == XCB_NOTIFY_MODE_UNGRAB ||
        event.detail == XCB_NOTIFY_DETAIL_INFERIOR || event.detail == XCB_NOTIFY_DETAIL_POINTER)
        return;
    if (holds_ && retake())
        return;
    holds_ = false;
}

bool KeyboardFocus::retake()
{
    xcb_connection_t* c = connection_.get();
    Reply<xcb_get_input_focus_reply_t> now(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!now || !isWindow(now->focus))
        return false;
    if (now->focus == editor_)
        return true; // back already
    // The host may answer the click (WM_TAKE_FOCUS) with a focus of its own stamped with the click's time,
    // after the editor took it. Asked for again with that time, the focus comes back from that answer only:
    // the server ignores a request older than the last focus change, so any later change of the host's stands.
    if (takeTime_ == XCB_CURRENT_TIME || retakes_ == kMaxRetakes || !isHostsOwn(now->focus))
        return false;
    ++retakes_;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, editor_, takeTime_);
    Reply<xcb_get_input_focus_reply_t> after(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!after || after->focus != editor_)
        return false;
    // The keyboard goes back where the host put it for this click, as where its answer came first.
    previous_ = now->focus;
    previousRevert_ = now->revert_to;
    return true;
}

void KeyboardFocus::used(const xcb_key_press_event_t& event)
{
    handedOn_.reset(event.detail);
}

void KeyboardFocus::handOn(const xcb_key_press_event_t& event)
{
    xcb_connection_t* c = connection_.get();
    xcb_window_t to = isWindow(previous_) ? previous_ : host_;
    if (holds_) {
        holds_ = false;
        // Given back only to a window that still takes it; focus that followed the pointer is put back as
        // it was, and keys the pointer brings here go on one by one.
        if (isWindow(previous_)) {
            Reply<xcb_generic_error_t> error(
                xcb_request_check(c, xcb_set_input_focus_checked(c, previousRevert_, previous_, event.time)));
            if (error) {
                previous_ = XCB_WINDOW_NONE;
                to = host_;
            }
        } else if (previous_ == XCB_INPUT_FOCUS_POINTER_ROOT) {
            xcb_set_input_focus(c, previousRevert_, XCB_INPUT_FOCUS_POINTER_ROOT, event.time);
        }
    }
    handedTo_ = deliver(event, to, XCB_EVENT_MASK_KEY_PRESS);
    handedOn_.set(event.detail);
    if (handedTo_ != to)
        previous_ = host_;
}

bool KeyboardFocus::handOnRelease(const xcb_key_release_event_t& event)
{
    if (!handedOn_.test(event.detail))
        return false;
    handedOn_.reset(event.detail);
    handedTo_ = deliver(event, handedTo_, XCB_EVENT_MASK_KEY_RELEASE);
    return true;
}

bool KeyboardFocus::isHostsOwn(xcb_window_t window) const
{
    // The host's top-level window: the editor's ancestor just below the root (a window manager's frame
    // around the host's window, where there is one).
    xcb_window_t top = editor_;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        const xcb_window_t up = parentOf(top);
        if (up == XCB_WINDOW_NONE)
            break;
        top = up;
    }
    xcb_window_t at = window;
    for (int depth = 0; depth < kMaxDepth && at != XCB_WINDOW_NONE; ++depth, at = parentOf(at)) {
        if (isEditorWindow(at))
            return false;
        if (at == top)
            return true;
    }
    return isHostsClient(window);
}

bool KeyboardFocus::isHostsClient(xcb_window_t window) const
{
    // The ids one client makes share the bits outside the resource id mask; the window that holds the editor
    // is the host's. The root window is no one's.
    const xcb_setup_t* setup = xcb_get_setup(connection_.get()); // null once the connection broke
    return setup && host_ != connection_.screen()->root && ((window ^ host_) & ~setup->resource_id_mask) == 0;
}

bool KeyboardFocus::isEditorWindow(xcb_window_t window) const
{
    xcb_connection_t* c = connection_.get();
    Reply<xcb_get_property_reply_t> mark(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, mark_, XCB_ATOM_ANY, 0, 0), nullptr));
    return mark && mark->type != XCB_ATOM_NONE;
}

xcb_window_t KeyboardFocus::parentOf(xcb_window_t window) const
{
    xcb_connection_t* c = connection_.get();
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    return tree && tree->parent != tree->root ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_window_t KeyboardFocus::deliver(const xcb_key_press_event_t& event, xcb_window_t to, uint32_t mask)
{
    // The window the keyboard went back to may have gone since (the host closed it): the key is not lost.
    if (send(event, to, mask) || to == host_)
        return to;
    send(event, host_, mask);
    return host_;
}

bool KeyboardFocus::send(const xcb_key_press_event_t& event, xcb_window_t to, uint32_t mask)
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
    Reply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_send_event_checked(c, 1, to, mask, reinterpret_cast<const char*>(&copy))));
    return !error;
}

} // namespace X11
} // namespace Ambri
