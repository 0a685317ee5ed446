/*
 * Runs a modal message box for CFrameX11 in its own window on the root, placed over the editor
 * window. run() makes and maps the window and grabs the pointer and keyboard. It then loops: paint
 * when the shown state changed, call the owner's modal hook, poll the shared connection for up to
 * 50 ms and pass each event to handle(). handle() feeds button-1 presses and releases, pointer
 * motion and keys to the button navigator, passes a few kinds (and exposes of other windows) to
 * the owner, and defers the rest for the next pump. The loop ends when the navigator has an answer
 * or the editor is gone.
 */
#include "gui/x11/X11AlertBox.h"

#include "gui/views/CFrame.h"
#include "gui/x11/CFrameX11.h"
#include "gui/x11/X11Translate.h"
#include "gui/x11/XcbConnection.h"
#include "gui/x11/XcbWindow.h"
#include "platform/alerts/AlertPresenter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <poll.h>

namespace Ambri {

namespace {

constexpr uint32_t kBoxEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS;
constexpr int kWaitMs = 50;
constexpr double kMaxHeight = 560;
constexpr double kScreenMargin = 20;

double boxHeightLimit(const xcb_screen_t* screen)
{
    // The box is at most 560 pixels high, and less on a short screen: a 480-pixel screen gives 480
    // - 40 = 440; without a screen the limit is 560.
    return screen ? std::min(kMaxHeight, double(screen->height_in_pixels) - 2 * kScreenMargin) : kMaxHeight;
}

} // namespace

X11AlertBox::X11AlertBox(CFrameX11& owner, const Platform::Alert& alert)
    : owner_(owner),
      painter_(owner.getFrame(), alert, boxHeightLimit(owner.connection().screen())),
      navigator_(alert.buttons)
{
}

// The grabs are released only if run() took them; the window is destroyed before the flush, so the
// request is sent.
X11AlertBox::~X11AlertBox()
{
    X11::XcbConnection& connection = owner_.connection();
    if (grabbed_ && connection.ok()) {
        xcb_ungrab_keyboard(connection.get(), XCB_CURRENT_TIME);
        xcb_ungrab_pointer(connection.get(), XCB_CURRENT_TIME);
    }
    window_.reset();
    connection.flush();
}

uint32_t X11AlertBox::window() const
{
    return window_ ? window_->id() : 0;
}

// A button's rectangle in root coordinates; an index past the last button gives an empty
// rectangle.
CRect X11AlertBox::buttonOnScreen(size_t index) const
{
    if (index >= painter_.buttons().size())
        return CRect();
    CRect r = painter_.buttons()[index];
    r.offset(origin_);
    return r;
}

long X11AlertBox::buttonAtRoot(int rootX, int rootY) const
{
    // Pointer positions are read in root coordinates, so the box origin is taken off before the
    // hit test.
    return painter_.buttonAt(CPoint(rootX - origin_.x, rootY - origin_.y));
}

void X11AlertBox::paint()
{
    // A button shows as pressed only while the pointer is still over it; otherwise the value is
    // -1.
    const long pressed = navigator_.pressed() >= 0 && navigator_.pressed() == hovered_ ? navigator_.pressed() : -1;
    // Nothing is drawn when neither the pressed nor the focused button changed since the last
    // paint.
    if (!window_ || (pressed == paintedPressed_ && navigator_.focused() == paintedFocus_))
        return;
    CFrame* frame = owner_.getFrame();
    if (!frame)
        return;
    painter_.paint(frame, pressed, navigator_.focused(), surface_);
    window_->putImage(surface_.pixels(), surface_.width(), surface_.height(), surface_.stride(), 0, 0,
                      int(surface_.width()), int(surface_.height()));
    paintedPressed_ = pressed;
    paintedFocus_ = navigator_.focused();
}

void X11AlertBox::handle(xcb_generic_event_t* event)
{
    const uint8_t type = event->response_type & 0x7f;
    switch (type) {
    case XCB_EXPOSE:
        if (window_ && reinterpret_cast<xcb_expose_event_t*>(event)->window == window_->id())
            paintedPressed_ = paintedFocus_ = -2;
        else
            owner_.handleEvent(event); // the editor window keeps showing itself
        return;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
        // Only the first button acts; all other buttons are ignored.
        if (e->detail != 1)
            return;
        hovered_ = buttonAtRoot(e->root_x, e->root_y);
        if (type == XCB_BUTTON_PRESS)
            navigator_.press(hovered_);
        else
            navigator_.release(hovered_);
        return;
    }
    case XCB_MOTION_NOTIFY: {
        auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
        hovered_ = buttonAtRoot(e->root_x, e->root_y);
        return;
    }
    case XCB_KEY_PRESS: {
        auto* e = reinterpret_cast<xcb_key_press_event_t*>(event);
        const uint32_t keysym = owner_.connection().keysym(e->detail, e->state);
        if (keysym != 0 && !X11::isModifierKeysym(keysym))
            navigator_.onKey(X11::createVstKeyCode(keysym, e->state));
        return;
    }
    case XCB_KEY_RELEASE:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
        return; // the editor takes no input while the box is open
    case XCB_DESTROY_NOTIFY:
    case XCB_MAPPING_NOTIFY:
    case XCB_SELECTION_REQUEST:
    case XCB_SELECTION_CLEAR:
        owner_.handleEvent(event);
        return;
    default:
        // Anything else is copied for the owner's next pump, because run() frees the event once
        // this returns.
        owner_.deferCopy(event);
        return;
    }
}

int X11AlertBox::run()
{
    X11::XcbConnection& connection = owner_.connection();
    CFrame* frame = owner_.getFrame();
    if (!connection.ok() || !owner_.isOpen() || !frame)
        return 0;
    xcb_connection_t* c = connection.get();
    const xcb_screen_t* screen = connection.screen();

    // Centred over the editor window, a third of the way down, and on screen.
    CPoint at;
    owner_.getGlobalPosition(at);
    CRect editor = frame->getViewSize();
    frame->convertPluginToWorld(editor);
    const double w = painter_.size().width();
    const double h = painter_.size().height();
    // Centred across, and a third of the spare height down: a 600 by 400 editor and a 300 by 100
    // box give offsets of 150 and 100.
    double x = at.x + std::floor((editor.width() - w) / 2);
    double y = at.y + std::floor(std::max(0.0, editor.height() - h) / 3);
    // Then clamped so that the whole box stays on the screen.
    x = std::max(0.0, std::min(x, double(screen->width_in_pixels) - w));
    y = std::max(0.0, std::min(y, double(screen->height_in_pixels) - h));
    origin_ = CPoint(x, y);
    window_.reset(new X11::XcbWindow(connection, 0, int(x), int(y), int(w), int(h), kBoxEvents, true));
    window_->map();
    paint();
    xcb_flush(c);
    // The pointer and keyboard are grabbed to the box, so input elsewhere comes to it instead of
    // the host; the replies are freed unread.
    std::free(xcb_grab_pointer_reply(c,
                                     xcb_grab_pointer(c, 1, window_->id(),
                                                      XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                                          XCB_EVENT_MASK_POINTER_MOTION,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE,
                                                      XCB_CURSOR_NONE, XCB_CURRENT_TIME),
                                     nullptr));
    std::free(xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 1, window_->id(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
    grabbed_ = true;

    while (!navigator_.answered()) {
        // The editor closing under the box answers the default.
        if (owner_.editorGone())
            break;
        paint();
        xcb_flush(c);
        owner_.runModalHook();
        pollfd watch = {connection.fd(), POLLIN, 0};
        // A failed connection has no descriptor to wait on, so the loop ends and the default is
        // answered.
        if (watch.fd < 0)
            break;
        ::poll(&watch, 1, kWaitMs);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            handle(event);
            std::free(event);
        }
    }
    // Without an answer (the editor gone or the connection lost), the result is 0.
    return navigator_.answered() ? int(navigator_.answer()) : 0;
}

} // namespace Ambri
