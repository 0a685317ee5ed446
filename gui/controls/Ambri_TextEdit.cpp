/*
 * Implements the parameter value field on top of CTextEdit. Parameter changes from any thread
 * store the normalized value and set stale_; syncText re-renders text_ on the user-interface
 * thread before each draw, read or edit. Mouse presses run a VerticalDrag between beginEdit and
 * endEdit and write the parameter on each vertical move; a middle or Command-left press resets to
 * the default in its own gesture. A double click opens a platform text field through the frame.
 * commitOrDrop closes that field from focus loss, removal or the destructor, and applies typed
 * text through TypedEntry only after a Return commit.
 */
#include "gui/controls/Ambri_TextEdit.h"

#include "framework/params/ParameterProperty.h"
#include "gui/controls/TypedEntry.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CFrame.h"
#include "gui/views/IOSTextEdit.h"

#include <cmath>
#include <cstring>

namespace Ambri {

CView* Ambri_TextEdit::CInfo::createObject()
{
    object = new Ambri_TextEdit(this);
    return object;
}

Ambri_TextEdit::Ambri_TextEdit(const CRect& size, long tag, const char* text, CBitmap* background, long style,
                               Zentil::ParameterProperty* parameter)
    : CTextEdit(size, nullptr, tag, text, background, style)
{
    setWantsFocus(true);
    attachedProperty_ = parameter;
    editedProperty_ = parameter;
    if (parameter) {
        parameter->AddListener(this, true);
        // syncText renders only if stale_ is already set.
        syncText();
    }
}

Ambri_TextEdit::Ambri_TextEdit(CInfo* info) : CTextEdit(info->rect, nullptr, 0, nullptr, nullptr, 0)
{
    setTransparency(true);
    setWantsFocus(true);
    renderUnits_ = info->renderUnits;
    unitsInSecondLine_ = info->unitsInSecondLine;
    renderDigits_ = info->renderDigits;
    dragEnabled_ = info->dragEnabled;
    setMaxTextLen(info->maxTextLength);
    editedProperty_ = info->attachedProperty;
    if (editedProperty_)
        editedProperty_->AddListener(this, true);
    setEditable(info->mouseEnabled);
    // A null descriptor font keeps the current font_.
    setFont(info->font ? info->font : font_, info->fontSize);
    setHoriAlign(info->align);
    setFontColor(info->fontColor);
    editFontSize_ = info->editFontSize;
    setBackColor(info->backColor);
    setVisibleProperty(info->visibleProperty);
    attachedProperty_ = info->attachedProperty;
    syncText();
}

// mouseDown_ and platformTextEdit_ keep their defaults, so the copy starts with no open gesture
// and no text field.
Ambri_TextEdit::Ambri_TextEdit(const Ambri_TextEdit& other)
    : CTextEdit(other), editedProperty_(other.editedProperty_), dragEnabled_(other.dragEnabled_),
      renderUnits_(other.renderUnits_), unitsInSecondLine_(other.unitsInSecondLine_),
      renderDigits_(other.renderDigits_), showName_(other.showName_), drag_(other.drag_),
      firstPoint_(other.firstPoint_), lastPoint_(other.lastPoint_)
{
    maxTextLen_ = other.maxTextLen_;
    editFontSize_ = other.editFontSize_;
    setWantsFocus(other.wantsFocus());
}

Ambri_TextEdit::~Ambri_TextEdit()
{
    // Any open text field is closed first, while editedProperty_ is still set, so a gesture it
    // opens can still end.
    commitOrDrop(false);
    if (editedProperty_)
        editedProperty_->ForgetListener(this);
    editedProperty_ = nullptr;
    attachedProperty_ = nullptr;
    setListener(nullptr);
}

bool Ambri_TextEdit::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "Ambri_TextEdit") == 0 || CTextEdit::isTypeOf(name));
}

CView* Ambri_TextEdit::newCopy() const
{
    return new Ambri_TextEdit(*this);
}

void Ambri_TextEdit::setEditable(bool editable)
{
    setMouseEnabled(editable);
    // A disabled field gets the mouseable area (-1,-1,-1,-1) instead of its own rectangle.
    setMouseableArea(editable ? size_ : CRect(-1, -1, -1, -1));
}

void Ambri_TextEdit::setRenderDigits(bool digits)
{
    renderDigits_ = digits;
    if (editedProperty_)
        renderText();
}

void Ambri_TextEdit::setAttachedProperty(Zentil::ParameterProperty* parameter)
{
    if (editedProperty_)
        editedProperty_->ForgetListener(this);
    editedProperty_ = parameter;
    attachedProperty_ = parameter;
    if (parameter) {
        // This stores the value and sets stale_, because editedProperty_ already equals parameter,
        // so the following syncText always renders the new parameter's text.
        parameterChanged(parameter);
        parameter->AddListener(this, true);
        syncText();
    }
}

void Ambri_TextEdit::parameterChanged(Zentil::ParameterProperty* parameter)
{
    if (!parameter || parameter != editedProperty_) {
        CControl::parameterChanged(parameter);
        return;
    }
    // Only thread-tolerant work happens here: the value goes through setValueFromAnyThread, and
    // the text waits for syncText.
    setValueFromAnyThread(parameter->getCurrentValue_normalized());
    stale_.store(true, std::memory_order_release);
    markDirtyFromAnyThread();
}

void Ambri_TextEdit::refreshTextParameter()
{
    Zentil::ParameterProperty* p = editedProperty_;
    if (!p || p->getUnitType() != Zentil::kUnitText)
        return;
    const char* data = static_cast<const char*>(p->getDataPointer());
    if (!data)
        return;
    // The copy is bounded by maxTextLen_ and by the data size, and stops at a zero byte; a
    // maxTextLen_ of 0 or less copies nothing, and maxTextLen_ 255 with data size 8 copies at most
    // 8 bytes.
    size_t limit = maxTextLen_ > 0 ? static_cast<size_t>(maxTextLen_) : 0;
    if (limit > p->getDataSize())
        limit = p->getDataSize();
    size_t n = 0;
    while (n < limit && data[n])
        ++n;
    std::memcpy(text_, data, n);
    text_[n] = 0;
}

void Ambri_TextEdit::renderText()
{
    // The flag is cleared before the parameter is read, so a change during rendering is not lost.
    stale_.store(false, std::memory_order_release);
    Zentil::ParameterProperty* p = editedProperty_;
    if (!p)
        return;
    if (p->getUnitType() == Zentil::kUnitText) {
        refreshTextParameter();
        setDirty(true);
        return;
    }
    char rendered[256] = {};
    // The parameter's name is included only when showName_ is set, and units are appended unless
    // they go on a second line.
    Zentil::renderPropertyText(p, rendered, !showName_, renderUnits_ && !unitsInSecondLine_, renderDigits_);
    setText(rendered);
}

void Ambri_TextEdit::syncText()
{
    if (stale_.load(std::memory_order_acquire))
        renderText();
}

char* Ambri_TextEdit::getText()
{
    syncText();
    return text_;
}

const char* Ambri_TextEdit::textEditGetText() const
{
    // The callback interface is const, but bringing text_ up to date writes to it.
    const_cast<Ambri_TextEdit*>(this)->syncText();
    return text_;
}

CPoint Ambri_TextEdit::frameOrigin() const
{
    CPoint origin(0, 0);
    // The view's origin is converted to frame coordinates, so the platform field is placed
    // relative to the frame.
    localToFrame(origin);
    return origin;
}

CRect Ambri_TextEdit::textEditGetSize() const
{
    CRect r = size_;
    return r.offset(frameOrigin());
}

CRect Ambri_TextEdit::textEditGetVisibleSize() const
{
    CRect r = getVisibleSize();
    return r.offset(frameOrigin());
}

void Ambri_TextEdit::convertPluginToWorld(CRect& rect)
{
    if (frame_ && frame_->getEditor())
        frame_->getEditor()->convertPluginToWorld(rect);
}

bool Ambri_TextEdit::textEditOnKeyDown(const AmbriKeyCode& key)
{
    if (!frame_)
        return false;
    AmbriKeyCode copy = key;
    // The frame takes a mutable key, hence the copy; only a result of 1 counts as handled.
    return frame_->onKeyDown(copy) == 1;
}

long Ambri_TextEdit::onKeyDown(AmbriKeyCode& key)
{
    // Keys reach the platform field only while it is open.
    return platformTextEdit_ ? platformTextEdit_->onKeyDown(key) : kKeyNotHandled;
}

long Ambri_TextEdit::onKeyUp(AmbriKeyCode& key)
{
    return platformTextEdit_ ? platformTextEdit_->onKeyUp(key) : kKeyNotHandled;
}

void Ambri_TextEdit::draw(CDrawContext* context)
{
    syncText();
    if (context) {
        // Only bold maps to face 1; any other face draws as plain.
        context->setFont(font_, fontSize_, txtFace_ == kTxtFaceBold ? 1 : 0);
        context->setFontColor(fontColor_);
        if (!unitsInSecondLine_) {
            context->drawString(text_, size_, true, horiTxtAlign_);
        } else {
            const int h = fontSize_ / 2;
            context->drawString(text_, CRect(size_.left, size_.top - h, size_.right, size_.bottom - h), true,
                                horiTxtAlign_);
            char unit[256] = {};
            if (editedProperty_)
                editedProperty_->getUnitName(unit);
            context->drawString(unit, CRect(size_.left, size_.top + h, size_.right, size_.bottom + h), true,
                                horiTxtAlign_);
        }
    }
    setDirty(false);
}

CMouseEventResult Ambri_TextEdit::onMouseDown(CPoint& where, const long& buttons)
{
    // The text parameter's bytes are refreshed before the field opens, so the field starts from
    // the current data.
    if ((buttons & kButtonLeft) && (buttons & kDoubleClick)) {
        refreshTextParameter();
        if (frame_)
            frame_->setFocusView(this);
        takeFocus();
        return kMouseHandledNoTracking;
    }
    if (!dragEnabled_)
        return kMouseNotHandled;
    const bool reset = buttons == kButtonMiddle || buttons == (kButtonLeft | kModCommand);
    // A press that neither resets nor drags is not taken, so it opens no gesture that no release would end.
    if (!reset && !VerticalDrag::dragButtons(buttons))
        return kMouseNotHandled;
    // A press that arrives while this mouse's gesture is still open, such as a second button
    // joining, continues that gesture instead of opening another.
    const bool continuing = mouseDown_ && isEditing();
    mouseDown_ = true;
    if (!continuing)
        beginEdit();
    // A reset writes the default and closes its gesture at once, with no tracking.
    if (reset && !continuing) {
        const float value = getDefaultValue();
        CControl::setValue(value);
        if (Zentil::ParameterProperty* p = editedProperty_) {
            p->setValue_Normalized(value);
            performEdit(p);
        }
        mouseDown_ = false;
        endEdit();
        setDirty(true);
        return kMouseHandledNoTracking;
    }
    firstPoint_ = where;
    lastPoint_ = CPoint(-1, -1);
    // The drag starts from the parameter's current normalized value, not the control's possibly
    // older one.
    float entry = getValue();
    if (editedProperty_) {
        entry = editedProperty_->getCurrentValue_normalized();
        CControl::setValue(entry);
    }
    drag_.begin(where.y, entry, buttons, 200, 10, getMin(), getMax());
    lastPoint_ = where;
    // Because lastPoint_ was just set to where, a drag press only sets the cursor here; the value
    // changes once y moves.
    onMouseMoved(where, buttons);
    return kMouseHandled;
}

CMouseEventResult Ambri_TextEdit::onMouseMoved(CPoint& where, const long& buttons)
{
    // Hover, or movement with no press open, only updates the read-out and shows the up-down
    // cursor when dragging is enabled.
    if (!VerticalDrag::dragButtons(buttons) || !mouseDown_ || !dragEnabled_) {
        updateReadout();
        if (frame_ && dragEnabled_)
            frame_->setCursor(kCursorResizeUpDown);
        return kMouseNotHandled;
    }
    if (frame_)
        frame_->setCursor(kCursorResizeUpDown);
    // Only vertical movement changes the value.
    if (where.y == lastPoint_.y)
        return kMouseHandled;
    lastPoint_ = where;
    // The drag result is clamped to 0..1 before it becomes the control value.
    CControl::setValue(std::fmin(1.0f, std::fmax(0.0f, drag_.move(where.y, buttons))));
    bounceValue();
    Zentil::ParameterProperty* p = editedProperty_;
    // The parameter is written only when the value differs from getOldValue.
    if (getValue() != getOldValue() && p) {
        if (p->getUnitType() == Zentil::kUnitSteps) {
            float normalized = 0;
            // Step parameters snap to whole steps: integerStep gives the step count k and its
            // normalized position, and the parameter is set to min plus k.
            const int64_t k = VerticalDrag::integerStep(getValue(), p->getMin(), p->getMax(), normalized);
            CControl::setValue(normalized);
            p->setValue(p->getMin() + static_cast<float>(k));
        } else {
            p->setValue_Normalized(getValue());
        }
        performEdit(p);
    }
    setDirty(true);
    updateReadout();
    doIdleStuff();
    return kMouseHandled;
}

CMouseEventResult Ambri_TextEdit::onMouseUp(CPoint&, const long&)
{
    // The gesture ends only if a press of this field opened it.
    if (mouseDown_ && isEditing())
        endEdit();
    if (frame_ && dragEnabled_)
        frame_->setCursor(kCursorDefault);
    mouseDown_ = false;
    return kMouseHandled;
}

CMouseEventResult Ambri_TextEdit::onMouseExited(CPoint& where, const long& buttons)
{
    if (dragEnabled_ && frame_)
        frame_->setCursor(kCursorDefault);
    return CControl::onMouseExited(where, buttons);
}

void Ambri_TextEdit::takeFocus()
{
    refreshTextParameter();
    syncText();
    // An already open field, or a missing frame, leaves things as they are.
    if (platformTextEdit_ || !frame_)
        return;
    // returnPressed_ starts false, so closing without Return drops the typed text.
    returnPressed_ = false;
    platformTextEdit_ = frame_->createOSTextEdit(this, this);
}

void Ambri_TextEdit::textEditLooseFocus(bool commit)
{
    // remember keeps this field alive while focus is dropped, since that path deletes the platform
    // field.
    remember();
    returnPressed_ = commit;
    // When the frame holds focus on this field, clearing the frame's focus view does the closing;
    // otherwise looseFocus is called directly.
    if (frame_ && frame_->getFocusView() == this)
        frame_->setFocusView(nullptr);
    else
        looseFocus();
    forget();
}

bool Ambri_TextEdit::removed(CView* parent)
{
    if (isAttached()) {
        // Removal never applies typed text.
        returnPressed_ = false;
        commitOrDrop(false);
    }
    return CTextEdit::removed(parent);
}

void Ambri_TextEdit::looseFocus()
{
    commitOrDrop(true);
}

void Ambri_TextEdit::commitOrDrop(bool redraw)
{
    IOSTextEdit* field = platformTextEdit_;
    if (!field)
        return;
    // The pointer is cleared first, so a re-entrant call finds no field and returns.
    platformTextEdit_ = nullptr;
    // Bounded copy: the field's text is never trusted to be short.
    char typed[256] = {};
    if (const char* text = field->getText()) {
        size_t n = 0;
        while (n < sizeof typed - 1 && text[n])
            ++n;
        std::memcpy(typed, text, n);
    }
    syncText();
    // When the typed text equals the current text, no gesture is opened.
    if (std::strcmp(typed, text_) != 0) {
        Zentil::ParameterProperty* p = editedProperty_;
        if (p)
            beginEdit(p);
        // Only a Return commit applies the text; otherwise the gesture opened above ends with no
        // edit.
        if (returnPressed_) {
            bool applied = true;
            if (p) {
                // TypedEntry::apply decides whether the text carries a value; false leaves the
                // parameter and the listener untouched.
                applied = TypedEntry::apply(p, typed);
                if (applied)
                    performEdit(p);
            } else {
                // With no parameter, the typed text simply replaces the shown text.
                setText(typed);
            }
            if (applied && getListener())
                getListener()->valueChanged(this);
            // The read-out line shows the value just typed, not the one it showed before.
            if (applied && p)
                updateReadout();
            if (frame_)
                frame_->setDirty(true);
        }
        if (p)
            endEdit(p);
    }
    returnPressed_ = false;
    // The field is owned here and deleted only after its text has been read.
    delete field;
    if (redraw)
        setDirty(true);
}

} // namespace Ambri
