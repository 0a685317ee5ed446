/*
 * Places a native X11 text field over a value field and edits it until the user commits or
 * cancels. The constructor reads the text and look from the callback, creates a child window of
 * the owner's window at the field's grown rectangle, maps it and takes the keyboard. handleEvent
 * then feeds key presses into a TextFieldEditor, whose answer onKey turns into commit, cancel,
 * clipboard work, a redraw or a hand-off to the callback. Mouse presses and drags move the caret
 * or select text. redraw paints into surface_ and copies it to the window. After detach, every
 * method that needs the owner or window does nothing.
 */
#include "gui/x11/Ambri_TextEditX11.h"

#include "gui/views/ITextEditCallback.h"
#include "gui/x11/CFrameX11.h"
#include "gui/x11/X11Translate.h"
#include "gui/x11/XcbConnection.h"
#include "gui/x11/XcbWindow.h"

#include <cmath>

namespace Ambri {

namespace {

// Exposures, button presses and releases, motion only while a button is held, and keys; no other
// events are asked for.
constexpr uint32_t kFieldEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                  XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_BUTTON_MOTION |
                                  XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
// The field shows the value field's rectangle grown by this much on every side.
constexpr double kGrow = 3;
// Two left presses at most this many milliseconds apart, by server time, select all the text.
constexpr uint32_t kDoubleClickMs = 400;

} // namespace

Ambri_TextEditX11::Ambri_TextEditX11(CFrameX11* owner, ITextEditCallback* callback, CView* view)
    : owner_(owner), callback_(callback), view_(view)
{
    // A null text from the callback starts the field empty.
    const char* text = callback_->textEditGetText();
    editor_.setText(text ? text : "");
    look_.back = callback_->textEditGetBackColor();
    look_.font = callback_->textEditGetFontColor();
    look_.fontSize = callback_->textEditGetEditFontSize();
    look_.align = callback_->textEditGetHoriTxtAlign();
    place();
    // window_ stays null when place returned early because owner or callback was missing; the
    // field is then never shown and never takes the keyboard.
    if (window_) {
        window_->map();
        // Keys go to the editor window (or this child of it); the field takes them there.
        owner_->takeKeyboard(XCB_CURRENT_TIME);
    }
    redraw();
}

Ambri_TextEditX11::~Ambri_TextEditX11()
{
    // The owner is told before detach clears owner_, so it can drop its pointer to this field.
    if (owner_)
        owner_->textEditGone(this);
    detach();
}

// After this, window() answers 0 and place, redraw and handleEvent all return early.
void Ambri_TextEditX11::detach()
{
    window_.reset();
    owner_ = nullptr;
    callback_ = nullptr;
}

uint32_t Ambri_TextEditX11::window() const
{
    return window_ ? window_->id() : 0;
}

const char* Ambri_TextEditX11::getText()
{
    // The text is kept in text_, so the returned pointer stays valid until the next call replaces
    // it.
    text_ = editor_.text();
    return text_.c_str();
}

void Ambri_TextEditX11::place()
{
    if (!owner_ || !callback_)
        return;
    CRect r = callback_->textEditGetSize();
    callback_->convertPluginToWorld(r);
    // For example, a world rectangle of 10.4, 20, 60.2, 35 grows to 7, 17, 64, 38, giving a 57 by
    // 21 window.
    rect_ = CRect(std::floor(r.left - kGrow), std::floor(r.top - kGrow), std::ceil(r.right + kGrow),
                  std::ceil(r.bottom + kGrow));
    // At least one pixel each way, even for an empty rectangle.
    const int w = int(std::max(1.0, rect_.width()));
    const int h = int(std::max(1.0, rect_.height()));
    if (!window_)
        window_.reset(new X11::XcbWindow(owner_->connection(), owner_->window(), int(rect_.left), int(rect_.top), w, h,
                                         kFieldEvents, false));
    else
        window_->moveResize(int(rect_.left), int(rect_.top), w, h);
    // The surface matches the window size, so redraw copies it in one image starting at 0, 0.
    surface_.resize(unsigned(w), unsigned(h));
}

long Ambri_TextEditX11::updateSize()
{
    place();
    redraw();
    return 0;
}

void Ambri_TextEditX11::redraw()
{
    if (!owner_ || !window_ || !owner_->getFrame())
        return;
    painter_.paint(owner_->getFrame(), editor_, look_, true, surface_);
    window_->putImage(surface_.pixels(), surface_.width(), surface_.height(), surface_.stride(), 0, 0,
                      int(surface_.width()), int(surface_.height()));
    // Flushed so the image reaches the server without waiting for other traffic.
    owner_->connection().flush();
}

void Ambri_TextEditX11::onKey(const AmbriKeyCode& key)
{
    switch (editor_.onKey(key)) {
    case TextFieldEditor::kCommit:
        // The value field takes the text and deletes this field: nothing of it may be touched afterwards.
        callback_->textEditLooseFocus(true);
        return;
    case TextFieldEditor::kCancel:
        callback_->textEditLooseFocus(false);
        return;
    case TextFieldEditor::kCopy:
        // Copy with no selection does nothing.
        if (editor_.hasSelection())
            owner_->setClipboardText(editor_.selectedText());
        return;
    case TextFieldEditor::kCut:
        if (editor_.hasSelection()) {
            owner_->setClipboardText(editor_.selectedText());
            editor_.deleteSelection();
            redraw();
        }
        return;
    case TextFieldEditor::kPaste: {
        std::string pasted;
        if (owner_->readClipboardText(pasted)) {
            // Text that is not UTF-8 is refused whole; control characters and what does not fit are left out.
            editor_.insert(pasted);
            redraw();
        }
        return;
    }
    case TextFieldEditor::kEdited:
        redraw();
        return;
    case TextFieldEditor::kIgnored:
        // Keys the editor does not use go to the value field through the callback.
        callback_->textEditOnKeyDown(key);
        return;
    }
}

bool Ambri_TextEditX11::handleEvent(xcb_generic_event_t* event)
{
    if (!owner_ || !callback_ || !window_)
        return false;
    // The mask clears the high bit of the type byte, which marks events sent by another client, so
    // those events are handled like ordinary ones.
    const uint8_t type = event->response_type & 0x7f;
    switch (type) {
    case XCB_KEY_PRESS: {
        auto* e = reinterpret_cast<xcb_key_press_event_t*>(event);
        const uint32_t keysym = owner_->connection().keysym(e->detail, e->state);
        // Presses of modifier keys alone, and keys with no keysym, are consumed without reaching
        // the editor.
        if (keysym != 0 && !X11::isModifierKeysym(keysym))
            onKey(X11::createVstKeyCode(keysym, e->state));
        return true;
    }
    case XCB_KEY_RELEASE:
        return true;
    case XCB_EXPOSE:
        if (reinterpret_cast<xcb_expose_event_t*>(event)->window != window_->id())
            return false;
        redraw();
        return true;
    case XCB_BUTTON_PRESS: {
        auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
        if (e->event != window_->id())
            return false;
        // Only the left button acts; other buttons are consumed and ignored.
        if (e->detail == 1) {
            // The unsigned difference also holds across wraparound of the server clock; for
            // example, a last press at 1000 and a new one at 1300 gives 300, which selects all.
            if (uint32_t(e->time - lastPressTime_) <= kDoubleClickMs) {
                editor_.selectAll();
            } else {
                const bool extend = (e->state & X11::kStateShift) != 0;
                editor_.setCaret(painter_.offsetAt(owner_->getFrame(), editor_, look_, e->event_x, surface_), extend);
                dragging_ = true;
            }
            // Updated on both paths, so a third quick press also selects all instead of starting a
            // drag.
            lastPressTime_ = e->time;
            redraw();
        }
        return true;
    }
    case XCB_MOTION_NOTIFY: {
        auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
        if (e->event != window_->id())
            return false;
        // Motion moves the caret only during a drag that a press in this window started, and it
        // always extends the selection.
        if (dragging_) {
            editor_.setCaret(painter_.offsetAt(owner_->getFrame(), editor_, look_, e->event_x, surface_), true);
            redraw();
        }
        return true;
    }
    case XCB_BUTTON_RELEASE:
        if (reinterpret_cast<xcb_button_release_event_t*>(event)->event != window_->id())
            return false;
        // Any button release in the field ends the drag.
        dragging_ = false;
        return true;
    default:
        return false;
    }
}

} // namespace Ambri
