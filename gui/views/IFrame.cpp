/*
 * Default behaviour of the platform frame, and the entry points that carry native events into the
 * frame. Every deliver method reads frame_ once and returns its "not handled" value when it is
 * null. Otherwise it holds references on this object and the frame for the whole call, converts
 * any position from world to plug-in coordinates, and calls the frame's handler. The mouse and
 * drag variants share one helper each, which picks the CFrame handler through a member-function
 * pointer. Queries a platform cannot answer return false, null or -1, and each platform overrides
 * what it supports.
 */
#include "gui/views/IFrame.h"

#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CMACBitmap.h"
#include "gui/views/CDirtyRectHelper.h"
#include "gui/views/CFrame.h"
#include "gui/views/ReferenceHold.h"

namespace Ambri {

namespace {

// Keeps the platform frame and its frame alive while an event runs: a view may close the editor.
struct HoldBoth {
    HoldBoth(IFrame* self, CFrame* frame) : self_(self), frame_(frame) {}
    ReferenceHold<IFrame> self_;
    ReferenceHold<CFrame> frame_;
};

} // namespace

// Default: the position is unknown.
bool IFrame::getGlobalPosition(CPoint&) const
{
    return false;
}

bool IFrame::queryMouse(CPoint&, long&) const
{
    return false;
}

bool IFrame::getCurrentMousePosition(CPoint& position) const
{
    CPoint world;
    // Starts at -1 so a queryMouse that reports no buttons leaves the "unknown" value; this method
    // ignores the buttons anyway.
    long buttons = -1;
    if (!queryMouse(world, buttons))
        return false;
    // Without a frame the world position is returned unconverted.
    position = world;
    if (frame_)
        frame_->convertWorldToPlugin(position);
    return true;
}

bool IFrame::getCurrentMouseButtons(long& buttons) const
{
    CPoint world;
    long reported = -1;
    // A successful query with buttons still -1 means the pointer is known but the buttons are not;
    // false lets the frame fall back to its recorded buttons.
    if (!queryMouse(world, reported) || reported < 0)
        return false;
    buttons = reported;
    return true;
}

IOSOptionMenu* IFrame::createOptionMenu(CFrame*)
{
    return nullptr;
}

void IFrame::paint()
{
    // A local copy is used because a handler may clear frame_ through detachFrame during the call.
    CFrame* frame = frame_;
    if (!frame)
        return;
    // Nothing dirty, nothing to render: an idle window makes no draw context (and no server round trip).
    if (!frame->isDirty() && frame->getDirtyRects().size() == 0)
        return;
    // Taken before drawing, since a view's draw may close the editor and release either object.
    HoldBoth hold(this, frame);
    CDrawContext* context = frame->createDrawContext();
    frame->draw(context);
    // Drops the context created just above once drawing is done.
    context->forget();
}

PlatformMenuChoice IFrame::popUpMenu(const PlatformMenuRequest&)
{
    return PlatformMenuChoice();
}

PlatformFileDialogResult IFrame::runFileDialog(const PlatformFileDialogRequest&)
{
    PlatformFileDialogResult result;
    // The default result stays unconfirmed with no paths; only the error text tells callers no
    // panel was shown.
    result.error = "no dialog available";
    return result;
}

int IFrame::getFileDescriptor() const
{
    return -1;
}

void IFrame::pump() {}

uint32_t IFrame::getTicks()
{
    return Ambri_getTicks();
}

bool IFrame::presentOffscreen(void* presentSink, const CRect* region)
{
    if (!frame_ || !presentSink)
        return false;
    CMACBitmap* offscreen = frame_->getOffscreenBitmap();
    if (!offscreen || !offscreen->getPixelPtr())
        return false;
    // The whole surface is shown; the region only says what changed.
    (void)region;
    offscreen->drawToContext(presentSink, nullptr, nullptr);
    return true;
}

CMouseEventResult IFrame::deliverMouse(CPoint where, long buttons,
                                       CMouseEventResult (CFrame::*handler)(CPoint&, const long&))
{
    // where is a by-value copy, so the conversion and anything the handler writes through its
    // CPoint& change only this copy.
    CFrame* frame = frame_;
    if (!frame)
        return kMouseNotHandled;
    HoldBoth hold(this, frame);
    frame->convertWorldToPlugin(where);
    return (frame->*handler)(where, buttons);
}

CMouseEventResult IFrame::deliverMouseDown(CPoint where, long buttons)
{
    return deliverMouse(where, buttons, &CFrame::onMouseDown);
}

CMouseEventResult IFrame::deliverMouseUp(CPoint where, long buttons)
{
    return deliverMouse(where, buttons, &CFrame::onMouseUp);
}

CMouseEventResult IFrame::deliverMouseMoved(CPoint where, long buttons)
{
    return deliverMouse(where, buttons, &CFrame::onMouseMoved);
}

CMouseEventResult IFrame::deliverMouseExited(CPoint where, long buttons)
{
    return deliverMouse(where, buttons, &CFrame::onMouseExited);
}

bool IFrame::deliverWheel(CPoint where, float deltaX, float deltaY, long buttons)
{
    CFrame* frame = frame_;
    if (!frame)
        return false;
    HoldBoth hold(this, frame);
    frame->convertWorldToPlugin(where);
    // For example, buttons 0x12 (left plus Shift) passes only 0x10 to onWheel.
    const long modifiers = buttons & kModifierMask;
    bool taken = false;
    if (deltaX != 0) {
        const CMouseWheelAxis axis = kMouseWheelAxisX;
        // onWheel comes first in the ||, so it runs even when taken is already true.
        taken = frame->onWheel(where, axis, deltaX, modifiers) || taken;
    }
    // The first call may have closed the editor.
    if (deltaY != 0 && frame_ == frame) {
        const CMouseWheelAxis axis = kMouseWheelAxisY;
        taken = frame->onWheel(where, axis, deltaY, modifiers) || taken;
    }
    return taken;
}

bool IFrame::deliverKeyDown(const AmbriKeyCode& key)
{
    CFrame* frame = frame_;
    if (!frame)
        return false;
    HoldBoth hold(this, frame);
    AmbriKeyCode copy = key;
    // The frame receives its own copy, so nothing it does to the record reaches the caller's key;
    // any answer other than 1 counts as not used.
    return frame->onKeyDown(copy) == 1;
}

bool IFrame::deliverKeyUp(const AmbriKeyCode& key)
{
    CFrame* frame = frame_;
    if (!frame)
        return false;
    HoldBoth hold(this, frame);
    AmbriKeyCode copy = key;
    return frame->onKeyUp(copy) == 1;
}

void IFrame::deliverDrag(CDragContainer* drag, CPoint where, void (CFrame::*handler)(CDragContainer*, const CPoint&))
{
    CFrame* frame = frame_;
    if (!frame)
        return;
    HoldBoth hold(this, frame);
    frame->convertWorldToPlugin(where);
    (frame->*handler)(drag, where);
}

void IFrame::deliverDragEnter(CDragContainer* drag, CPoint where)
{
    deliverDrag(drag, where, &CFrame::onDragEnter);
}

void IFrame::deliverDragMove(CDragContainer* drag, CPoint where)
{
    deliverDrag(drag, where, &CFrame::onDragMove);
}

void IFrame::deliverDragLeave(CDragContainer* drag, CPoint where)
{
    CFrame* frame = frame_;
    if (!frame)
        return;
    HoldBoth hold(this, frame);
    frame->convertWorldToPlugin(where);
    frame->onDragLeave(drag, where);
    // The cursor goes back to the arrow after every drag leave.
    frame->setCursor(kCursorDefault);
}

bool IFrame::deliverDrop(CDragContainer* drag, CPoint where)
{
    CFrame* frame = frame_;
    if (!frame)
        return false;
    HoldBoth hold(this, frame);
    frame->convertWorldToPlugin(where);
    const bool taken = frame->onDrop(drag, where);
    // The cursor reset is skipped when the drop closed the editor.
    if (frame_ == frame)
        frame->setCursor(kCursorDefault);
    return taken;
}

} // namespace Ambri
