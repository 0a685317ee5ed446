// Where mouse, wheel and key events enter the view tree: button translation, focus, modal view, the
// remembered mouse state and Tab navigation. Each handler keeps the frame alive for its own run, so a
// view may close the editor from inside an event.

#include "gui/views/CFrame.h"
#include "gui/views/ReferenceHold.h"

namespace Ambri {

namespace {

// One flag for the whole process: a focus change started by a focus change is ignored.
bool gFocusGuard = false;

// Inclusive on all four edges, so a point on the right or bottom edge counts as inside. It is used
// only to decide whether a release happened outside the view that took the press.
bool hitIncl(const CRect& r, const CPoint& p)
{
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

} // namespace

// Left plus Control becomes the right button and left plus Command the middle one. In both cases
// the result is that button alone, with the left bit and the modifier dropped. A word without the
// left bit passes through unchanged, so right plus Control stays as it is.
long CFrame::translateButtons(long buttons)
{
    if (!(buttons & kButtonLeft))
        return buttons;
    if (buttons & kModControl)
        return kButtonRight;
    if (buttons & kModCommand)
        return kButtonMiddle;
    return buttons;
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const long& buttons)
{
    ReferenceHold<CFrame> hold(this);
    const long word = translateButtons(buttons);
    // A press while another button still holds a view (a second button during a drag): that drag ends
    // here, so the view that took the first press gets its release and closes its edit gesture.
    if (mouseDownChild_) {
        CPoint p = where;
        CViewContainer::onMouseUp(p, word);
    }
    lastMousePosition_ = where;
    lastButtons_ = word;
    mouseDownChild_ = nullptr;
    // A press outside the focused view takes focus away before the press is routed. The hit test
    // runs in the focus view's local coordinates.
    if (CView* focus = focusView_) {
        CPoint local = where;
        focus->frameToLocal(local);
        if (!focus->hitTest(local, word))
            setFocusView(nullptr);
    }
    // While a modal view is set it alone sees presses. A press outside it is answered as not
    // handled and reaches no other view.
    if (CView* modal = modalView_) {
        ReferenceHold<CView> holdModal(modal);
        CPoint p = where;
        if (!modal->hitTest(p, word) || modal->onMouseDown(p, word) != kMouseHandled)
            return kMouseNotHandled;
        // The modal view may have cleared itself from inside its handler, so it takes the capture
        // only when it is still the modal view.
        if (modal == modalView_)
            mouseDownChild_ = modal;
        return kMouseHandled;
    }
    return CViewContainer::onMouseDown(where, word);
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const long& buttons)
{
    ReferenceHold<CFrame> hold(this);
    lastMousePosition_ = where;
    lastButtons_ = buttons;
    // A release outside the captured view's rectangle first sends that view onMouseExited, then
    // the container delivers the release. The buttons here are not translated.
    if (CView* child = mouseDownChild_) {
        if (!hitIncl(child->getViewSize(), where)) {
            ReferenceHold<CView> holdChild(child);
            CPoint p = where;
            child->onMouseExited(p, buttons);
        }
    }
    return CViewContainer::onMouseUp(where, buttons);
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const long& buttons)
{
    ReferenceHold<CFrame> hold(this);
    lastMousePosition_ = where;
    lastButtons_ = buttons;
    if (CView* modal = modalView_) {
        ReferenceHold<CView> holdModal(modal);
        return modal->onMouseMoved(where, buttons);
    }
    return CViewContainer::onMouseMoved(where, buttons);
}

CMouseEventResult CFrame::onMouseExited(CPoint& where, const long& buttons)
{
    ReferenceHold<CFrame> hold(this);
    // The hover pointer is cleared before the call, so events raised from inside onMouseExited
    // find no hover child.
    if (CView* over = mouseOverChild_) {
        ReferenceHold<CView> holdOver(over);
        mouseOverChild_ = nullptr;
        over->onMouseExited(where, buttons);
    }
    return kMouseHandled;
}

bool CFrame::onWheel(const CPoint& where, const float& distance, const long& buttons)
{
    ReferenceHold<CFrame> hold(this);
    lastMousePosition_ = where;
    lastButtons_ = buttons;
    // The && chain stops early, so onWheel is called only on a visible, mouse-enabled, enabled
    // view under the point.
    auto takes = [&](CView* v) {
        return v->isVisible() && v->getMouseEnabled() && v->hitTest(where, buttons) && v->isEnabled() &&
               v->onWheel(where, distance, buttons);
    };
    if (CView* modal = modalView_) {
        ReferenceHold<CView> holdModal(modal);
        const bool taken = takes(modal);
        if (taken && modal == modalView_)
            mouseDownChild_ = modal;
        return taken;
    }
    bool taken = false;
    // Children are tried topmost first, on a snapshot, so a handler that adds or removes views
    // does not disturb the walk. isChild skips views removed meanwhile, and the view that takes
    // the wheel becomes mouseDownChild_.
    std::vector<CView*> views = snapshotReversed();
    for (CView* child : views) {
        if (!isChild(child) || !takes(child))
            continue;
        if (isChild(child))
            mouseDownChild_ = child;
        taken = true;
        break;
    }
    releaseSnapshot(views);
    return taken;
}

// The axis is dropped here, so horizontal distances reach the views without the sign change that
// CView::onWheel applies to the X axis.
bool CFrame::onWheel(const CPoint& where, const CMouseWheelAxis&, const float& distance, const long& buttons)
{
    return onWheel(where, distance, buttons);
}

long CFrame::keyToView(CView* view, AmbriKeyCode& key, bool down)
{
    if (!view)
        return kKeyNotHandled;
    ReferenceHold<CView> hold(view);
    return down ? view->onKeyDown(key) : view->onKeyUp(key);
}

// The key goes to the focus view, then the modal view, then the children. Only when none of them
// handles it does Tab move focus, backwards with Shift, answering 1 when focus moved.
long CFrame::onKeyDown(AmbriKeyCode& key)
{
    ReferenceHold<CFrame> hold(this);
    long answer = keyToView(focusView_, key, true);
    if (answer == kKeyNotHandled)
        answer = keyToView(modalView_, key, true);
    if (answer == kKeyNotHandled)
        answer = CViewContainer::onKeyDown(key);
    if (answer != kKeyNotHandled)
        return answer;
    if (key.virt == kVKeyTab)
        return advanceNextFocusView(focusView_, (key.modifier & kKeyModShift) != 0) ? 1 : kKeyNotHandled;
    return kKeyNotHandled;
}

long CFrame::onKeyUp(AmbriKeyCode& key)
{
    ReferenceHold<CFrame> hold(this);
    const long answer = keyToView(focusView_, key, false);
    return answer != kKeyNotHandled ? answer : keyToView(modalView_, key, false);
}

void CFrame::setFocusView(CView* view)
{
    // The process-wide guard drops a focus change requested from inside this one, for example from
    // looseFocus or setDirty.
    if (view == focusView_ || gFocusGuard)
        return;
    gFocusGuard = true;
    CView* old = focusView_;
    // The hold keeps the old view alive through looseFocus. Each view is marked dirty only when it
    // wants focus, so its focus drawing is refreshed.
    ReferenceHold<CView> holdOld(old);
    focusView_ = view;
    if (view && view->wantsFocus())
        view->setDirty(true);
    if (old) {
        if (old->wantsFocus())
            old->setDirty(true);
        old->looseFocus();
    }
    gFocusGuard = false;
}

bool CFrame::advanceNextFocusView(CView* oldFocus, bool reverse)
{
    // A modal container confines Tab to its own views. A modal view that is not a container just
    // takes focus, and Tab while it already has focus answers false.
    if (CView* modal = modalView_) {
        if (modal->isTypeOf("CViewContainer"))
            return static_cast<CViewContainer*>(modal)->advanceNextFocusView(oldFocus, reverse);
        if (oldFocus == modal)
            return false;
        setFocusView(modal);
        return true;
    }
    if (!oldFocus)
        oldFocus = focusView_;
    if (!oldFocus)
        return CViewContainer::advanceNextFocusView(nullptr, reverse);
    // For a direct child, when the container finds no next view, focus is cleared and false is
    // answered.
    if (isChild(oldFocus)) {
        if (CViewContainer::advanceNextFocusView(oldFocus, reverse))
            return true;
        setFocusView(nullptr);
        return false;
    }
    // Deeper: ask each enclosing container from the focus view's parent up, the frame last.
    CView* from = oldFocus;
    // from trails p by one level, so each container moves on from its own child that encloses the
    // focus. On reaching the frame, the search restarts from that top-level child.
    for (CView* p = oldFocus->getParentView(); p; from = p, p = p->getParentView()) {
        if (p == this)
            return advanceNextFocusView(from, reverse);
        if (p->isTypeOf("CViewContainer") && static_cast<CViewContainer*>(p)->advanceNextFocusView(from, reverse))
            return true;
    }
    return false;
}

bool CFrame::setModalView(CView* view)
{
    if (view && (modalView_ || view->isAttached()))
        return false;
    if (!view) {
        if (CView* old = modalView_) {
            modalView_ = nullptr;
            // withForget is false, so the view is taken out without being released and the
            // caller's reference stays.
            CViewContainer::removeView(old, false);
        }
        return true;
    }
    modalView_ = view;
    const bool added = addView(view);
    // When addView refuses the view, no modal view is left behind.
    if (!added)
        modalView_ = nullptr;
    return added;
}

void CFrame::onViewRemoved(CView* view)
{
    if (!view)
        return;
    // forgetChildPointers drops the container's own pointers to the view, and focus and modal are
    // cleared here, so later events do not reach a removed view.
    forgetChildPointers(view);
    if (focusView_ == view)
        focusView_ = nullptr;
    if (modalView_ == view)
        modalView_ = nullptr;
}

} // namespace Ambri
