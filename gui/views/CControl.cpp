/*
 * Implements the base of every value-carrying control: a value held between min and max with a
 * default, plus an edit-gesture counter. Only the outermost beginEdit and endEdit of a gesture
 * reach the listener and, through the frame, the editor. Parameter notifications may arrive on any
 * thread; they only fill the pending visible and enabled slots or the atomic value, and then mark
 * the control. The frame's idle later runs applyDirtyFromAnyThread, which applies those states,
 * sets the control dirty and refreshes the read-out line this control last wrote.
 */
#include "gui/views/CControl.h"

#include "framework/params/ParameterProperty.h"
#include "gui/views/CFrame.h"
#include "gui/views/ReferenceHold.h"

#include <cstdio>
#include <cstring>

namespace Ambri {

using HoldControl = ReferenceHold<CControl>;

// Starts dirty so the first paint draws it: with the value at 0.0, setDirty(true) stores -1 as the
// old value.
CControl::CControl(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : CView(size), listener_(listener), tag_(tag)
{
    setTransparency(false);
    setMouseEnabled(true);
    setBackground(background);
    setDirty(true);
}

// Atomics cannot be copied, so both values are loaded. The parameter bindings, back offset,
// read-out text and edit state keep their defaults, so a copy starts unbound with no gesture open.
CControl::CControl(const CControl& other)
    : CView(other),
      Zentil::ParameterChangeListener(other),
      listener_(other.listener_),
      tag_(other.tag_),
      oldValue_(other.oldValue_.load()),
      defaultValue_(other.defaultValue_),
      value_(other.value_.load()),
      min_(other.min_),
      max_(other.max_),
      wheelInc_(other.wheelInc_)
{
}

// Only the visible and enabled parameters are registered as listeners (through listenTo), so only
// they are forgotten here.
CControl::~CControl()
{
    if (visibleProperty_)
        visibleProperty_->ForgetListener(this);
    if (enabledProperty_)
        enabledProperty_->ForgetListener(this);
}

bool CControl::isDirty() const
{
    return static_cast<double>(oldValue_.load(std::memory_order_relaxed)) != value_.load(std::memory_order_relaxed) ||
           CView::isDirty();
}

void CControl::setDirty(bool dirty)
{
    CView::setDirty(dirty);
    const double value = value_.load(std::memory_order_relaxed);
    // Forcing a redraw stores an old value that certainly differs from the current one: -1, or 0
    // when the value is itself -1. Clearing stores the drawn value, so isDirty then rests on CView
    // until the value moves.
    if (dirty)
        oldValue_.store(value == -1.0 ? 0.0f : -1.0f, std::memory_order_relaxed);
    else
        oldValue_.store(static_cast<float>(value), std::memory_order_relaxed);
}

float CControl::getDefaultValue() const
{
    if (attachedProperty_)
        return attachedProperty_->getDefaultValue_normalized();
    return defaultValue_;
}

void CControl::bounceValue()
{
    // Clamps into min_ to max_: with 0 and 1, a value of 1.3 becomes 1 and -0.2 becomes 0. A NaN
    // fails both comparisons and becomes min_.
    const double value = value_.load(std::memory_order_relaxed);
    if (value > static_cast<double>(max_))
        value_.store(max_, std::memory_order_relaxed);
    else
        value_.store(value > static_cast<double>(min_) ? value : static_cast<double>(min_), std::memory_order_relaxed);
}

bool CControl::checkDefaultValue(long buttons)
{
    if (buttons != kButtonMiddle && buttons != (kButtonLeft | kModCommand))
        return false;
    // The reset runs as one gesture, so the host sees a begin, one change and an end. The hold
    // keeps the control alive if the listener deletes it in valueChanged.
    HoldControl hold(this);
    beginEdit();
    const float value = getDefaultValue();
    setValue(value);
    if (attachedProperty_)
        attachedProperty_->setValue_Normalized(value);
    performEdit();
    if (listener_)
        listener_->valueChanged(this);
    endEdit();
    return true;
}

void CControl::beginEdit()
{
    // Nested begins are counted; only the outermost pair is sent.
    if (editDepth_.fetch_add(1, std::memory_order_acq_rel) != 0)
        return;
    HoldControl hold(this);
    editProperty_ = attachedProperty_;
    if (listener_) {
        // Set before the call, so an endEdit made inside controlBeginEdit still reaches the
        // listener.
        listenerBegun_ = true;
        listener_->controlBeginEdit(this);
    }
    // The listener may have ended the gesture or taken the control out of its frame.
    if (!isEditing() || !frame_)
        return;
    frame_->setFocusView(this);
    // Checked again after setFocusView. hostBegun_ records that the host heard the begin, so
    // endEdit sends an end only where a begin went.
    if (editProperty_ && frame_ && isEditing()) {
        hostBegun_ = true;
        frame_->beginEdit(editProperty_);
    }
}

void CControl::endEdit()
{
    int depth = editDepth_.load(std::memory_order_acquire);
    // An end without an open gesture is not sent.
    do {
        if (depth <= 0)
            return;
    } while (!editDepth_.compare_exchange_weak(depth, depth - 1, std::memory_order_acq_rel));
    // The count drops only while positive, retrying if another thread changed it. From 2 the call
    // stops here at 1; from 1 it reaches 0 and sends the ends.
    if (depth != 1)
        return;
    HoldControl hold(this);
    Zentil::ParameterProperty* parameter = editProperty_;
    editProperty_ = nullptr;
    // The host hears its end before the listener, the reverse of the begin order.
    if (hostBegun_) {
        hostBegun_ = false;
        if (frame_ && parameter)
            frame_->endEdit(parameter);
    }
    if (listenerBegun_) {
        listenerBegun_ = false;
        if (listener_)
            listener_->controlEndEdit(this);
    }
}

void CControl::endOpenEdit()
{
    if (editDepth_.load(std::memory_order_acquire) <= 0)
        return;
    // Collapses any nesting so that one endEdit closes the gesture: at depth 3 the frame and the
    // listener each hear a single end.
    editDepth_.store(1, std::memory_order_release);
    endEdit();
}

void CControl::performEdit()
{
    performEdit(attachedProperty_);
}

void CControl::beginEdit(Zentil::ParameterProperty* parameter)
{
    // These parameter forms go straight to the frame, outside editDepth_ and the begun flags, so
    // the caller must pair them.
    if (!frame_ || !parameter)
        return;
    CFrame* frame = frame_;
    frame->setFocusView(this);
    frame->beginEdit(parameter);
}

void CControl::endEdit(Zentil::ParameterProperty* parameter)
{
    if (frame_ && parameter)
        frame_->endEdit(parameter);
}

void CControl::performEdit(Zentil::ParameterProperty* parameter)
{
    if (frame_ && parameter)
        frame_->performEdit(parameter);
}

bool CControl::removed(CView* parent)
{
    // The window may close in the middle of a drag: the host still hears the end of the gesture.
    if (isAttached())
        endOpenEdit();
    return CView::removed(parent);
}

void CControl::copyBackOffset()
{
    backOffset_ = CPoint(size_.left, size_.top);
}

void CControl::setAttachedProperty(Zentil::ParameterProperty* parameter)
{
    attachedProperty_ = parameter;
    // Goes through the virtual parameterChanged at once so a concrete control can take the
    // parameter's state. The base acts only when the parameter is also the visible or enabled one.
    if (parameter)
        parameterChanged(parameter);
}

void CControl::parameterChanged(Zentil::ParameterProperty* parameter)
{
    if (!parameter)
        return;
    // Any thread: only stored here, applied by the frame's idle (or at once by setVisibleProperty).
    if (parameter == visibleProperty_) {
        pendingVisible_.store(parameter->getCurrentValue_asBOOL() ? 1 : 0, std::memory_order_release);
        markDirtyFromAnyThread();
    } else if (parameter == enabledProperty_) {
        pendingEnabled_.store(parameter->getCurrentValue_asBOOL() ? 1 : 0, std::memory_order_release);
        markDirtyFromAnyThread();
    }
}

void CControl::applyPendingProperties()
{
    // Exchanging with -1 consumes each pending state once; a second call before a new notification
    // changes nothing.
    const int visible = pendingVisible_.exchange(-1, std::memory_order_acq_rel);
    if (visible >= 0)
        setVisible(visible != 0);
    const int enabled = pendingEnabled_.exchange(-1, std::memory_order_acq_rel);
    if (enabled >= 0)
        setEnabled(enabled != 0);
}

void CControl::applyDirtyFromAnyThread()
{
    HoldControl hold(this);
    applyPendingProperties();
    setDirty(true);
    refreshShownReadout();
}

void CControl::setValueFromAnyThread(float value)
{
    // During a drag the value is dropped, not queued, so the user's position stays on screen.
    if (isEditing())
        return;
    value_.store(value, std::memory_order_relaxed);
    markDirtyFromAnyThread();
}

void CControl::listenTo(Zentil::ParameterProperty*& slot, Zentil::ParameterProperty* parameter)
{
    if (slot)
        slot->ForgetListener(this);
    slot = parameter;
    if (parameter) {
        // Notifies at once; on this thread the state applies at once too.
        parameter->AddListener(this, true);
        // The immediate notification only fills a pending slot; applying it and taking the mark
        // here shows the state without waiting for the frame's idle.
        applyPendingProperties();
        takeDirtyFromAnyThread();
    }
}

void CControl::setVisibleProperty(Zentil::ParameterProperty* parameter)
{
    listenTo(visibleProperty_, parameter);
}

void CControl::setEnabledProperty(Zentil::ParameterProperty* parameter)
{
    listenTo(enabledProperty_, parameter);
}

void CControl::renderReadout(char (&out)[kReadoutSize]) const
{
    out[0] = 0;
    if (Zentil::ParameterProperty* p = attachedProperty_) {
        // Text parameters are copied from their data, cut at 127 characters and always terminated.
        // Other parameters are formatted by renderPropertyText and truncated the same way by
        // snprintf.
        if (p->getUnitType() == Zentil::kUnitText) {
            if (const char* text = static_cast<const char*>(p->getDataPointer())) {
                std::strncpy(out, text, kReadoutSize - 1);
                out[kReadoutSize - 1] = 0;
            }
        } else {
            char text[Zentil::kParameterTextSize] = {};
            Zentil::renderPropertyText(p, text, sizeof(text), false, true, true);
            std::snprintf(out, kReadoutSize, "%s", text);
        }
    }
}

void CControl::updateReadout()
{
    if (!enabled_)
        return;
    renderReadout(readoutText_);
    if (frame_)
        frame_->setDataReadOutText(readoutText_);
}

void CControl::refreshShownReadout()
{
    // A drag refreshes the line itself.
    if (!frame_ || !attachedProperty_ || !enabled_ || isEditing() || readoutText_[0] == 0)
        return;
    // The line must still hold exactly this control's text; otherwise another view owns it and it
    // is left alone.
    const char* shown = frame_->getDataReadOutText();
    if (!shown || std::strcmp(shown, readoutText_) != 0)
        return;
    char text[kReadoutSize];
    renderReadout(text);
    if (std::strcmp(text, readoutText_) == 0)
        return;
    std::memcpy(readoutText_, text, kReadoutSize);
    frame_->setDataReadOutText(readoutText_);
}

CMouseEventResult CControl::onMouseEntered(CPoint&, const long& buttons)
{
    if (buttons == 0)
        updateReadout();
    return kMouseHandled;
}

CMouseEventResult CControl::onMouseMoved(CPoint& where, const long& buttons)
{
    if (hitTest(where, buttons)) {
        updateReadout();
        return kMouseHandled;
    }
    return CView::onMouseMoved(where, buttons);
}

CMouseEventResult CControl::onMouseExited(CPoint&, const long& buttons)
{
    // Cleared only when no button is held, so a drag that leaves the control keeps showing its
    // value.
    if (buttons == 0 && frame_)
        frame_->setDataReadOutText("");
    return kMouseHandled;
}

bool CControl::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "CControl") == 0 || CView::isTypeOf(name));
}

} // namespace Ambri
