/*
 * Implements a windowless platform frame and its text field, for driving editors without a screen.
 * Geometry, mouse state and cursor requests are kept or recorded in fields that tests read back.
 * Invalidations are converted to world coordinates, stored, and mark the frame so that painting
 * presents to the current sink only when something changed. Pop-up menus and file panels log each
 * request, then pop pre-queued answers in order. At most one text field is tracked; field and
 * frame clear each other's pointer when either goes away.
 */
#include "gui/headless/CFrameHeadless.h"

#include "gui/views/CFrame.h"
#include "gui/views/ITextEditCallback.h"
#include "gui/views/ReferenceHold.h"

namespace Ambri {

// Snapshots the callback's current text and size; with no callback the text stays empty and the
// rectangle keeps its default.
CHeadlessTextEdit::CHeadlessTextEdit(CFrameHeadless* owner, ITextEditCallback* callback, CView* view)
    : owner_(owner), callback_(callback), view_(view)
{
    if (callback_) {
        const char* text = callback_->textEditGetText();
        // A null text becomes an empty string, so getText always has a string to return.
        text_ = text ? text : "";
        rect_ = callback_->textEditGetSize();
    }
}

// Tells the frame to drop its pointer, unless the frame went first and already called ownerGone.
CHeadlessTextEdit::~CHeadlessTextEdit()
{
    if (owner_)
        owner_->textEditGone(this);
}

long CHeadlessTextEdit::setText(const char* text)
{
    // Stores the text without notifying the callback; like updateSize it always returns 0.
    text_ = text ? text : "";
    return 0;
}

long CHeadlessTextEdit::updateSize()
{
    if (callback_)
        rect_ = callback_->textEditGetSize();
    return 0;
}

void CHeadlessTextEdit::pressReturn()
{
    // The callback deletes this field.
    if (callback_)
        callback_->textEditLooseFocus(true);
}

void CHeadlessTextEdit::pressEscape()
{
    if (callback_)
        callback_->textEditLooseFocus(false);
}

CFrameHeadless::CFrameHeadless(CFrame* frame, const CRect& size) : IFrame(frame), size_(size) {}

CFrameHeadless::~CFrameHeadless()
{
    if (textEdit_)
        textEdit_->ownerGone();
}

bool CFrameHeadless::getGlobalPosition(CPoint& position) const
{
    position = CPoint(size_.left, size_.top);
    return true;
}

bool CFrameHeadless::setSize(const CRect& size)
{
    size_ = size;
    return true;
}

bool CFrameHeadless::getSize(CRect& size) const
{
    size = size_;
    return true;
}

bool CFrameHeadless::queryMouse(CPoint& world, long& buttons) const
{
    world = mouse_;
    buttons = mouseButtons_;
    return true;
}

bool CFrameHeadless::setMouseCursor(CCursorType type)
{
    cursors_.push_back(type);
    return true;
}

// Converts from plugin to world coordinates when a CFrame is attached, so recorded rectangles are
// in the same space as setMouse; the pending flag makes the next paint or displayIfNeeded present.
bool CFrameHeadless::invalidRect(const CRect& rect)
{
    CRect world = rect;
    if (frame_)
        frame_->convertPluginToWorld(world);
    invalidated_.push_back(world);
    needsDisplay_ = true;
    return true;
}

IOSTextEdit* CFrameHeadless::createPlatformTextEdit(CFrame*, ITextEditCallback* callback, CView* view)
{
    // One field at a time, as on screen.
    if (textEdit_)
        textEdit_->ownerGone();
    // The previous field is only detached here, not deleted.
    textEdit_ = new CHeadlessTextEdit(this, callback, view);
    return textEdit_;
}

// A field that is no longer the active one is ignored, so a replaced field's destructor leaves the
// new one tracked.
void CFrameHeadless::textEditGone(CHeadlessTextEdit* edit)
{
    if (textEdit_ == edit)
        textEdit_ = nullptr;
}

void CFrameHeadless::paint()
{
    // Holds a reference to the frame for the whole paint and present.
    ReferenceHold<IFrame> hold(this);
    ++paintCount_;
    IFrame::paint();
    displayIfNeeded();
}

PlatformMenuChoice CFrameHeadless::popUpMenu(const PlatformMenuRequest& request)
{
    // Every request is logged, whether or not an answer is queued.
    menuRequests_.push_back(request);
    if (menuChoices_.empty())
        return PlatformMenuChoice();
    PlatformMenuChoice choice = menuChoices_.front();
    // The queued answer is consumed even when it is then rejected, so the next request gets the
    // next answer; e.g. with a request of two menus, a choice of menu 2 is rejected.
    menuChoices_.pop_front();
    // A scripted answer outside the request counts as nothing chosen.
    if (choice.menu < 0 || static_cast<size_t>(choice.menu) >= request.menus.size() || choice.index < 0 ||
        static_cast<size_t>(choice.index) >= request.menus[static_cast<size_t>(choice.menu)].items.size())
        return PlatformMenuChoice();
    return choice;
}

PlatformFileDialogResult CFrameHeadless::runFileDialog(const PlatformFileDialogRequest& request)
{
    fileRequests_.push_back(request);
    if (fileResults_.empty())
        return PlatformFileDialogResult();
    PlatformFileDialogResult result = std::move(fileResults_.front());
    fileResults_.pop_front();
    return result;
}

void CFrameHeadless::setMouse(const CPoint& world, long buttons)
{
    mouse_ = world;
    mouseButtons_ = buttons;
}

bool CFrameHeadless::presentNow()
{
    // Cleared before presenting, so the flag stays cleared whatever the present returns.
    needsDisplay_ = false;
    return presentOffscreen(&presentSink());
}

bool CFrameHeadless::displayIfNeeded()
{
    if (!needsDisplay_)
        return false;
    return presentNow();
}

// A binary links one platform frame library; this one makes every frame headless.
IFrame* IFrame::createPlatformFrame(CFrame* frame, const CRect& size, void*)
{
    // The native-parent argument is ignored; the frame has no window.
    return new CFrameHeadless(frame, size);
}

} // namespace Ambri
