/*
 * Runs a cascading popup menu as a modal loop on the editor's X connection. The constructor turns
 * the request's anchor into screen coordinates. run then grabs pointer and keyboard on the first
 * level's window and loops until the navigator is no longer open: it syncs windows, waits on the
 * connection and feeds each event to handle. sync keeps one window per open navigator level, made,
 * placed and repainted from the navigator's state. handle passes pointer and key input to the
 * navigator and exposes of other windows to the editor, and defers the editor's other events until
 * after the menu.
 */
#include "gui/x11/X11PopupMenu.h"

#include "gui/views/CFrame.h"
#include "gui/x11/CFrameX11.h"
#include "gui/x11/X11Translate.h"
#include "gui/x11/XcbConnection.h"
#include "gui/x11/XcbWindow.h"

#include <algorithm>
#include <cstdlib>
#include <poll.h>

namespace Ambri {

namespace {

constexpr uint32_t kMenuEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                 XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                 XCB_EVENT_MASK_KEY_PRESS;
// The wait is bounded so the loop still checks for a gone editor and runs the modal hook while no
// events arrive.
constexpr int kWaitMs = 50;

} // namespace

X11PopupMenu::X11PopupMenu(CFrameX11& owner, const PlatformMenuRequest& request)
    : owner_(owner), navigator_(request)
{
    // The anchor is converted from plugin coordinates to the frame's world and then offset by the
    // window's global position; place and levelAt work in these screen coordinates.
    CRect world = request.anchor;
    if (CFrame* frame = owner_.getFrame())
        frame->convertPluginToWorld(world);
    CPoint origin;
    owner_.getGlobalPosition(origin);
    anchor_ = world;
    anchor_.offset(origin);
}

X11PopupMenu::~X11PopupMenu()
{
    xcb_connection_t* c = owner_.connection().get();
    // Ungrabs only if run grabbed and the connection still works.
    if (grabbed_ && owner_.connection().ok()) {
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    }
    levels_.clear();
    owner_.connection().flush();
}

void X11PopupMenu::place(Level& level, size_t index)
{
    const xcb_screen_t* screen = owner_.connection().screen();
    const double w = level.painter->size().width();
    const double h = level.painter->size().height();
    double x;
    double y;
    // The top level opens below the anchor, or above it when it would pass the bottom and fits
    // there: with anchor 700..720, a 100-high menu and a 768 screen, it opens at 600.
    if (index == 0) {
        x = anchor_.left;
        y = anchor_.bottom;
        if (y + h > screen->height_in_pixels && anchor_.top - h >= 0)
            y = anchor_.top - h;
    } else {
        const Level& parent = *levels_[index - 1];
        const long item = navigator_.levels()[index - 1].highlighted;
        // A submenu opens at its parent's highlighted row, overlapping it by 2 pixels and 1
        // higher. With no valid highlighted row, an empty rect puts it at the parent's origin with
        // the same offsets.
        const CRect row = item >= 0 && size_t(item) < parent.painter->rows().size() ? parent.painter->rows()[size_t(item)]
                                                                                     : CRect();
        x = parent.origin.x + row.right - 2;
        y = parent.origin.y + row.top - 1;
        // It flips to the parent's left side past the right edge, and it is lifted to end at the
        // bottom edge.
        if (x + w > screen->width_in_pixels)
            x = parent.origin.x - w + 2;
        if (y + h > screen->height_in_pixels)
            y = screen->height_in_pixels - h;
    }
    // Keeps the menu within the screen's width and below its top edge; a top level that fits
    // neither below nor above may still pass the bottom.
    x = std::max(0.0, std::min(x, double(screen->width_in_pixels) - w));
    y = std::max(0.0, y);
    level.origin = CPoint(x, y);
}

void X11PopupMenu::sync()
{
    const auto& open = navigator_.levels();
    // Close levels that are no longer open or show another menu.
    size_t keep = 0;
    // Levels are matched by position, so the first level whose menu differs is dropped along with
    // every level after it; the navigator's remaining levels are then made anew.
    while (keep < levels_.size() && keep < open.size() && levels_[keep]->menu == open[keep].menu)
        ++keep;
    levels_.resize(keep);
    CFrame* frame = owner_.getFrame();
    for (size_t i = keep; i < open.size() && frame; ++i) {
        std::unique_ptr<Level> level(new Level());
        level->menu = open[i].menu;
        const PlatformMenu& menu = navigator_.request().menus[size_t(level->menu)];
        level->painter.reset(new PopupMenuPainter(frame, menu));
        levels_.push_back(std::move(level));
        Level& made = *levels_.back();
        // place reads the parent from levels_[i - 1], which was kept or made earlier in this loop.
        place(made, i);
        made.window.reset(new X11::XcbWindow(owner_.connection(), 0, int(made.origin.x), int(made.origin.y),
                                             int(made.painter->size().width()), int(made.painter->size().height()),
                                             kMenuEvents, true));
        made.window->map();
    }
    for (size_t i = 0; i < levels_.size() && frame; ++i) {
        Level& level = *levels_[i];
        const long lit = open[i].highlighted;
        // Repaints only when the highlight differs from the last painted one; an expose sets -2 so
        // that level is painted again.
        if (level.painted == lit)
            continue;
        level.painter->paint(frame, navigator_.request().menus[size_t(level.menu)], lit, level.surface);
        level.window->putImage(level.surface.pixels(), level.surface.width(), level.surface.height(),
                               level.surface.stride(), 0, 0, int(level.surface.width()), int(level.surface.height()));
        level.painted = lit;
    }
}

int X11PopupMenu::levelAt(int rootX, int rootY) const
{
    // Searched from the deepest level down, since submenus lie on top of their parents.
    for (int i = int(levels_.size()) - 1; i >= 0; --i) {
        const Level& level = *levels_[size_t(i)];
        CRect area = level.painter->size();
        area.offset(level.origin);
        if (area.pointInside(CPoint(rootX, rootY)))
            return i;
    }
    return -1;
}

void X11PopupMenu::handle(xcb_generic_event_t* event)
{
    const uint8_t type = event->response_type & 0x7f;
    switch (type) {
    case XCB_EXPOSE: {
        auto* e = reinterpret_cast<xcb_expose_event_t*>(event);
        for (auto& level : levels_) {
            if (level->window->id() == e->window) {
                // Only marks the level, so the next sync repaints it.
                level->painted = -2;
                return;
            }
        }
        owner_.handleEvent(event); // the editor window keeps showing itself
        return;
    }
    case XCB_MOTION_NOTIFY: {
        auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
        const int at = levelAt(e->root_x, e->root_y);
        // Motion outside every level leaves the highlight as it was.
        if (at < 0)
            return;
        const Level& level = *levels_[size_t(at)];
        const long item = level.painter->itemAt(CPoint(e->root_x - level.origin.x, e->root_y - level.origin.y));
        // A release chooses only once armed, by a press inside a level or by passing over a
        // selectable item.
        if (item >= 0 && navigator_.isSelectable(level.menu, item))
            armed_ = true;
        navigator_.hover(size_t(at), item);
        return;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
        // Buttons 4 to 7 are X's wheel steps, so they are ignored on press and release alike.
        if (e->detail >= 4 && e->detail <= 7)
            return;
        const int at = levelAt(e->root_x, e->root_y);
        if (type == XCB_BUTTON_PRESS) {
            // A press outside every level dismisses the menu.
            if (at < 0)
                navigator_.dismiss();
            else
                armed_ = true;
            return;
        }
        if (at < 0 || !armed_)
            return;
        const Level& level = *levels_[size_t(at)];
        navigator_.click(size_t(at), level.painter->itemAt(CPoint(e->root_x - level.origin.x, e->root_y - level.origin.y)));
        return;
    }
    case XCB_KEY_PRESS: {
        auto* e = reinterpret_cast<xcb_key_press_event_t*>(event);
        const uint32_t keysym = owner_.connection().keysym(e->detail, e->state);
        // Keys without a keysym and lone modifier keys do not reach the navigator.
        if (keysym != 0 && !X11::isModifierKeysym(keysym))
            navigator_.onKey(X11::createVstKeyCode(keysym, e->state), e->time);
        return;
    }
    case XCB_KEY_RELEASE:
        return;
    case XCB_DESTROY_NOTIFY:
        owner_.handleEvent(event);
        return;
    default:
        owner_.deferCopy(event); // everything else is the editor's, after the menu
        return;
    }
}

PlatformMenuChoice X11PopupMenu::run()
{
    X11::XcbConnection& connection = owner_.connection();
    // A broken connection or a navigator that is not open returns an empty choice without showing
    // anything.
    if (!connection.ok() || navigator_.state() != PopupMenuNavigator::kOpen)
        return PlatformMenuChoice();
    xcb_connection_t* c = connection.get();
    sync();
    if (levels_.empty())
        return PlatformMenuChoice();
    const xcb_window_t grabWindow = levels_.front()->window->id();
    xcb_flush(c);
    free(xcb_grab_pointer_reply(c,
                                xcb_grab_pointer(c, 1, grabWindow,
                                                 XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                                     XCB_EVENT_MASK_POINTER_MOTION,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, XCB_CURSOR_NONE,
                                                 XCB_CURRENT_TIME),
                                nullptr));
    free(xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 1, grabWindow, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
    grabbed_ = true;

    while (navigator_.state() == PopupMenuNavigator::kOpen) {
        // The editor closing under the menu ends it without a choice.
        if (owner_.editorGone()) {
            navigator_.dismiss();
            break;
        }
        sync();
        xcb_flush(c);
        owner_.runModalHook();
        pollfd watch = {connection.fd(), POLLIN, 0};
        // poll would ignore a negative descriptor and just sleep, so an unusable connection
        // dismisses the menu instead.
        if (watch.fd < 0) {
            navigator_.dismiss();
            break;
        }
        ::poll(&watch, 1, kWaitMs);
        // Drains every queued event after each wait; each one is freed right after handle, so
        // handle must not keep the pointer.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            handle(event);
            std::free(event);
        }
    }
    // A dismissal, including one from a gone editor or a broken connection, returns an empty
    // choice.
    return navigator_.state() == PopupMenuNavigator::kChosen ? navigator_.choice() : PlatformMenuChoice();
}

} // namespace Ambri
