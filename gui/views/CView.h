#pragma once
// Base of everything shown in an editor window: a rectangle in its parent's coordinates, flags, an
// optional background bitmap and the virtual drawing, input and layout operations that containers and
// the frame call. Drawing is retained: a view marks itself dirty and draws when the frame renders.
//
// Threads: every operation runs on the user-interface thread, except markDirtyFromAnyThread (any thread,
// the audio thread included): it only sets an atomic flag that the frame's idle turns into setDirty(true).

#include "gui/CBaseObject.h"
#include "gui/CRect.h"
#include "gui/views/ViewTypes.h"

#include <atomic>
#include <cstdint>

namespace Ambri {

class CAmbriselEditor;
class CBitmap;
class CDragContainer;
class CDrawContext;
class CFrame;

class CView : public CBaseObject {
public:
    explicit CView(const CRect& size);
    CView(const CView& other);
    ~CView() override;

    virtual void draw(CDrawContext* context);
    virtual void drawRect(CDrawContext* context, const CRect& update);
    virtual bool checkUpdate(const CRect& update) const;
    virtual bool isDirty() const { return dirty_; }
    virtual void setDirty(bool dirty = true);
    virtual void invalidRect(CRect rect);
    virtual void setVisible(bool visible);
    virtual void setEnabled(bool enabled);

    virtual CMouseEventResult onMouseDown(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseEntered(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseExited(CPoint& where, const long& buttons);
    // Mouseable area, all four edges inclusive; buttons are ignored.
    virtual bool hitTest(const CPoint& where, long buttons = -1);
    virtual bool onWheel(const CPoint& where, const float& distance, const long& buttons);
    // Horizontal without Shift reaches the plain form negated; everything else unchanged.
    virtual bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance, const long& buttons);
    virtual void setMouseWheelState(bool active) { wheelActive_ = active; }
    virtual bool isWheelActive() const { return wheelActive_; }
    virtual void setMouseEnabled(bool enabled) { mouseEnabled_ = enabled; }
    virtual bool getMouseEnabled() const { return mouseEnabled_; }
    virtual void setMouseableArea(const CRect& area) { mouseableArea_ = area; }
    virtual CRect& getMouseableArea(CRect& area) const;
    virtual const CRect& getMouseableArea() const { return mouseableArea_; }

    virtual bool onDrop(CDragContainer* drag, const CPoint& where);
    virtual void onDragEnter(CDragContainer* drag, const CPoint& where);
    virtual void onDragLeave(CDragContainer* drag, const CPoint& where);
    virtual void onDragMove(CDragContainer* drag, const CPoint& where);

    // kKeyNotHandled (-1) when the key was not used.
    virtual long onKeyDown(AmbriKeyCode& key);
    virtual long onKeyUp(AmbriKeyCode& key);

    virtual void setViewSize(CRect& size, bool invalid = true);
    virtual CRect& getViewSize(CRect& size) const;
    virtual const CRect& getViewSize() const { return size_; }
    // The part of the view not clipped away by its enclosing containers, in its parent's coordinates.
    virtual CRect getVisibleSize() const;
    virtual void parentSizeChanged() {}
    virtual CPoint& frameToLocal(CPoint& point) const;
    virtual CPoint& localToFrame(CPoint& point) const;

    virtual void looseFocus() {}
    virtual void takeFocus() {}
    virtual bool wantsFocus() const { return wantsFocus_; }
    virtual void setWantsFocus(bool wants) { wantsFocus_ = wants; }

    // The view holds a reference on its background while set. A bitmap that is replaced is released only
    // after the new one is referenced, so replacing a bitmap by itself is safe.
    virtual void setBackground(CBitmap* background);
    virtual CBitmap* getBackground() const { return background_; }
    virtual void setTransparency(bool transparent) { transparent_ = transparent; }
    virtual bool getTransparency() const { return transparent_; }

    // Called by containers. False when the view was not attached (removed) or already attached (attached).
    virtual bool removed(CView* parent);
    virtual bool attached(CView* parent);
    virtual void setParentView(CView* parent) { parent_ = parent; }
    // Takes a reference on the frame (none when the frame is the view itself).
    virtual void setFrame(CFrame* frame);
    virtual CAmbriselEditor* getEditor() const;

    virtual bool isTypeOf(const char* name) const;
    virtual CView* newCopy() const;
    virtual const char* getClassName() const { return "CView"; }
    // The plug-in's sample rate, 44100 without a frame, editor or plug-in object.
    virtual float getSampleRate() const;

    // The view and every ancestor have the visible flag and overlap each ancestor's area.
    bool isVisible() const;
    bool isAttached() const { return attached_; }
    bool isEnabled() const { return enabled_; }
    bool getVisibleFlag() const { return visible_; }
    CView* getParentView() const { return parent_; }
    CFrame* getFrame() const { return frame_; }

    // Any thread (the audio thread included): asks for setDirty(true) at the frame's next idle. Takes no
    // lock, allocates nothing and never touches the view tree. A view with a drawing host marks it too.
    void markDirtyFromAnyThread()
    {
        asyncDirty_.store(true, std::memory_order_release);
        if (CView* host = drawingHost_.load(std::memory_order_acquire))
            host->asyncDirty_.store(true, std::memory_order_release);
        asyncMarks_.fetch_add(1, std::memory_order_release);
    }
    // User-interface thread: the view that draws this one from outside the view tree (a control it hosts),
    // so marks from other threads reach the frame's idle, which walks only the tree: the host's
    // applyDirtyFromAnyThread takes this view's mark and redraws. Null for none; the host outlives it.
    void setDrawingHost(CView* host) { drawingHost_.store(host, std::memory_order_release); }
    // Marks made by any view of the process so far: a frame whose idle saw the same count has nothing to
    // collect, and skips walking its views. Any thread.
    static uint32_t asyncMarkCount() { return asyncMarks_.load(std::memory_order_acquire); }
    // User-interface thread (the frame's idle): true once per mark.
    bool takeDirtyFromAnyThread() { return asyncDirty_.exchange(false, std::memory_order_acq_rel); }
    // User-interface thread: what a mark from another thread turns into (setDirty(true) by default).
    virtual void applyDirtyFromAnyThread() { setDirty(true); }

protected:
    CRect size_;
    CRect mouseableArea_;
    bool dirty_ = false;
    bool mouseEnabled_ = true;
    bool transparent_ = false;
    bool wantsFocus_ = false;
    bool attached_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    bool wheelActive_ = true;
    CBitmap* background_ = nullptr;
    CFrame* frame_ = nullptr;
    CView* parent_ = nullptr;

private:
    std::atomic<bool> asyncDirty_{false};
    std::atomic<CView*> drawingHost_{nullptr};
    // One count for the process: a view cannot reach its frame safely from another thread.
    static std::atomic<uint32_t> asyncMarks_;
};

} // namespace Ambri
