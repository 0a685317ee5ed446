/*
 * Holds one editor session: a frame built by open, driven by idle, host redraws, keys and the
 * wheel, and torn down by close or the destructor. open builds the frame and lets the derived
 * editor fill it through prepeareGUI. It then renders once and registers with the idle list. lock_
 * is held by close and the destructor, while idle only tries it, so a tick that meets a close in
 * progress is skipped. Points are kept unzoomed: getRect and the convert methods multiply or
 * divide by zoom_.
 */
#include "gui/views/CAmbriselEditor.h"

#include "framework/IdleList.h"
#include "framework/ZentilOS.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/views/CFrame.h"
#include "gui/views/ReferenceHold.h"

#include <algorithm>

namespace Ambri {

CAmbriselEditor::CAmbriselEditor(Zentil::ZentilOS* plugin) : plugin_(plugin)
{
    lock_.initSection();
}

CAmbriselEditor::~CAmbriselEditor()
{
    // An owner that forgot to close would leave a frame whose views point at a dead editor.
    if (frame_)
        CAmbriselEditor::close();
    // Taken under the lock so no idle tick is running while the entry goes.
    lock_.enter();
    Zentil::idleList.remove(this);
    lock_.leave();
    lock_.freeSection();
}

bool CAmbriselEditor::getRect(CRect** rect)
{
    // The scaled rectangle lives in a member so the pointer handed out stays valid after this
    // returns. Example: a 400×300 rectangle at zoom 2 gives 800×600.
    scaledRect_ = CRect(rect_.left * zoom_, rect_.top * zoom_, rect_.right * zoom_, rect_.bottom * zoom_);
    if (rect)
        *rect = &scaledRect_;
    return true;
}

bool CAmbriselEditor::open(void* hostWindow)
{
    // A host that opens twice without closing would leave the first frame behind.
    if (frame_)
        close();
    frame_ = getNewCreateFrame(rect_, hostWindow, this);
    if (!frame_)
        return false;
    prepeareGUI(frame_);
    // Renders the first frame before the host can show it.
    idle();
    // A view may have closed the editor while it was being built.
    if (!frame_)
        return false;
    // Hosts may hand no parent (headless test hosts); the editor is open all the same.
    hostWindow_.store(hostWindow ? hostWindow : static_cast<void*>(frame_), std::memory_order_release);
    // Registration comes last, so idle ticks start only once the editor is fully open.
    Zentil::idleList.add(this);
    return true;
}

void CAmbriselEditor::close()
{
    lock_.enter();
    Zentil::idleList.remove(this);
    hostWindow_.store(nullptr, std::memory_order_release);
    CFrame* frame = frame_;
    // frame_ is cleared before the views are removed, so any call made during removal finds no
    // frame.
    frame_ = nullptr;
    if (frame) {
        // removeAll drops the modal view, focus and captures before it releases the views.
        frame->removeAll(true);
        frame->forget();
    }
    lock_.leave();
}

void CAmbriselEditor::idle()
{
    // Skips this tick rather than block while close or the destructor holds the lock.
    if (!lock_.tryEnter())
        return;
    if (CFrame* frame = frame_)
        frame->idle();
    onIdle();
    lock_.leave();
}

void CAmbriselEditor::draw(CRect* rect)
{
    CFrame* frame = frame_;
    if (!frame)
        return;
    CRect area = frame->getViewSize();
    if (rect) {
        // Corners given in either order are normalised into a proper rectangle.
        area = CRect(std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                     std::max(rect->left, rect->right), std::max(rect->top, rect->bottom));
    }
    // The hold keeps the frame alive while drawing, even if a view releases it.
    ReferenceHold<CFrame> hold(frame);
    CDrawContext* context = frame->createDrawContext();
    frame->drawRect(context, area);
    context->blit(nullptr);
    context->forget();
}

bool CAmbriselEditor::onKeyDown(AmbriKeyCode& key)
{
    CFrame* frame = frame_;
    if (!frame)
        return false;
    ReferenceHold<CFrame> hold(frame);
    // The frame gets a copy, so changes it makes to the key do not reach the host's structure.
    AmbriKeyCode copy = key;
    return frame->onKeyDown(copy) > 0;
}

bool CAmbriselEditor::onKeyUp(AmbriKeyCode& key)
{
    CFrame* frame = frame_;
    if (!frame)
        return false;
    ReferenceHold<CFrame> hold(frame);
    AmbriKeyCode copy = key;
    return frame->onKeyUp(copy) > 0;
}

bool CAmbriselEditor::onWheel(float distance)
{
    CFrame* frame = frame_;
    if (!frame)
        return false;
    CPoint where;
    // The recorded position is in zoomed pixels. It is divided back to the frame's own
    // coordinates.
    frame->getCurrentMouseLocation(where);
    where.x /= zoom_;
    where.y /= zoom_;
    const long buttons = frame->getCurrentMouseButtons();
    ReferenceHold<CFrame> hold(frame);
    return frame->onWheel(where, distance, buttons);
}

void CAmbriselEditor::beginEdit(Zentil::ParameterProperty* parameter)
{
    if (plugin_)
        plugin_->beginEdit(parameter);
}

void CAmbriselEditor::endEdit(Zentil::ParameterProperty* parameter)
{
    if (plugin_)
        plugin_->endEdit(parameter);
}

void CAmbriselEditor::performEdit(Zentil::ParameterProperty* parameter)
{
    if (plugin_)
        plugin_->performEdit(parameter);
}

bool CAmbriselEditor::setSize(int width, int height)
{
    // The size is kept even while closed, so the next open builds the frame at it. The call then
    // returns false.
    rect_ = CRect(0, 0, width, height);
    if (frame_)
        return frame_->setSize(width, height);
    return false;
}

void CAmbriselEditor::setBackground(CBitmap* background)
{
    if (frame_)
        frame_->setBackground(background);
}

CFrame* CAmbriselEditor::getNewCreateFrame(const CRect& rect, void* hostWindow, CAmbriselEditor* editor)
{
    return new CFrame(rect, hostWindow, editor);
}

float CAmbriselEditor::getEffectTempo() const
{
    return plugin_ ? plugin_->getCurrentHostTempo() : 0.0f;
}

void CAmbriselEditor::convertWorldToPlugin(CPoint& point) const
{
    // Example: at zoom 2, the world point (200, 100) becomes (100, 50) in editor coordinates.
    point.x /= zoom_;
    point.y /= zoom_;
}

void CAmbriselEditor::convertPluginToWorld(CPoint& point) const
{
    point.x *= zoom_;
    point.y *= zoom_;
}

CRect CAmbriselEditor::convertPluginToWorld(CRect& rect) const
{
    rect.left *= zoom_;
    rect.top *= zoom_;
    rect.right *= zoom_;
    rect.bottom *= zoom_;
    // The rectangle is scaled in place, and the scaled copy is also returned.
    return rect;
}

} // namespace Ambri
