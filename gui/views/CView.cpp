/*
 * Gives every view its shared base behaviour: geometry and a mouseable area, an optional
 * background bitmap, dirty reporting through the frame, and attachment to a parent and a frame.
 * attached and removed set parent_ and frame_, and setFrame holds a reference on the frame unless
 * the view is that frame. setDirty, setViewSize and the visibility setters turn local changes into
 * frame-coordinate dirty rectangles. The event, drag and key handlers answer not handled, for
 * subclasses to override.
 */
#include "gui/views/CView.h"

#include "framework/ZentilOS.h"
#include "gui/drawing/CBitmap.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CFrame.h"

#include <cstring>

namespace Ambri {

std::atomic<uint32_t> CView::asyncMarks_{0};

CView::CView(const CRect& size) : size_(size), mouseableArea_(size) {}

// A copy takes the geometry, flags and background, with its own reference on the background, but
// no parent or frame, so it starts detached.
CView::CView(const CView& other)
    : CBaseObject(),
      size_(other.size_),
      mouseableArea_(other.mouseableArea_),
      mouseEnabled_(other.mouseEnabled_),
      transparent_(other.transparent_),
      wantsFocus_(other.wantsFocus_),
      wheelActive_(other.wheelActive_),
      background_(other.background_)
{
    if (background_)
        background_->remember();
}

CView::~CView()
{
    if (background_)
        background_->forget();
    // A frame is its own frame_ and holds no reference on itself, so only a different frame is
    // released.
    if (frame_ && static_cast<CView*>(frame_) != this)
        frame_->forget();
}

void CView::draw(CDrawContext* context)
{
    if (background_) {
        if (transparent_)
            background_->drawTransparent(context, size_, CPoint(0, 0));
        else
            background_->draw(context, size_, CPoint(0, 0));
    }
    // Drawing clears the flag without reporting anything to the frame.
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect&)
{
    draw(context);
}

bool CView::checkUpdate(const CRect& update) const
{
    // Edges count as touching: a size of 0..10 and an update of 10..20 overlap.
    return size_.left <= update.right && update.left <= size_.right && size_.top <= update.bottom &&
           size_.bottom >= update.top;
}

void CView::setDirty(bool dirty)
{
    dirty_ = dirty;
    // Only the visible part is reported, converted to frame coordinates; a view without a frame
    // just keeps the flag.
    if (dirty && frame_) {
        CRect visible = getVisibleSize();
        frame_->localRectToFrameRect(this, visible);
        frame_->addDirtyRect(visible, this);
    }
}

void CView::invalidRect(CRect rect)
{
    // A detached or hidden view reports nothing, and the rectangle is passed up unchanged.
    if (!attached_ || !visible_)
        return;
    if (parent_)
        parent_->invalidRect(rect);
    else if (frame_ && static_cast<CView*>(frame_) != this)
        frame_->invalidRect(rect);
}

void CView::setVisible(bool visible)
{
    visible_ = visible;
    setDirty(true);
}

void CView::setEnabled(bool enabled)
{
    enabled_ = enabled;
    setDirty(true);
}

CMouseEventResult CView::onMouseDown(CPoint&, const long&)
{
    return kMouseNotImplemented;
}

CMouseEventResult CView::onMouseUp(CPoint&, const long&)
{
    return kMouseNotImplemented;
}

CMouseEventResult CView::onMouseMoved(CPoint&, const long&)
{
    return kMouseNotImplemented;
}

CMouseEventResult CView::onMouseEntered(CPoint&, const long&)
{
    return kMouseNotImplemented;
}

CMouseEventResult CView::onMouseExited(CPoint&, const long&)
{
    return kMouseNotImplemented;
}

bool CView::hitTest(const CPoint& where, long)
{
    // Inclusive on all edges, and tested against the mouseable area rather than the view size.
    return mouseableArea_.left <= where.x && where.x <= mouseableArea_.right && mouseableArea_.top <= where.y &&
           where.y <= mouseableArea_.bottom;
}

bool CView::onWheel(const CPoint&, const float&, const long&)
{
    return false;
}

bool CView::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance, const long& buttons)
{
    // A horizontal wheel without Shift is negated before it reaches the single-axis handler; with
    // Shift, or on the vertical axis, the distance is passed as it is.
    if (axis == kMouseWheelAxisX && !(buttons & kModShift)) {
        const float negated = -distance;
        return onWheel(where, negated, buttons);
    }
    return onWheel(where, distance, buttons);
}

CRect& CView::getMouseableArea(CRect& area) const
{
    area = mouseableArea_;
    return area;
}

bool CView::onDrop(CDragContainer*, const CPoint&)
{
    return false;
}

void CView::onDragEnter(CDragContainer*, const CPoint&) {}
void CView::onDragLeave(CDragContainer*, const CPoint&) {}
void CView::onDragMove(CDragContainer*, const CPoint&) {}

long CView::onKeyDown(AmbriKeyCode&)
{
    return kKeyNotHandled;
}

long CView::onKeyUp(AmbriKeyCode&)
{
    return kKeyNotHandled;
}

void CView::setViewSize(CRect& size, bool invalid)
{
    if (invalid && frame_) {
        // The old area is reported before the size changes, so both the old and the new areas are
        // repainted.
        CRect old = getVisibleSize();
        frame_->localRectToFrameRect(this, old);
        frame_->addDirtyRect(old, this);
    }
    size_ = size;
    if (invalid)
        setDirty(true);
}

CRect& CView::getViewSize(CRect& size) const
{
    size = size_;
    return size;
}

CRect CView::getVisibleSize() const
{
    // The size is clipped by a container parent, otherwise by the frame. A view with neither has
    // an empty visible size.
    if (parent_ && parent_->isTypeOf("CViewContainer"))
        return static_cast<const CViewContainer*>(parent_)->getVisibleSize(size_);
    if (frame_)
        return frame_->getVisibleSize(size_);
    return CRect(0, 0, 0, 0);
}

CPoint& CView::frameToLocal(CPoint& point) const
{
    // Only the parent container converts the point; the view's own position is not applied here.
    if (parent_ && parent_->isTypeOf("CViewContainer"))
        return parent_->frameToLocal(point);
    return point;
}

CPoint& CView::localToFrame(CPoint& point) const
{
    if (parent_ && parent_->isTypeOf("CViewContainer"))
        return parent_->localToFrame(point);
    return point;
}

void CView::setBackground(CBitmap* background)
{
    // Reference the new one first: the old one may be the same bitmap, or held only by this view.
    if (background)
        background->remember();
    CBitmap* old = background_;
    background_ = background;
    if (old)
        old->forget();
    setDirty(true);
}

bool CView::removed(CView*)
{
    if (!attached_)
        return false;
    // The frame hears of the removal while frame_ is still set, so it can drop its focus, modal
    // and child pointers. A view that is not attached answers false and changes nothing.
    if (frame_)
        frame_->onViewRemoved(this);
    parent_ = nullptr;
    setFrame(nullptr);
    attached_ = false;
    return true;
}

bool CView::attached(CView* parent)
{
    if (attached_)
        return false;
    parent_ = parent;
    // The view takes its parent's frame, and null when there is no parent.
    setFrame(parent ? parent->getFrame() : nullptr);
    attached_ = true;
    return true;
}

void CView::setFrame(CFrame* frame)
{
    // A frame takes no reference on itself.
    if (static_cast<CView*>(frame) == this) {
        frame_ = frame;
        return;
    }
    // The new frame is referenced before the old one is released.
    if (frame)
        frame->remember();
    CFrame* old = frame_;
    frame_ = frame;
    if (old && static_cast<CView*>(old) != this)
        old->forget();
}

CAmbriselEditor* CView::getEditor() const
{
    return frame_ ? frame_->getEditor() : nullptr;
}

bool CView::isTypeOf(const char* name) const
{
    return name && std::strcmp(name, "CView") == 0;
}

CView* CView::newCopy() const
{
    return new CView(*this);
}

float CView::getSampleRate() const
{
    CAmbriselEditor* editor = getEditor();
    if (editor && editor->getPlugin())
        return editor->getPlugin()->getSampleRate();
    // 44100 is the answer when there is no editor or plugin to ask.
    return 44100.0f;
}

bool CView::isVisible() const
{
    if (!parent_)
        return visible_;
    if (!visible_)
        return false;
    // size_ is in the parent's coordinates, so it is intersected with the parent's area from 0,0.
    // Example: in a parent 100 wide, a child whose left is at 120 gives an empty area and is
    // invisible. Otherwise each ancestor is checked in turn.
    const CRect& ps = parent_->getViewSize();
    CRect area(0, 0, ps.right - ps.left, ps.bottom - ps.top);
    area.bound(size_);
    if (area.isEmpty())
        return false;
    return parent_->isVisible();
}

} // namespace Ambri
