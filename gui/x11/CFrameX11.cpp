/*
 * Implements the X11 platform frame over its own xcb connection. The constructor makes the child
 * window, the drop target and the keyboard-focus helper. pump() handles events deferred by modal
 * waits first, then drains the connection's queue through handleEvent. handleEvent offers each
 * event to an open text field, then turns pointer, key, selection and drop events into the frame's
 * deliver calls. paint() pumps, renders through IFrame::paint and puts the rendered rectangles on
 * screen with present(). Modal work (menus, message boxes, clipboard reads) polls the same
 * connection, defers events it does not want and calls the modal hook on each turn.
 */
#include "gui/x11/CFrameX11.h"

#include "gui/dialogs/DesktopFileDialog.h"
#include "gui/drawing/CMACBitmap.h"
#include "gui/views/CDirtyRectHelper.h"
#include "gui/views/CFrame.h"
#include "gui/views/ReferenceHold.h"
#include "gui/x11/Ambri_TextEditX11.h"
#include "gui/x11/X11AlertBox.h"
#include "gui/x11/X11AlertPresenter.h"
#include "gui/x11/X11KeyboardFocus.h"
#include "gui/x11/X11PopupMenu.h"
#include "gui/x11/X11Translate.h"
#include "gui/x11/XcbConnection.h"
#include "gui/x11/XcbWindow.h"
#include "gui/x11/XdndTarget.h"
#include "platform/alerts/AlertPresenter.h"

#include <xcb/xcb_cursor.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace Ambri {

using X11::Reply;

namespace {

// Besides drawing and pointer input, the mask asks for key and focus events, which the keyboard
// handover needs, and structure events, which bring the destroy notice handled below; enter is
// selected, though handleEvent acts only on leave.
constexpr uint32_t kEditorEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                   XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                   XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
                                   XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                   XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;

// Maps the toolkit's cursor kinds to names loaded from the X cursor theme; every other kind, the
// default arrow included, gets left_ptr.
const char* cursorName(CCursorType type)
{
    switch (type) {
    case kCursorResizeLeftRight: return "sb_h_double_arrow";
    case kCursorResizeUpDown: return "sb_v_double_arrow";
    case kCursorCrosshair: return "crosshair";
    case kCursorNotAllowed: return "circle";
    case kCursorOpenHand: return "hand1";
    default: return "left_ptr";
    }
}

// Holds the platform frame for the length of a call that may close the editor.

} // namespace

// When the connection fails the constructor stops before making any window, so window_, dnd_ and
// keyboard_ stay null and the alert presenter is not told of the frame; the methods below check
// isOpen() or window_ before using them.
CFrameX11::CFrameX11(CFrame* frame, const CRect& size, uint32_t parent, const char* display)
    : IFrame(frame), connection_(new X11::XcbConnection(display)), clicks_(new X11::ClickCounter()), size_(size)
{
    if (!connection_->ok())
        return;
    window_.reset(new X11::XcbWindow(*connection_, parent, int(size.left), int(size.top), int(size.width()),
                                     int(size.height()), kEditorEvents, false));
    dnd_.reset(new X11::XdndTarget(*this));
    keyboard_.reset(new X11::KeyboardFocus(*connection_, window_->id(), parent));
    window_->map();
    connection_->flush();
    X11AlertPresenter::shared().frameOpened(this);
}

// Tears down in order: the alert presenter forgets this frame, an open text field is detached,
// every deferred event (allocated by xcb or by deferCopy) is freed, the drop target goes before
// the window it serves, and the cursor is freed before its context.
CFrameX11::~CFrameX11()
{
    X11AlertPresenter::shared().frameClosed(this);
    // A text field still open is cut loose first: it never reaches this side or its view afterwards.
    if (textEdit_)
        textEdit_->detach();
    textEdit_ = nullptr;
    for (xcb_generic_event_t* event : deferred_)
        std::free(event);
    dnd_.reset();
    if (cursorContext_) {
        if (cursor_ && connection_->ok())
            xcb_free_cursor(connection_->get(), cursor_);
        xcb_cursor_context_free(static_cast<xcb_cursor_context_t*>(cursorContext_));
    }
    window_.reset();
}

bool CFrameX11::isOpen() const
{
    return connection_->ok() && window_ && window_->valid();
}

// True also when the frame has no views left, which is how a modal wait notices that the editor
// closed under it.
bool CFrameX11::editorGone() const
{
    return !isOpen() || !frame_ || frame_->getNbViews() == 0;
}

uint32_t CFrameX11::window() const
{
    return window_ ? window_->id() : 0;
}

void* CFrameX11::getSystemWindow()
{
    // The X window id travels as an integer inside the pointer, the same form createPlatformFrame
    // reads from the host.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window()));
}

int CFrameX11::getFileDescriptor() const
{
    return connection_->fd();
}

bool CFrameX11::getGlobalPosition(CPoint& position) const
{
    if (!isOpen())
        return false;
    xcb_connection_t* c = connection_->get();
    // Translates the window's origin (0, 0) into root coordinates, so dst_x and dst_y are the
    // window's top-left corner on screen.
    Reply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window_->id(), connection_->screen()->root, 0, 0), nullptr));
    if (!reply)
        return false;
    position = CPoint(reply->dst_x, reply->dst_y);
    return true;
}

bool CFrameX11::setSize(const CRect& size)
{
    if (!isOpen())
        return false;
    // X rejects a zero width or height, so each side is at least 1 pixel; a requested width of 0
    // configures 1 but still records 0 in size_, whose left and top stay as they were.
    const uint32_t values[] = {uint32_t(std::max(1.0, size.width())), uint32_t(std::max(1.0, size.height()))};
    xcb_configure_window(connection_->get(), window_->id(), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    connection_->flush();
    size_.right = size_.left + size.width();
    size_.bottom = size_.top + size.height();
    return true;
}

bool CFrameX11::getSize(CRect& size) const
{
    if (!isOpen())
        return false;
    xcb_connection_t* c = connection_->get();
    // Asks the server rather than size_, so the answer follows any resize the host made; x and y
    // are relative to the parent window.
    Reply<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window_->id()), nullptr));
    if (!reply)
        return false;
    size = CRect(reply->x, reply->y, reply->x + reply->width, reply->y + reply->height);
    return true;
}

bool CFrameX11::queryMouse(CPoint& world, long& buttons) const
{
    if (!isOpen())
        return false;
    xcb_connection_t* c = connection_->get();
    Reply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, window_->id()), nullptr));
    if (!reply)
        return false;
    world = worldPoint(reply->win_x, reply->win_y);
    // The core state mask does not carry buttons 8 and 9, so extraButtons_ supplies them from the
    // presses and releases seen in handleEvent.
    buttons = X11::heldButtonBits(reply->mask) | extraButtons_ | X11::modifierBits(reply->mask);
    return true;
}

bool CFrameX11::setMouseCursor(CCursorType type)
{
    if (!isOpen())
        return false;
    // The same kind as last time needs no load; cursorType_ starts at -1, so the first call always
    // loads.
    if (cursorType_ == int(type))
        return true;
    xcb_connection_t* c = connection_->get();
    // The cursor context is made on the first change and kept until the destructor frees it.
    if (!cursorContext_) {
        xcb_cursor_context_t* context = nullptr;
        if (xcb_cursor_context_new(c, connection_->screen(), &context) < 0)
            return false;
        cursorContext_ = context;
    }
    const xcb_cursor_t cursor = xcb_cursor_load_cursor(static_cast<xcb_cursor_context_t*>(cursorContext_), cursorName(type));
    const uint32_t value = cursor;
    xcb_change_window_attributes(c, window_->id(), XCB_CW_CURSOR, &value);
    // The old cursor is freed only after the window has the new one, so the window never refers to
    // a freed cursor.
    if (cursor_)
        xcb_free_cursor(c, cursor_);
    cursor_ = cursor;
    cursorType_ = int(type);
    connection_->flush();
    return true;
}

bool CFrameX11::invalidRect(const CRect&)
{
    // The frame asks for the whole view after rendering; paint() sends only what was rendered, and an
    // invalidation outside a paint sends everything at the next one.
    invalidWhole_ = true;
    return true;
}

void CFrameX11::present(const CRect& rect)
{
    CFrame* frame = frame_;
    if (!isOpen() || !frame)
        return;
    CMACBitmap* offscreen = frame->getOffscreenBitmap();
    if (!offscreen || !offscreen->getPixelPtr())
        return;
    // Rounds outward so that every pixel the rectangle touches is sent: left 10.5 and right 20.2
    // give x 10 and width 11.
    const int left = int(std::floor(rect.left));
    const int top = int(std::floor(rect.top));
    const int right = int(std::ceil(rect.right));
    const int bottom = int(std::ceil(rect.bottom));
    window_->putImage(static_cast<const uint8_t*>(offscreen->getPixelPtr()), offscreen->getWidth(),
                      offscreen->getHeight(), offscreen->getStride(), left, top, right - left, bottom - top);
}

void CFrameX11::paint()
{
    CFrame* frame = frame_;
    if (!frame)
        return;
    // Keeps this frame alive across pump(), whose handlers may close the editor; frame_ is checked
    // again afterwards for the same reason.
    ReferenceHold<CFrameX11> hold(this);
    pump();
    if (!frame_)
        return;
    // What this pass renders: the whole frame when it is dirty, else its dirty rectangles.
    std::vector<CRect> rendered;
    // The dirty rectangles are copied before IFrame::paint renders them, so the list matches what
    // this pass draws; a dirty frame, or an invalidation since the last paint, sends the whole
    // view instead.
    bool whole = frame->isDirty() || invalidWhole_;
    if (!whole) {
        const CDirtyRectHelper& dirty = frame->getDirtyRects();
        for (int32_t i = 0; i < dirty.size(); ++i)
            rendered.push_back(dirty[i]);
    }
    invalidWhole_ = false;
    IFrame::paint();
    if (!frame_ || !isOpen())
        return;
    if (whole) {
        present(frame->getViewSize());
    } else {
        for (CRect rect : rendered) {
            // Dirty rectangles are in the frame's plugin coordinates while present() takes window
            // pixels, so each one is converted first.
            frame->convertPluginToWorld(rect);
            present(rect);
        }
    }
    invalidWhole_ = false;
    connection_->flush();
}

void CFrameX11::pump()
{
    // pumping_ stops re-entry: a handler that reaches paint() would otherwise pump again from
    // inside this loop.
    if (pumping_ || !connection_->ok())
        return;
    ReferenceHold<CFrameX11> hold(this);
    pumping_ = true;
    // A field that outlives its frame is cut loose before any event can reach it.
    if (!frame_ && textEdit_) {
        textEdit_->detach();
        textEdit_ = nullptr;
    }
    // Events deferred by a modal wait arrived before anything still queued, so they are handled
    // first to keep their order.
    while (!deferred_.empty()) {
        xcb_generic_event_t* event = deferred_.front();
        deferred_.pop_front();
        handleEvent(event);
        std::free(event);
    }
    // Drains without blocking; the loop also ends if the connection fails partway through.
    while (connection_->ok()) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection_->get());
        if (!event)
            break;
        handleEvent(event);
        std::free(event);
    }
    connection_->flush();
    pumping_ = false;
}

void CFrameX11::runModalHook()
{
    if (modalHook_)
        modalHook_();
}

void CFrameX11::deferCopy(const xcb_generic_event_t* event)
{
    // The high bit of response_type marks an event sent by another client, so it is masked off to
    // get the kind.
    const uint8_t type = event->response_type & 0x7f;
    // A core event is 32 bytes on the wire, and a generic event adds length 4-byte words, so
    // length 3 copies 44 bytes; the struct size is the floor, so every field of
    // xcb_generic_event_t can be read from the copy.
    const size_t size = std::max(sizeof(xcb_generic_event_t),
                                 type == XCB_GE_GENERIC
                                     ? 32 + 4 * size_t(reinterpret_cast<const xcb_ge_generic_event_t*>(event)->length)
                                     : size_t(32));
    // If the allocation fails, the event is dropped rather than deferred.
    if (auto* copy = static_cast<xcb_generic_event_t*>(std::malloc(size))) {
        std::memcpy(copy, event, size);
        defer(copy);
    }
}

void CFrameX11::handleEvent(xcb_generic_event_t* event)
{
    const uint8_t type = event->response_type & 0x7f;
    if (type == 0)
        return; // a request failed; nothing here depends on one succeeding
    // An open text field sees every event first, and the editor never sees the ones it claims,
    // keys included.
    if (textEdit_ && textEdit_->handleEvent(event))
        return;
    switch (type) {
    case XCB_EXPOSE: {
        auto* e = reinterpret_cast<xcb_expose_event_t*>(event);
        if (window_ && e->window == window_->id())
            present(CRect(e->x, e->y, e->x + e->width, e->y + e->height));
        break;
    }
    case XCB_BUTTON_PRESS: {
        auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
        if (!window_ || e->event != window_->id())
            break;
        int axis = 0;
        float distance = 0;
        // Buttons 4 to 7 are wheel turns: axis 0 fills the first distance argument and axis 1 the
        // second, and no mouse-down is delivered.
        if (X11::wheelTurn(e->detail, axis, distance)) {
            deliverWheel(worldPoint(e->event_x, e->event_y), axis == 0 ? distance : 0.f, axis == 1 ? distance : 0.f,
                         X11::modifierBits(e->state));
            break;
        }
        X11AlertPresenter::shared().frameUsed(this);
        // The editor takes the keyboard on a press, as a native view becomes first responder.
        takeKeyboard(e->time);
        // Buttons 8 and 9 are remembered in extraButtons_ until their release, since the state
        // masks of later events do not carry them.
        const long bit = X11::buttonBit(e->detail);
        if (bit == kButton4 || bit == kButton5)
            extraButtons_ |= bit;
        long word = bit | X11::modifierBits(e->state);
        // The click counter judges from button, time and position; a count of 2 or more adds
        // kDoubleClick to the word.
        if (clicks_->press(e->detail, e->time, e->event_x, e->event_y) >= 2)
            word |= kDoubleClick;
        deliverMouseDown(worldPoint(e->event_x, e->event_y), word);
        break;
    }
    case XCB_BUTTON_RELEASE: {
        auto* e = reinterpret_cast<xcb_button_release_event_t*>(event);
        // Releases of buttons 4 to 7 are dropped, because their presses were delivered as wheel
        // turns.
        if (!window_ || e->event != window_->id() || (e->detail >= 4 && e->detail <= 7))
            break;
        const long bit = X11::buttonBit(e->detail);
        extraButtons_ &= ~bit;
        deliverMouseUp(worldPoint(e->event_x, e->event_y), bit | X11::modifierBits(e->state));
        break;
    }
    case XCB_MOTION_NOTIFY: {
        auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
        if (!window_ || e->event != window_->id())
            break;
        deliverMouseMoved(worldPoint(e->event_x, e->event_y),
                          X11::heldButtonBits(e->state) | extraButtons_ | X11::modifierBits(e->state));
        break;
    }
    case XCB_LEAVE_NOTIFY: {
        auto* e = reinterpret_cast<xcb_leave_notify_event_t*>(event);
        // Moving into a child window (the text field) is not leaving the editor.
        if (!window_ || e->event != window_->id() || e->detail == XCB_NOTIFY_DETAIL_INFERIOR)
            break;
        deliverMouseExited(worldPoint(e->event_x, e->event_y),
                           X11::heldButtonBits(e->state) | extraButtons_ | X11::modifierBits(e->state));
        break;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        handleKey(reinterpret_cast<xcb_key_press_event_t*>(event), type == XCB_KEY_PRESS);
        break;
    case XCB_FOCUS_OUT: {
        // Only a focus loss of the editor window itself goes to the keyboard helper.
        auto* e = reinterpret_cast<xcb_focus_out_event_t*>(event);
        if (window_ && e->event == window_->id())
            keyboard_->lost(*e);
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
        // The window can be destroyed from outside, with the host's window; the wrapper is told
        // instead of being reset.
        if (window_ && e->window == window_->id())
            window_->markGone();
        break;
    }
    case XCB_MAPPING_NOTIFY:
        connection_->keyboardChanged();
        break;
    case XCB_SELECTION_REQUEST:
        handleSelectionRequest(reinterpret_cast<xcb_selection_request_event_t*>(event));
        break;
    case XCB_SELECTION_CLEAR: {
        auto* e = reinterpret_cast<xcb_selection_clear_event_t*>(event);
        // Another client took the clipboard, so the text kept for answering requests is dropped.
        if (e->selection == connection_->atom("CLIPBOARD"))
            clipboard_.clear();
        break;
    }
    case XCB_CLIENT_MESSAGE:
    case XCB_SELECTION_NOTIFY:
        // Client messages and selection notices go to the drop target, which carries the XDND
        // exchange.
        if (dnd_)
            dnd_->handleEvent(event);
        break;
    default:
        break;
    }
}

void CFrameX11::handleKey(xcb_key_press_event_t* event, bool press)
{
    // The keysym is looked up with the event's modifier state, so shifted keys give their shifted
    // symbol.
    const uint32_t keysym = connection_->keysym(event->detail, event->state);
    // A modifier only changes the keys after it: it neither reaches the views nor gives the keyboard back.
    if (X11::isModifierKeysym(keysym))
        return;
    // A sent key is a host handing over a key it does not bind (or another client's doing): the views may
    // use it, but it never goes on, or it would circle between the host and the editor.
    const bool sent = (event->response_type & 0x80) != 0;
    // A release reaches the views when it was sent, or when the keyboard helper does not pass it
    // on to the host; a key with no keysym (0) is never delivered.
    if (!press) {
        if ((sent || !keyboard_->handOnRelease(*event)) && keysym != 0)
            deliverKeyUp(X11::createVstKeyCode(keysym, event->state));
        return;
    }
    X11AlertPresenter::shared().frameUsed(this);
    // A typed key reaches the views only while the editor holds the keyboard; after that, X brings keys here
    // only because the pointer is over the editor, and they are the host's.
    const bool offered = sent || keyboard_->holds();
    // A key the views take is recorded as used; otherwise a real key, offered or not, is handed on
    // to the host, so the host gets whatever the editor leaves.
    if (offered && keysym != 0 && deliverKeyDown(X11::createVstKeyCode(keysym, event->state)))
        keyboard_->used(*event);
    else if (!sent && connection_->ok())
        keyboard_->handOn(*event);
}

void CFrameX11::takeKeyboard(uint32_t time)
{
    if (isOpen())
        keyboard_->take(time);
}

void CFrameX11::setClipboardText(const std::string& text)
{
    if (!isOpen())
        return;
    clipboard_ = text;
    // Claims ownership of CLIPBOARD; the text stays in clipboard_ and handleSelectionRequest
    // serves it until another client takes ownership.
    xcb_set_selection_owner(connection_->get(), window_->id(), connection_->atom("CLIPBOARD"), XCB_CURRENT_TIME);
    connection_->flush();
}

void CFrameX11::handleSelectionRequest(xcb_selection_request_event_t* e)
{
    xcb_connection_t* c = connection_->get();
    const xcb_atom_t utf8 = connection_->atom("UTF8_STRING");
    const xcb_atom_t plainUtf8 = connection_->atom("text/plain;charset=utf-8");
    const xcb_atom_t targets = connection_->atom("TARGETS");
    // A requestor that names no property gets the answer stored under the target's atom.
    xcb_atom_t property = e->property == XCB_ATOM_NONE ? e->target : e->property;
    // Only CLIPBOARD is served; another selection or an unknown target is refused by a notify
    // whose property is None.
    if (e->selection != connection_->atom("CLIPBOARD")) {
        property = XCB_ATOM_NONE;
    } else if (e->target == targets) {
        // TARGETS is answered with four atoms in 32-bit format: this list itself and the three
        // text forms.
        const xcb_atom_t offered[] = {targets, utf8, plainUtf8, XCB_ATOM_STRING};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, e->requestor, property, XCB_ATOM_ATOM, 32, 4, offered);
    } else if (e->target == utf8 || e->target == plainUtf8 || e->target == XCB_ATOM_STRING) {
        // All three text targets get the same UTF-8 bytes in 8-bit format, typed as the target
        // that was asked for.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, e->requestor, property, e->target, 8,
                            uint32_t(clipboard_.size()), clipboard_.data());
    } else {
        property = XCB_ATOM_NONE;
    }
    xcb_selection_notify_event_t notify = {};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = e->time;
    notify.requestor = e->requestor;
    notify.selection = e->selection;
    notify.target = e->target;
    notify.property = property;
    // The notify goes out in every case, refusal included, so the requestor always gets an answer.
    xcb_send_event(c, 0, e->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(c);
}

bool CFrameX11::readClipboardText(std::string& text)
{
    if (!isOpen())
        return false;
    xcb_connection_t* c = connection_->get();
    const xcb_atom_t clipboard = connection_->atom("CLIPBOARD");
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return false;
    // When this window owns the clipboard, the text comes from clipboard_: a conversion would wait
    // for a request that only a pump could serve, and the loop below defers it.
    if (owner->owner == window_->id()) {
        text = clipboard_;
        return true;
    }
    // The owner writes the converted text into this property on the editor window.
    const xcb_atom_t property = connection_->atom("ORL_CLIPBOARD");
    xcb_convert_selection(c, window_->id(), clipboard, connection_->atom("UTF8_STRING"), property, XCB_CURRENT_TIME);
    xcb_flush(c);
    // Wait for the owner's answer; everything else waits for the next pump.
    for (int turn = 0; turn < 20 && connection_->ok(); ++turn) {
        runModalHook();
        pollfd watch = {connection_->fd(), POLLIN, 0};
        ::poll(&watch, 1, 50);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY ||
                reinterpret_cast<xcb_selection_notify_event_t*>(event)->requestor != window_->id() ||
                reinterpret_cast<xcb_selection_notify_event_t*>(event)->selection != clipboard) {
                // Every other event is kept unfreed for the next pump.
                defer(event);
                continue;
            }
            // A property of None is the owner's refusal.
            const bool answered = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property != XCB_ATOM_NONE;
            std::free(event);
            if (!answered)
                return false;
            // Reads up to 1<<16 four-byte units (256 KiB) and deletes the property, since the
            // second argument is 1; only 8-bit data is taken as text.
            Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
                c, xcb_get_property(c, 1, window_->id(), property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16), nullptr));
            if (!reply || reply->format != 8)
                return false;
            text.assign(static_cast<const char*>(xcb_get_property_value(reply.get())),
                        size_t(xcb_get_property_value_length(reply.get())));
            return true;
        }
    }
    return false;
}

IOSTextEdit* CFrameX11::createPlatformTextEdit(CFrame*, ITextEditCallback* callback, CView* view)
{
    if (!isOpen() || !callback)
        return nullptr;
    // One field at a time, as a native view has one first responder.
    if (textEdit_)
        textEdit_->detach();
    textEdit_ = new Ambri_TextEditX11(this, callback, view);
    return textEdit_;
}

void CFrameX11::textEditGone(Ambri_TextEditX11* edit)
{
    // Cleared only when the call names the current field, so a call from a replaced field leaves
    // the newer one in place.
    if (textEdit_ == edit)
        textEdit_ = nullptr;
}

PlatformMenuChoice CFrameX11::popUpMenu(const PlatformMenuRequest& request)
{
    if (!isOpen() || !frame_)
        return PlatformMenuChoice();
    // The menu runs its own modal wait on this connection, and the hold keeps the frame alive
    // until it returns.
    ReferenceHold<CFrameX11> hold(this);
    X11PopupMenu menu(*this, request);
    return menu.run();
}

int CFrameX11::runAlert(const Platform::Alert& alert)
{
    if (!isOpen() || !frame_)
        return Platform::answerDefault(alert, "the editor window is gone, answered the default");
    // One box at a time: a second request, from the modal hook or from a handler during the wait,
    // gets the default answer at once.
    if (alert_)
        return Platform::answerDefault(alert, "another message box is open, answered the default");
    ReferenceHold<CFrameX11> hold(this);
    X11AlertBox box(*this, alert);
    // alert_ points at the stack object only while run() is inside this call.
    alert_ = &box;
    const int answer = box.run();
    alert_ = nullptr;
    return answer;
}

PlatformFileDialogResult CFrameX11::runFileDialog(const PlatformFileDialogRequest& request)
{
    return runDesktopFileDialog(request, window());
}

IFrame* IFrame::createPlatformFrame(CFrame* frame, const CRect& size, void* hostWindow)
{
    // The host window pointer carries the X window id; no display is given, so the connection uses
    // $DISPLAY.
    return new CFrameX11(frame, size, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hostWindow)));
}

} // namespace Ambri
