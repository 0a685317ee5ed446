/*
 * Implements the container's child list, drawing, invalidation, visibility, focus, attachment and
 * the collection of marks set from other threads. children_ holds the children in drawing order:
 * the first is painted first, at the back, and add, remove and replace keep each child's
 * attachment in step with the container's own attached_ flag. Loops that call into children go
 * through a referenced snapshot and re-check isChild before each call, so a callee may change the
 * list under them. Drawing shifts the context's offsets by the container's origin, narrows the
 * clip, paints the background and then the children, and restores the context. Invalidation climbs
 * through the parents to the frame, converted into each parent's coordinates on the way.
 */
#include "gui/views/CViewContainer.h"

#include "gui/drawing/CBitmap.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/views/CControl.h"
#include "gui/views/CFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ambri {

CViewContainer::CViewContainer(const CRect& size, CFrame* frame, CBitmap* background) : CView(size)
{
    setFrame(frame);
    setBackground(background);
    backgroundColor_ = kBlackCColor;
}

// Each child is duplicated with its own newCopy and passed to addView, so the copy owns separate
// children under the same refusal rules as any other add.
CViewContainer::CViewContainer(const CViewContainer& other)
    : CView(other),
      backgroundColor_(other.backgroundColor_),
      backgroundOffset_(other.backgroundOffset_),
      offscreen_(other.offscreen_)
{
    for (const auto& info : other.children_)
        addView(info.view->newCopy());
}

CViewContainer::~CViewContainer()
{
    // Drops the reference held on every child; removed() reaches a child only while this container
    // is attached.
    removeAll(true);
}

long CViewContainer::notify(CBaseObject* sender, const char* message)
{
    // Compared by pointer, so only the kMsgCheckIfViewContainer constant itself is answered here,
    // and the children are not asked.
    if (message == kMsgCheckIfViewContainer)
        return 1;
    long answer = 0;
    std::vector<CView*> views = snapshotReversed();
    // The snapshot is last child first, so walking it backwards asks the children first to last.
    // The loop stops at the first answer of 1; otherwise the last child's answer is returned, or 0
    // when there are no children.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if (!isChild(*it))
            continue;
        answer = (*it)->notify(sender, message);
        if (answer == 1)
            break;
    }
    releaseSnapshot(views);
    return answer;
}

bool CViewContainer::addView(CView* view)
{
    // A refused view stays with the caller, reference included.
    if (!view || view->isAttached() || isChild(view))
        return false;
    // Appended, so it is drawn last and asked first for input.
    children_.push_back(CViewInfo{view});
    // Attachment waits for attached() when the container itself is not attached yet; once
    // attached, the new child is dirtied so it draws at the next render.
    if (attached_) {
        view->attached(this);
        view->setDirty(true);
    }
    return true;
}

bool CViewContainer::addView(CView* view, CRect& mouseableArea, bool mouseEnabled)
{
    if (!addView(view))
        return false;
    // Applied only after a successful add, so a refused view keeps its old mouse settings.
    view->setMouseEnabled(mouseEnabled);
    view->setMouseableArea(mouseableArea);
    return true;
}

bool CViewContainer::addView(CView* view, CView* before)
{
    if (!view || view->isAttached() || isChild(view))
        return false;
    // When before is not a child (null included), find_if yields end() and the view is appended.
    auto it = std::find_if(children_.begin(), children_.end(), [before](const CViewInfo& i) { return i.view == before; });
    children_.insert(it, CViewInfo{view});
    if (attached_) {
        view->attached(this);
        view->setDirty(true);
    }
    return true;
}

void CViewContainer::forgetChildPointers(CView* view)
{
    if (mouseOverChild_ == view)
        mouseOverChild_ = nullptr;
    if (mouseDownChild_ == view)
        mouseDownChild_ = nullptr;
    if (dragChild_ == view)
        dragChild_ = nullptr;
}

bool CViewContainer::removeView(CView* view, const bool& withForget)
{
    // Runs even when the view is not a child, so stale pointers are dropped in any case.
    forgetChildPointers(view);
    auto it = std::find_if(children_.begin(), children_.end(), [view](const CViewInfo& i) { return i.view == view; });
    if (it == children_.end())
        return false;
    // Unlinked first: whatever removed() or the destructor does, the list never holds a dead view.
    children_.erase(it);
    if (attached_)
        view->removed(this);
    // withForget true drops the container's reference; false leaves it with the caller.
    if (withForget)
        view->forget();
    return true;
}

bool CViewContainer::removeAll(const bool& withForget)
{
    mouseOverChild_ = nullptr;
    mouseDownChild_ = nullptr;
    dragChild_ = nullptr;
    // Detach the list first: a child's removal may reach back into this container.
    std::vector<CViewInfo> views;
    views.swap(children_);
    for (auto& info : views) {
        // Each detached child gets removed() only when the container is attached, matching what
        // addView did.
        if (attached_)
            info.view->removed(this);
        if (withForget)
            info.view->forget();
    }
    // True in every case, even for an empty list.
    return true;
}

bool CViewContainer::isChild(CView* view) const
{
    return std::any_of(children_.begin(), children_.end(), [view](const CViewInfo& i) { return i.view == view; });
}

CView* CViewContainer::getView(long index) const
{
    // Valid indexes are 0 to getNbViews() - 1; anything else, such as -1 or the count itself,
    // answers null.
    if (index < 0 || index >= static_cast<long>(children_.size()))
        return nullptr;
    return children_[static_cast<size_t>(index)].view;
}

void CViewContainer::bringViewToFront(CView* view)
{
    auto it = std::find_if(children_.begin(), children_.end(), [view](const CViewInfo& i) { return i.view == view; });
    if (it == children_.end())
        return;
    CViewInfo info = *it;
    children_.erase(it);
    // Moved to the end: drawn over its siblings and offered input before them.
    children_.push_back(info);
}

bool CViewContainer::replaceView(CView* oldView, CView* newView, bool withForget)
{
    // Checked before the other refusals so that replacing a child by itself changes nothing.
    if (oldView && oldView == newView)
        return isChild(oldView);
    if (!newView || newView->isAttached() || !isChild(oldView) || isChild(newView))
        return false;
    // The new view is linked and attached before the old one goes, so the slot is never empty.
    auto it = std::find_if(children_.begin(), children_.end(), [oldView](const CViewInfo& i) { return i.view == oldView; });
    // Inserted just before the old view, whose removal then leaves the new one at the old index:
    // [A, B, C] replacing B by N becomes [A, N, B, C] and then [A, N, C].
    children_.insert(it, CViewInfo{newView});
    if (attached_) {
        newView->attached(this);
        newView->setDirty(true);
    }
    return removeView(oldView, withForget);
}

std::vector<CView*> CViewContainer::snapshotReversed() const
{
    std::vector<CView*> views;
    views.reserve(children_.size());
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        // The reference keeps each view alive for the loop even if a callee removes it from the
        // list.
        it->view->remember();
        views.push_back(it->view);
    }
    return views;
}

void CViewContainer::releaseSnapshot(std::vector<CView*>& views)
{
    for (CView* v : views)
        v->forget();
    views.clear();
}

void CViewContainer::setBackgroundColor(CColor color)
{
    backgroundColor_ = color;
    setDirty(true);
}

CPoint& CViewContainer::frameToLocal(CPoint& point) const
{
    // Takes off this container's origin, then lets each enclosing container take off its own,
    // stopping at the first parent that is not a container. A container at (10, 20) inside one at
    // (100, 50) turns (130, 90) into (120, 70) and then (20, 20).
    point.x -= size_.left;
    point.y -= size_.top;
    if (parent_ && parent_->isTypeOf("CViewContainer"))
        return parent_->frameToLocal(point);
    return point;
}

CPoint& CViewContainer::localToFrame(CPoint& point) const
{
    point.x += size_.left;
    point.y += size_.top;
    if (parent_ && parent_->isTypeOf("CViewContainer"))
        return parent_->localToFrame(point);
    return point;
}

CRect CViewContainer::getVisibleSize(CRect rect) const
{
    // The rect goes into the parent's coordinates, is cut to this container, handed up for the
    // next level to cut, and comes back local. With size (10, 10, 110, 60), rect (0, 0, 200, 200)
    // becomes (10, 10, 210, 210), is bounded to (10, 10, 110, 60) and returns as (0, 0, 100, 50).
    rect.offset(CPoint(size_.left, size_.top));
    rect.bound(size_);
    // The frame ends the walk instead of asking itself.
    if (static_cast<const CView*>(frame_) != this) {
        if (parent_ && parent_->isTypeOf("CViewContainer"))
            rect = static_cast<const CViewContainer*>(parent_)->getVisibleSize(rect);
        else if (frame_)
            rect = frame_->getVisibleSize(rect);
    }
    rect.offset(CPoint(-size_.left, -size_.top));
    return rect;
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& update)
{
    const CPoint savedGlobal = context->globalOffset;
    const CPoint savedOffset = context->offset;
    // Floored so children are placed on whole pixels whatever the container's fractional origin.
    const double dx = std::floor(size_.left);
    const double dy = std::floor(size_.top);
    context->globalOffset.x += dx;
    context->globalOffset.y += dy;
    context->offset.x += dx;
    context->offset.y += dy;

    // update arrives in the parent's coordinates; local is the same area in this container's.
    CRect local = update;
    local.offset(CPoint(-size_.left, -size_.top));
    CRect savedClip = context->getClipRect();
    // The context's current clip is brought into local coordinates by the offset just shifted,
    // then narrowed to the update.
    savedClip.offset(CPoint(-context->offset.x, -context->offset.y));
    CRect clip = local;
    clip.bound(savedClip);
    context->setClipRect(clip);

    drawBackgroundRect(context, local);

    // Children are painted first to last, so later ones cover earlier ones.
    forEachChild([&](CView* child) {
        if (!checkUpdateRect(child, local) || !child->isVisible())
            return;
        // Each child is clipped to its own rect within the container's clip; an empty overlap
        // skips its drawing.
        CRect childClip = child->getViewSize();
        childClip.bound(clip);
        if (childClip.width() != 0 && childClip.height() != 0) {
            context->setClipRect(childClip);
            // The child receives the container's local clip as its update rect.
            child->drawRect(context, clip);
        }
    });

    context->setClipRect(savedClip);
    context->globalOffset = savedGlobal;
    context->offset = savedOffset;
}

void CViewContainer::draw(CDrawContext* context)
{
    // size_ is in the parent's coordinates, which drawRect expects.
    CRect whole = size_;
    drawRect(context, whole);
}

bool CViewContainer::checkUpdateRect(CView* view, const CRect& rect)
{
    return view->checkUpdate(rect) && view->isVisible();
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, CRect& rect)
{
    // rect is local. The bitmap covers the whole container from backgroundOffset_, limited to rect
    // within the current clip; the clip is put back afterwards.
    if (background_) {
        CRect saved = context->getClipRect();
        saved.offset(CPoint(-context->offset.x, -context->offset.y));
        CRect clip = rect;
        clip.bound(saved);
        context->setClipRect(clip);
        const CRect destination(0, 0, size_.width(), size_.height());
        if (transparent_)
            background_->drawTransparent(context, destination, backgroundOffset_);
        else
            background_->draw(context, destination, backgroundOffset_);
        context->setClipRect(saved);
    } else if (!transparent_) {
        context->setFillColor(backgroundColor_);
        context->setFrameColor(backgroundColor_);
        context->drawRect(rect, kDrawFilledAndStroked);
    }
}

void CViewContainer::invalidRect(CRect rect)
{
    // A hidden container passes nothing up.
    if (!visible_)
        return;
    // rect is local: it is moved into the parent's coordinates and cut to this container, and an
    // empty result is dropped.
    rect.offset(CPoint(size_.left, size_.top));
    rect.bound(size_);
    if (rect.isEmpty())
        return;
    if (parent_)
        parent_->invalidRect(rect);
    else if (frame_ && static_cast<CView*>(frame_) != this)
        frame_->invalidRect(rect);
}

void CViewContainer::invalid()
{
    if (!visible_)
        return;
    if (parent_)
        parent_->invalidRect(size_);
    else if (frame_ && static_cast<CView*>(frame_) != this)
        frame_->invalidRect(size_);
}

bool CViewContainer::invalidateDirtyViews()
{
    if (!visible_)
        return true;
    // A dirty container invalidates its whole area and skips its children, since that area covers
    // them.
    if (dirty_) {
        if (parent_)
            parent_->invalidRect(size_);
        else if (frame_ && static_cast<CView*>(frame_) != this)
            frame_->invalidRect(size_);
        return true;
    }
    forEachChild([](CView* child) {
        if (!child->isDirty() || !child->isVisible())
            return;
        // Containers look further down for dirty views; other dirty children are set dirty again.
        if (child->isTypeOf("CViewContainer"))
            static_cast<CViewContainer*>(child)->invalidateDirtyViews();
        else
            child->setDirty(true);
    });
    // True in every case, hidden container included.
    return true;
}

bool CViewContainer::isDirty() const
{
    if (dirty_)
        return true;
    // Children are measured against the container's own area, from (0, 0), so a dirty child lying
    // wholly outside it does not count.
    const CRect area(0, 0, size_.width(), size_.height());
    for (const auto& info : children_) {
        if (!info.view->isDirty() || !info.view->isVisible())
            continue;
        CRect r = info.view->getViewSize();
        r.bound(area);
        if (r.width() > 0 && r.height() > 0)
            return true;
    }
    return false;
}

void CViewContainer::setVisible(bool visible)
{
    // Children change before the container's own flag.
    setSubViewsVisible(visible);
    CView::setVisible(visible);
}

void CViewContainer::setSubViewsVisible(bool visible)
{
    forEachChild([&](CView* child) { child->setVisible(visible); });
}

void CViewContainer::setViewSize(CRect& size, bool invalid)
{
    CView::setViewSize(size, invalid);
    // Children hear of the new size once the container's own size is set.
    parentSizeChanged();
}

void CViewContainer::parentSizeChanged()
{
    forEachChild([&](CView* child) { child->parentSizeChanged(); });
}

void CViewContainer::looseFocus()
{
    forEachChild([&](CView* child) { child->looseFocus(); });
}

void CViewContainer::takeFocus()
{
    forEachChild([&](CView* child) { child->takeFocus(); });
}

bool CViewContainer::advanceNextFocusView(CView* oldFocus, bool reverse)
{
    if (children_.empty())
        return false;
    std::vector<CView*> order;
    for (const auto& info : children_)
        order.push_back(info.view);
    // Reverse walks the same list from last child to first.
    if (reverse)
        std::reverse(order.begin(), order.end());
    size_t start = 0;
    if (oldFocus) {
        auto it = std::find(order.begin(), order.end(), oldFocus);
        if (it == order.end())
            return false;
        // The search starts just after the old focus; an old focus that is not a direct child ends
        // it with false. With [A, B, C], old focus B and reverse, the order is [C, B, A] and the
        // search starts at A.
        start = static_cast<size_t>(it - order.begin()) + 1;
    }
    for (size_t i = start; i < order.size(); ++i) {
        CView* candidate = order[i];
        if (!isChild(candidate))
            continue;
        if (candidate->wantsFocus()) {
            // True is answered even without a frame, when no focus is set.
            if (frame_)
                frame_->setFocusView(candidate);
            return true;
        }
        // A nested container is searched from its own start for a view that wants focus.
        if (candidate->isTypeOf("CViewContainer") &&
            static_cast<CViewContainer*>(candidate)->advanceNextFocusView(nullptr, reverse))
            return true;
    }
    return false;
}

bool CViewContainer::attached(CView* parent)
{
    if (attached_)
        return false;
    // The frame comes from the parent before the children attach, so they take up the same frame.
    setFrame(parent ? parent->getFrame() : nullptr);
    forEachChild([this](CView* child) { child->attached(this); });
    // The container's own CView::attached runs after its children's.
    return CView::attached(parent);
}

bool CViewContainer::removed(CView* parent)
{
    if (!attached_)
        return false;
    // The routing pointers are cleared before the children are removed.
    mouseOverChild_ = nullptr;
    mouseDownChild_ = nullptr;
    dragChild_ = nullptr;
    forEachChild([this](CView* child) { child->removed(this); });
    return CView::removed(parent);
}

bool CViewContainer::isTypeOf(const char* name) const
{
    // A null name answers false.
    return name && (std::strcmp(name, "CViewContainer") == 0 || CView::isTypeOf(name));
}

CView* CViewContainer::newCopy() const
{
    return new CViewContainer(*this);
}

void CViewContainer::collectDirtyFromAnyThread()
{
    forEachChild([](CView* child) {
        // exchange takes each mark once, so one mark means one applyDirtyFromAnyThread. The
        // container's own mark is left for its parent's walk.
        if (child->takeDirtyFromAnyThread())
            child->applyDirtyFromAnyThread();
        // Containers are walked whatever their own mark, since marks may lie anywhere below.
        if (child->isTypeOf("CViewContainer"))
            static_cast<CViewContainer*>(child)->collectDirtyFromAnyThread();
    });
}

CPoint CViewContainer::toLocal(const CPoint& where) const
{
    // Turns a point in the parent's coordinates into this container's.
    return CPoint(where.x - size_.left, where.y - size_.top);
}

} // namespace Ambri
