/*
 * Implements the root view. It owns the platform frame, an offscreen bitmap with its renderer, and
 * two rectangle lists: invalidations collect in one and are replayed under a lock when drawing.
 * idle turns marks made on other threads into dirty areas and asks the platform to paint; draw
 * then repaints either the whole frame or each collected rectangle. Edit gestures, tempo and
 * coordinate conversion go on to the editor. Dialogs, menus, the cursor and text fields go to the
 * platform frame, and DrawHost gives a draw context the frame's size, renderer and offscreen.
 */
#include "gui/views/CFrame.h"

#include "framework/ZentilOS.h"
#include "gui/drawing/CMACBitmap.h"
#include "gui/drawing/DravixAGG.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CDirtyRectHelper.h"
#include "gui/views/IFrame.h"
#include "gui/views/ReferenceHold.h"

#include <cstring>

namespace Ambri {

// The frame is its own frame and counts as attached from the start; dirty_ makes the first draw
// repaint everything.
CFrame::CFrame(const CRect& size, void* hostWindow, CAmbriselEditor* editor)
    : CViewContainer(size, nullptr, nullptr), hostWindow_(hostWindow), editor_(editor)
{
    lock_.initSection();
    dirtyList_ = new CDirtyRectHelper();
    renderList_ = new CDirtyRectHelper();
    attached_ = true;
    setFrame(this);
    platformFrame_ = IFrame::createPlatformFrame(this, size, hostWindow);
    offscreen_ = new CMACBitmap();
    // Sizes are truncated to whole pixels, so a width of 400.7 gives 400.
    const auto w = static_cast<unsigned>(static_cast<int>(size.width()));
    const auto h = static_cast<unsigned>(static_cast<int>(size.height()));
    offscreen_->setSize(w, h);
    renderer_ = new DravixAGG();
    if (offscreen_->getPixelPtr())
        renderer_->attach(static_cast<unsigned char*>(offscreen_->getPixelPtr()), offscreen_->getWidth(),
                          offscreen_->getHeight(), offscreen_->getStride());
    dirty_ = true;
}

CFrame::~CFrame()
{
    // The modal view is taken out without forget, and the child pointers are cleared, before
    // removeAll runs.
    if (CView* modal = modalView_) {
        modalView_ = nullptr;
        CViewContainer::removeView(modal, false);
    }
    if (platformFrame_)
        platformFrame_->setMouseCursor(kCursorDefault);
    focusView_ = nullptr;
    removeAll(true);
    if (platformFrame_) {
        // The platform frame is detached before it is forgotten, and the drawing resources are
        // deleted only after that.
        platformFrame_->detachFrame();
        platformFrame_->forget();
        platformFrame_ = nullptr;
    }
    delete renderer_;
    renderer_ = nullptr;
    delete offscreen_;
    offscreen_ = nullptr;
    delete dirtyList_;
    dirtyList_ = nullptr;
    delete renderList_;
    renderList_ = nullptr;
    lock_.freeSection();
    attached_ = false;
}

void CFrame::addDirtyRect(const CRect& rect, CView*)
{
    if (!dirtyList_)
        return;
    // With 64 rectangles pending, collecting stops and the whole frame is repainted instead.
    if (dirtyList_->size() >= 64) {
        dirty_ = true;
        return;
    }
    for (int32_t i = 0; i < dirtyList_->size(); ++i) {
        const CRect& r = (*dirtyList_)[i];
        // Skips a rectangle equal to or inside one already listed: with (0,0,100,100) listed,
        // (10,10,50,50) adds nothing. A larger new rectangle is still added beside the smaller
        // one.
        if (r == rect || (r.left <= rect.left && r.top <= rect.top && r.right >= rect.right && r.bottom >= rect.bottom))
            return;
    }
    dirtyList_->push_back(rect);
}

void CFrame::localRectToFrameRect(CView* view, CRect& rect) const
{
    if (!view)
        return;
    // Adds the top-left of each ancestor up to, but not including, the frame: a view inside a
    // container at (20,30) has its rectangle moved by (20,30).
    for (CView* p = view->getParentView(); p && p != static_cast<const CView*>(this); p = p->getParentView()) {
        const CRect& s = p->getViewSize();
        rect.offset(CPoint(s.left, s.top));
    }
}

void CFrame::renderArea(CDrawContext* context, const CRect& area)
{
    context->remember();
    const CRect saved = context->getClipRect();
    CRect savedLocal = saved;
    // The saved clip is moved back by the context offset before being intersected with the area,
    // and that moved clip is what gets restored.
    savedLocal.offset(CPoint(-context->offset.x, -context->offset.y));
    CRect clip = area;
    clip.bound(savedLocal);
    context->setClipRect(clip);
    if (area.width() > 0 && area.height() > 0)
        CViewContainer::drawRect(context, area);
    context->setClipRect(savedLocal);
    context->forget();
}

void CFrame::draw(CDrawContext* context)
{
    if (!context)
        return;
    lock_.enter();
    bool rendered = false;
    if (DravixAGG* r = context->getAGGRenderer())
        r->masterAlpha(1.0);
    // A full repaint supersedes the listed rectangles, so they are dropped.
    if (dirty_) {
        dirty_ = false;
        dirtyList_->clear();
        renderArea(context, size_);
        rendered = true;
    } else {
        // The list is copied out and cleared before drawing, so rectangles added while drawing
        // wait for the next draw.
        renderList_->copyFrom(*dirtyList_);
        dirtyList_->clear();
        for (int32_t i = 0; i < renderList_->size(); ++i)
            renderArea(context, (*renderList_)[i]);
        rendered = renderList_->size() > 0;
        renderList_->clear();
    }
    context->resetClipRect();
    lock_.leave();
    // Invalidation happens after the lock is left, and only when something was drawn.
    if (rendered)
        invalidRect(size_);
}

void CFrame::drawRect(CDrawContext* context, const CRect& rect)
{
    // Without a context, one is made for this call and released with forget.
    CDrawContext* ctx = context ? context : createDrawContext();
    renderArea(ctx, rect);
    if (!context)
        ctx->forget();
}

void CFrame::invalidRect(CRect rect)
{
    if (platformFrame_)
        platformFrame_->invalidRect(rect);
}

void CFrame::invalid()
{
    invalidRect(size_);
    dirty_ = false;
}

void CFrame::idle()
{
    // Marks made on other threads since the last tick become dirty rectangles here.
    ReferenceHold<CFrame> hold(this);
    // Read before the walk: a mark made during it raises the count again and is collected next time.
    const uint32_t marks = CView::asyncMarkCount();
    // collected_ forces a collection on the first tick; later ticks collect only when the mark
    // count has changed. The hold keeps the frame alive through collection and painting.
    if (!collected_ || marks != collectedMarks_) {
        collected_ = true;
        collectedMarks_ = marks;
        collectDirtyFromAnyThread();
    }
    if (platformFrame_)
        platformFrame_->paint();
}

uint32_t CFrame::getTicks() const
{
    return IFrame::getTicks();
}

bool CFrame::getPosition(double& x, double& y) const
{
    CPoint p(0, 0);
    // Always true; without a platform frame or a position, the answer is 0, 0.
    if (!platformFrame_ || !platformFrame_->getGlobalPosition(p))
        p = CPoint(0, 0);
    x = p.x;
    y = p.y;
    return true;
}

bool CFrame::setSize(double width, double height)
{
    if (!platformFrame_)
        return false;
    const CRect wanted(size_.left, size_.top, size_.left + width, size_.top + height);
    // The platform answers for the new size, while size_ itself is re-applied unchanged, with
    // invalidation.
    const bool answer = platformFrame_->setSize(wanted);
    CRect current = size_;
    CViewContainer::setViewSize(current, true);
    return answer;
}

bool CFrame::getSize(CRect* size) const
{
    return size && platformFrame_ && platformFrame_->getSize(*size);
}

bool CFrame::getSize(CRect& size) const
{
    return platformFrame_ && platformFrame_->getSize(size);
}

void CFrame::setViewSize(CRect& size, bool invalid)
{
    // The platform is resized first, then the container takes the new rectangle.
    setSize(size.width(), size.height());
    CViewContainer::setViewSize(size, invalid);
}

bool CFrame::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "CFrame") == 0 || CViewContainer::isTypeOf(name));
}

bool CFrame::removeView(CView* view, const bool& withForget)
{
    if (view && view == modalView_)
        modalView_ = nullptr;
    return CViewContainer::removeView(view, withForget);
}

bool CFrame::removeAll(const bool& withForget)
{
    // Cleared before the children go, so no pointer outlives its view.
    modalView_ = nullptr;
    focusView_ = nullptr;
    mouseOverChild_ = nullptr;
    return CViewContainer::removeAll(withForget);
}

void CFrame::beginEdit(Zentil::ParameterProperty* parameter)
{
    if (editor_ && parameter)
        editor_->beginEdit(parameter);
}

void CFrame::endEdit(Zentil::ParameterProperty* parameter)
{
    if (editor_ && parameter)
        editor_->endEdit(parameter);
}

void CFrame::performEdit(Zentil::ParameterProperty* parameter)
{
    if (editor_ && parameter)
        editor_->performEdit(parameter);
}

bool CFrame::getCurrentMouseLocation(CPoint& where) const
{
    where = lastMousePosition_;
    // Always true: answers the last stored position, not a live query.
    return true;
}

long CFrame::getCurrentMouseButtons() const
{
    long buttons = 0;
    // The platform's live button state wins; lastButtons_ is used only when the platform cannot
    // answer.
    if (platformFrame_ && platformFrame_->getCurrentMouseButtons(buttons))
        return buttons;
    return lastButtons_;
}

void CFrame::setCursor(CCursorType type)
{
    if (platformFrame_)
        platformFrame_->setMouseCursor(type);
}

IOSOptionMenu* CFrame::createOptionMenu()
{
    return platformFrame_ ? platformFrame_->createOptionMenu(this) : nullptr;
}

IOSTextEdit* CFrame::createOSTextEdit(ITextEditCallback* callback, CView* view)
{
    return platformFrame_ ? platformFrame_->createPlatformTextEdit(this, callback, view) : nullptr;
}

PlatformMenuChoice CFrame::popUpMenu(const PlatformMenuRequest& request)
{
    return platformFrame_ ? platformFrame_->popUpMenu(request) : PlatformMenuChoice();
}

PlatformFileDialogResult CFrame::runFileDialog(const PlatformFileDialogRequest& request)
{
    if (platformFrame_)
        return platformFrame_->runFileDialog(request);
    PlatformFileDialogResult none;
    none.error = "no dialog available";
    return none;
}

float CFrame::getEffectTempo()
{
    return editor_ ? editor_->getEffectTempo() : -1.0f;
}

CDrawContext* CFrame::createDrawContext()
{
    void* window = platformFrame_ ? platformFrame_->getSystemWindow() : nullptr;
    // The context reaches the frame's size, renderer and offscreen through drawHost_.
    return new CDrawContext(this, nullptr, window, &drawHost_);
}

void CFrame::convertWorldToPlugin(CPoint& point) const
{
    if (editor_)
        editor_->convertWorldToPlugin(point);
}

void CFrame::convertPluginToWorld(CPoint& point) const
{
    if (editor_)
        editor_->convertPluginToWorld(point);
}

CRect CFrame::convertPluginToWorld(CRect& rect) const
{
    if (editor_)
        return editor_->convertPluginToWorld(rect);
    return rect;
}

CRect CFrame::DrawHost::getViewSize() const
{
    return frame_.getViewSize();
}

bool CFrame::DrawHost::getPlatformFrameSize(CRect& size) const
{
    return frame_.getSize(size);
}

DravixAGG* CFrame::DrawHost::getAGGRenderer() const
{
    return frame_.renderer_;
}

IOSBitmap* CFrame::DrawHost::getOffscreen() const
{
    return frame_.offscreen_;
}

} // namespace Ambri
