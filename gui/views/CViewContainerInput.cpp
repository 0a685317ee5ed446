// Input routing of a container: positions become child-local, the last child is asked first, and the
// child that took a press gets the moves and the release. Every loop holds a reference on the children
// it calls and skips those removed meanwhile, so handlers may change the tree.

#include "gui/views/CControl.h"
#include "gui/views/CFrame.h"
#include "gui/views/CViewContainer.h"
#include "gui/views/ReferenceHold.h"

namespace Ambri {

using Hold = ReferenceHold<CView>;

bool CViewContainer::isEligible(CView* child, const CPoint& local, long buttons)
{
    // Visibility and the mouse flag are checked before hitTest is called.
    return child->isVisible() && child->getMouseEnabled() && child->hitTest(local, buttons) && child->isEnabled();
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const long& buttons)
{
    // An empty container answers at once, without taking a reference on itself.
    if (children_.empty())
        return kMouseNotHandled;
    // Keeps the container alive if a handler removes it from its parent.
    Hold self(this);
    const CPoint local = toLocal(where);
    CMouseEventResult result = kMouseNotHandled;
    std::vector<CView*> views = snapshotReversed();
    // Last child first, so the child drawn on top is offered the press first.
    for (CView* child : views) {
        if (!isChild(child))
            continue;
        // Each child gets its own copy of the point, since handlers take it by reference and may
        // change it.
        CPoint p = local;
        if (!isEligible(child, p, buttons))
            continue;
        // A press with a modifier on a control is first offered to its listener; a non-zero answer
        // takes the press without it reaching the control, and nothing is captured.
        if ((buttons & kModifierMask) && child->isTypeOf("CControl")) {
            auto* control = static_cast<CControl*>(child);
            if (CControlListener* listener = control->getListener()) {
                if (listener->controlModifierClicked(control, buttons) != 0) {
                    result = kMouseHandled;
                    break;
                }
                // The listener may have removed the control, which then gets no press.
                if (!isChild(child))
                    continue;
            }
        }
        p = local;
        const CMouseEventResult answer = child->onMouseDown(p, buttons);
        if (answer == kMouseHandled) {
            // A handler that removed its view leaves no capture behind.
            if (isChild(child))
                mouseDownChild_ = child;
            result = kMouseHandled;
            break;
        }
        // Ends the search without capture, so later moves and the release are not routed to that
        // child; other answers go on to the next child.
        if (answer == kMouseHandledNoTracking) {
            result = kMouseHandledNoTracking;
            break;
        }
    }
    releaseSnapshot(views);
    return result;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const long& buttons)
{
    // Only the child that captured the press gets the release, and it is always answered as
    // handled.
    CView* child = mouseDownChild_;
    if (!child)
        return kMouseNotHandled;
    Hold self(this);
    Hold hold(child);
    // Cleared before the call, so a press the handler starts keeps its own capture.
    mouseDownChild_ = nullptr;
    CPoint local = toLocal(where);
    child->onMouseUp(local, buttons);
    return kMouseHandled;
}

void CViewContainer::hoverUpdate(CPoint& local, const long& buttons)
{
    // The view under the point by visibility and hitTest alone, whatever its mouse flag; null
    // without a frame.
    CView* under = getViewAt(local, false);
    if (under == mouseOverChild_)
        return;
    Hold holdUnder(under);
    if (CView* old = mouseOverChild_) {
        Hold holdOld(old);
        // Cleared before the exit call, so a hover update nested in the handler does not repeat
        // that exit.
        mouseOverChild_ = nullptr;
        CPoint p = local;
        old->onMouseExited(p, buttons);
    }
    if (under && isChild(under)) {
        CPoint p = local;
        under->onMouseEntered(p, buttons);
        // Recorded only if the child is still there after entering.
        if (isChild(under))
            mouseOverChild_ = under;
    }
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const long& buttons)
{
    Hold self(this);
    CPoint local = toLocal(where);
    CMouseEventResult answer = kMouseNotHandled;
    bool taken = false;
    // The captured child is asked first; only kMouseHandled keeps the other children from being
    // asked.
    if (CView* child = mouseDownChild_) {
        Hold hold(child);
        CPoint p = local;
        answer = child->onMouseMoved(p, buttons);
        taken = answer == kMouseHandled;
    }
    if (!taken) {
        std::vector<CView*> views = snapshotReversed();
        for (CView* child : views) {
            if (!isChild(child) || !isEligible(child, local, buttons))
                continue;
            CPoint p = local;
            if (child->onMouseMoved(p, buttons) == kMouseHandled) {
                answer = kMouseHandled;
                break;
            }
        }
        releaseSnapshot(views);
    }
    // Hover is brought up to date after every move, whoever took it.
    hoverUpdate(local, buttons);
    return answer;
}

CMouseEventResult CViewContainer::onMouseEntered(CPoint& where, const long& buttons)
{
    Hold self(this);
    CPoint local = toLocal(where);
    hoverUpdate(local, buttons);
    // Always answers handled, after the hover update.
    return kMouseHandled;
}

CMouseEventResult CViewContainer::onMouseExited(CPoint& where, const long& buttons)
{
    if (CView* old = mouseOverChild_) {
        Hold self(this);
        Hold hold(old);
        mouseOverChild_ = nullptr;
        old->onMouseExited(where, buttons);
    }
    // Answers kMouseNotImplemented whether or not a child was left.
    return kMouseNotImplemented;
}

bool CViewContainer::hitTest(const CPoint& where, long buttons)
{
    return CView::hitTest(where, buttons);
}

bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance, const long& buttons)
{
    if (children_.empty())
        return false;
    Hold self(this);
    const CPoint local = toLocal(where);
    bool taken = false;
    std::vector<CView*> views = snapshotReversed();
    for (CView* child : views) {
        // Children with wheel input turned off are skipped, the topmost eligible child first.
        if (!isChild(child) || !isEligible(child, local, buttons) || !child->isWheelActive())
            continue;
        if (child->onWheel(local, axis, distance, buttons)) {
            // The child that takes the wheel becomes the capture child, so following moves and the
            // next release go to it first.
            if (isChild(child))
                mouseDownChild_ = child;
            taken = true;
            break;
        }
    }
    releaseSnapshot(views);
    return taken;
}

bool CViewContainer::onWheel(const CPoint& where, const float& distance, const long& buttons)
{
    // The plain form is the vertical axis.
    const CMouseWheelAxis axis = kMouseWheelAxisY;
    return onWheel(where, axis, distance, buttons);
}

long CViewContainer::routeKey(AmbriKeyCode& key, long (CView::*handler)(AmbriKeyCode&))
{
    Hold self(this);
    long answer = kKeyNotHandled;
    std::vector<CView*> views = snapshotReversed();
    for (CView* child : views) {
        if (!isChild(child))
            continue;
        // Called through a pointer to member, so each child's own override runs.
        answer = (child->*handler)(key);
        // Stops at the first answer other than kKeyNotHandled; with no children that value is
        // returned.
        if (answer != kKeyNotHandled)
            break;
    }
    releaseSnapshot(views);
    return answer;
}

long CViewContainer::onKeyDown(AmbriKeyCode& key)
{
    return routeKey(key, &CView::onKeyDown);
}

long CViewContainer::onKeyUp(AmbriKeyCode& key)
{
    return routeKey(key, &CView::onKeyUp);
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const
{
    // Null without a frame, when hidden or when empty.
    if (!frame_ || !visible_ || children_.empty())
        return nullptr;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        CView* child = it->view;
        if (!child->isVisible() || !child->hitTest(where, -1))
            continue;
        // The deep form returns whatever the nested container finds, even null, without going on
        // to the children below it.
        if (deep && child->isTypeOf("CViewContainer")) {
            // The deep form converts into the child's own coordinates.
            const CRect& s = child->getViewSize();
            return static_cast<CViewContainer*>(child)->getViewAt(CPoint(where.x - s.left, where.y - s.top), deep);
        }
        return child;
    }
    return nullptr;
}

CViewContainer* CViewContainer::getContainerAt(const CPoint& where, bool deep) const
{
    auto* self = const_cast<CViewContainer*>(this);
    if (!frame_)
        return nullptr;
    if (children_.empty())
        return self;
    const CPoint local = toLocal(where);
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        CView* child = it->view;
        const CRect& m = child->getMouseableArea();
        // A child counts when the point lies in its mouseable area, all four edges inclusive.
        if (!child->isVisible() || !(m.left <= local.x && local.x <= m.right && m.top <= local.y && local.y <= m.bottom))
            continue;
        if (deep && child->isTypeOf("CViewContainer"))
            return static_cast<CViewContainer*>(child)->getContainerAt(local, deep);
        // A hit child that is not a container, or a shallow search, answers this container; so
        // does a point over no child.
        return self;
    }
    return self;
}

bool CViewContainer::hitTestSubViews(const CPoint& where, long buttons)
{
    const CPoint local = toLocal(where);
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if (it->view->getMouseEnabled() && it->view->hitTest(local, buttons))
            return true;
    return false;
}

void CViewContainer::onDragEnter(CDragContainer* drag, const CPoint& where)
{
    if (!frame_)
        return;
    Hold self(this);
    const CPoint local = toLocal(where);
    // Any drag child from before is left first.
    if (CView* old = dragChild_) {
        Hold hold(old);
        dragChild_ = nullptr;
        old->onDragLeave(drag, local);
    }
    CView* under = getViewAt(local, false);
    if (under) {
        Hold hold(under);
        // Set before the enter call, so a move nested in the handler already sees it; cleared
        // after if the child left the list and the pointer was not changed meanwhile.
        dragChild_ = under;
        under->onDragEnter(drag, local);
        if (!isChild(under) && dragChild_ == under)
            dragChild_ = nullptr;
    }
}

void CViewContainer::onDragMove(CDragContainer* drag, const CPoint& where)
{
    if (!frame_)
        return;
    Hold self(this);
    const CPoint local = toLocal(where);
    CView* under = getViewAt(local, false);
    // A different view under the point means leave the old one, then enter the new one; the same
    // view gets a plain move.
    if (under != dragChild_) {
        Hold holdUnder(under);
        if (CView* old = dragChild_) {
            Hold hold(old);
            dragChild_ = nullptr;
            old->onDragLeave(drag, local);
        }
        if (under && isChild(under)) {
            under->onDragEnter(drag, local);
            if (isChild(under))
                dragChild_ = under;
        }
    } else if (CView* child = dragChild_) {
        Hold hold(child);
        child->onDragMove(drag, local);
    }
}

void CViewContainer::onDragLeave(CDragContainer* drag, const CPoint& where)
{
    if (!frame_)
        return;
    if (CView* old = dragChild_) {
        Hold self(this);
        Hold hold(old);
        dragChild_ = nullptr;
        old->onDragLeave(drag, toLocal(where));
    }
}

bool CViewContainer::onDrop(CDragContainer* drag, const CPoint& where)
{
    if (!frame_)
        return false;
    Hold self(this);
    const CPoint local = toLocal(where);
    CView* under = getViewAt(local, false);
    Hold holdUnder(under);
    // The drop goes to the view under the point; a different drag child is left first.
    if (under != dragChild_) {
        if (CView* old = dragChild_) {
            Hold hold(old);
            dragChild_ = nullptr;
            old->onDragLeave(drag, local);
        }
        dragChild_ = under;
    }
    // Nothing droppable under the point: a remaining drag child is left, and the drop is refused.
    if (!under || !isChild(under)) {
        if (CView* old = dragChild_) {
            dragChild_ = nullptr;
            if (old != under) {
                Hold hold(old);
                old->onDragLeave(drag, local);
            }
        }
        return false;
    }
    const bool taken = under->onDrop(drag, local);
    if (dragChild_ == under)
        dragChild_ = nullptr;
    // After the drop the child is also left, ending its drag, and the pointer is already cleared.
    under->onDragLeave(drag, local);
    return taken;
}

} // namespace Ambri
