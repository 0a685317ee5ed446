#pragma once
// The root container of one editor window. Owns the platform frame, one offscreen surface with its
// renderer and the list of dirty rectangles. Views report dirty rectangles; each idle tick renders them
// into the offscreen under the frame lock and asks the native view to present it. Input enters here
// (mouse capture, focus and modal view live in the frame) and edit gestures leave through the editor.
//
// Threads: user-interface thread for everything. Views marked from other threads use
// CView::markDirtyFromAnyThread, which idle collects before rendering; addDirtyRect is never called from
// another thread. The frame lock is entered only by the render pass (draw).

#include "SDKs/CORE/CriticalSection.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/views/CViewContainer.h"
#include "gui/views/PlatformFileDialog.h"
#include "gui/views/PlatformMenu.h"

class DravixAGG;

namespace Zentil {
class ParameterProperty;
}

namespace Ambri {

class CAmbriselEditor;
class CDirtyRectHelper;
class CMACBitmap;
class IFrame;
class IOSOptionMenu;
class IOSTextEdit;
class ITextEditCallback;

class CFrame : public CViewContainer {
public:
    CFrame(const CRect& size, void* hostWindow, CAmbriselEditor* editor);
    ~CFrame() override;

    void draw(CDrawContext* context) override;
    // The editor's direct draw: renders rect at once, without the frame lock.
    void drawRect(CDrawContext* context, const CRect& rect) override;
    bool isDirty() const override { return dirty_; }
    void setDirty(bool dirty = true) override { dirty_ = dirty; }
    void invalidRect(CRect rect) override;

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance, const long& buttons) override;
    long onKeyDown(AmbriKeyCode& key) override;
    long onKeyUp(AmbriKeyCode& key) override;

    void setViewSize(CRect& size, bool invalid = true) override;
    CAmbriselEditor* getEditor() const override { return editor_; }
    bool isTypeOf(const char* name) const override;
    // Frames are not copied: null.
    CView* newCopy() const override { return nullptr; }
    const char* getClassName() const override { return "CFrame"; }

    bool removeView(CView* view, const bool& withForget = true) override;
    bool removeAll(const bool& withForget = true) override;
    bool advanceNextFocusView(CView* oldFocus, bool reverse = false) override;
    void invalid() override;

    virtual bool close() { return false; }
    // Sets the views marked from other threads dirty (walking them only when any view was marked since the
    // last walk), then lets the platform frame paint.
    virtual void idle();
    virtual void doIdleStuff() {}
    virtual uint32_t getTicks() const;
    virtual bool setPosition(double, double) { return false; }
    virtual bool getPosition(double& x, double& y) const;
    virtual bool setSize(double width, double height);
    virtual bool getSize(CRect* size) const;
    virtual bool getSize(CRect& size) const;
    // Refused while one is set or when the view is attached. null clears (without releasing the view).
    virtual bool setModalView(CView* view);
    virtual CView* getModalView() const { return modalView_; }
    virtual void beginEdit(Zentil::ParameterProperty* parameter);
    virtual void endEdit(Zentil::ParameterProperty* parameter);
    virtual void performEdit(Zentil::ParameterProperty* parameter);
    virtual CPoint getLastMousePosition() const { return lastMousePosition_; }
    virtual bool getCurrentMouseLocation(CPoint& where) const;
    virtual long getCurrentMouseButtons() const;
    virtual void setCursor(CCursorType type);
    virtual void setFocusView(CView* view);
    virtual CView* getFocusView() const { return focusView_; }
    // Every view removed from an attached container reports here; the frame forgets it everywhere.
    virtual void onViewRemoved(CView* view);
    virtual void invalidate(const CRect&) {}
    virtual IOSOptionMenu* createOptionMenu();
    // Null when the platform has no text field. The caller deletes it.
    virtual IOSTextEdit* createOSTextEdit(ITextEditCallback* callback, CView* view);
    virtual void setDataReadOutText(const char*) {}
    // The text the read-out line shows now; null when the frame has no read-out line.
    virtual const char* getDataReadOutText() const { return nullptr; }
    virtual float getEffectTempo();

    // Modal pop-up menu and file panel through the platform frame.
    PlatformMenuChoice popUpMenu(const PlatformMenuRequest& request);
    PlatformFileDialogResult runFileDialog(const PlatformFileDialogRequest& request);

    void addDirtyRect(const CRect& rect, CView* view);
    void localRectToFrameRect(CView* view, CRect& rect) const;
    IFrame* getOSFrame() const { return platformFrame_; }
    // The caller owns the reference.
    CDrawContext* createDrawContext();
    void convertWorldToPlugin(CPoint& point) const;
    void convertPluginToWorld(CPoint& point) const;
    CRect convertPluginToWorld(CRect& rect) const;
    void* getHostWindow() const { return hostWindow_; }
    CMACBitmap* getOffscreenBitmap() const { return offscreen_; }
    const CDirtyRectHelper& getDirtyRects() const { return *dirtyList_; }

    DravixAGG* getAGGRenderer() const { return renderer_; }
    // What draw contexts made on this frame draw with.
    IDrawContextHost* getDrawContextHost() { return &drawHost_; }

private:
    class DrawHost : public IDrawContextHost {
    public:
        explicit DrawHost(CFrame& frame) : frame_(frame) {}
        CRect getViewSize() const override;
        bool getPlatformFrameSize(CRect& size) const override;
        DravixAGG* getAGGRenderer() const override;
        IOSBitmap* getOffscreen() const override;

    private:
        CFrame& frame_;
    };

    // Renders area clipped by the context's clip, restoring the clip afterwards.
    void renderArea(CDrawContext* context, const CRect& area);
    long keyToView(CView* view, AmbriKeyCode& key, bool down);
    static long translateButtons(long buttons);

    void* hostWindow_;
    CAmbriselEditor* editor_;
    CView* modalView_ = nullptr;
    CView* focusView_ = nullptr;
    DravixAGG* renderer_ = nullptr;
    CMACBitmap* offscreen_ = nullptr;
    CDirtyRectHelper* dirtyList_ = nullptr;
    CDirtyRectHelper* renderList_ = nullptr;
    IFrame* platformFrame_ = nullptr;
    CPoint lastMousePosition_{-1, -1};
    long lastButtons_ = 0;
    uint32_t collectedMarks_ = 0; // CView::asyncMarkCount() when the views were last walked
    bool collected_ = false;
    Core::Threads::CriticalSection lock_;
    DrawHost drawHost_{*this};
};

} // namespace Ambri
