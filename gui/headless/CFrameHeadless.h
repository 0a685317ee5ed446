#pragma once
// The headless platform frame: no window, an offscreen presented into a present-sink, a settable mouse,
// recorded cursors and invalidations, and scripted answers for pop-up menus, text fields and file panels.
// Tests, the screenshot tool and the adapters' test hosts drive editors through it; events are injected
// through IFrame's deliver* entry points exactly as a native view delivers them.
//
// Threads: user-interface thread only (the thread that runs the editor's idle).

#include "gui/views/IFrame.h"
#include "gui/views/IOSTextEdit.h"
#include "platform/eventloop/EventLoop.h"
#include "platform/present/PresentSink.h"

#include <deque>
#include <string>
#include <vector>

namespace Ambri {

class CFrameHeadless;

// The headless text field: holds a text that tests type into, and ends with Return or Escape.
class CHeadlessTextEdit : public IOSTextEdit {
public:
    CHeadlessTextEdit(CFrameHeadless* owner, ITextEditCallback* callback, CView* view);
    ~CHeadlessTextEdit() override;

    const char* getText() override { return text_.c_str(); }
    long setText(const char* text) override;
    long updateSize() override;
    long onKeyDown(const AmbriKeyCode&) override { return 1; }
    long onKeyUp(const AmbriKeyCode&) override { return 1; }

    // What a user does in the field. Return and Escape end it (the callback deletes the field).
    void type(const char* text) { text_ = text ? text : ""; }
    void pressReturn();
    void pressEscape();

    const CRect& getRect() const { return rect_; }
    CView* getView() const { return view_; }
    void ownerGone() { owner_ = nullptr; }

private:
    CFrameHeadless* owner_;
    ITextEditCallback* callback_;
    CView* view_;
    std::string text_;
    CRect rect_;
};

class CFrameHeadless : public IFrame {
public:
    // size: the native view's rectangle (origin in the host window, origin plus size).
    CFrameHeadless(CFrame* frame, const CRect& size);
    ~CFrameHeadless() override;

    bool getGlobalPosition(CPoint& position) const override;
    bool setSize(const CRect& size) override;
    bool getSize(CRect& size) const override;
    bool setMouseCursor(CCursorType type) override;
    bool invalidRect(const CRect& rect) override;
    IOSTextEdit* createPlatformTextEdit(CFrame* frame, ITextEditCallback* callback, CView* view) override;
    void* getSystemWindow() override { return this; }
    // Renders, then presents when something was invalidated.
    void paint() override;
    PlatformMenuChoice popUpMenu(const PlatformMenuRequest& request) override;
    PlatformFileDialogResult runFileDialog(const PlatformFileDialogRequest& request) override;

    // The mouse as the platform would report it (world pixels); buttons -1: the platform reports none.
    void setMouse(const CPoint& world, long buttons = -1);
    // Presents the whole offscreen now, as a native view's draw would.
    bool presentNow();
    // Presents when an invalidation is pending; true when it presented.
    bool displayIfNeeded();
    // External sink (not owned); null returns to the frame's own.
    void setPresentSink(Platform::PresentSink* sink) { externalSink_ = sink; }
    Platform::PresentSink& presentSink() { return externalSink_ ? *externalSink_ : sink_; }

    // Scripted answers, taken in order; an empty queue answers "nothing chosen" / "cancelled".
    void queueMenuChoice(PlatformMenuChoice choice) { menuChoices_.push_back(choice); }
    void queueFileDialogResult(PlatformFileDialogResult result) { fileResults_.push_back(std::move(result)); }

    const std::vector<CCursorType>& cursors() const { return cursors_; }
    const std::vector<CRect>& invalidatedRects() const { return invalidated_; }
    void clearInvalidatedRects() { invalidated_.clear(); }
    const std::vector<PlatformMenuRequest>& menuRequests() const { return menuRequests_; }
    const std::vector<PlatformFileDialogRequest>& fileDialogRequests() const { return fileRequests_; }
    // The text field shown now, or null.
    CHeadlessTextEdit* activeTextEdit() const { return textEdit_; }
    int paintCount() const { return paintCount_; }
    // The loop the editor's idle list and the toolkit's timers run on; tests give it a ManualClock and
    // step it with advance().
    static Platform::EventLoop& eventLoop() { return Platform::GetCurrentEventLoop(); }
    void textEditGone(CHeadlessTextEdit* edit);

protected:
    // The mouse setMouse gave.
    bool queryMouse(CPoint& world, long& buttons) const override;

private:
    CRect size_;
    CPoint mouse_;
    long mouseButtons_ = -1;
    bool needsDisplay_ = false;
    int paintCount_ = 0;
    Platform::PresentSink sink_;
    Platform::PresentSink* externalSink_ = nullptr;
    std::vector<CCursorType> cursors_;
    std::vector<CRect> invalidated_;
    std::deque<PlatformMenuChoice> menuChoices_;
    std::deque<PlatformFileDialogResult> fileResults_;
    std::vector<PlatformMenuRequest> menuRequests_;
    std::vector<PlatformFileDialogRequest> fileRequests_;
    CHeadlessTextEdit* textEdit_ = nullptr;
};

} // namespace Ambri
