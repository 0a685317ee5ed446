#pragma once
// A view that owns an ordered list of children: draws its background and then its children (first at the
// back), passes invalidation up to the frame and routes input down (last child asked first), converting
// positions into the children's coordinates at every level.
//
// Threads: user-interface thread only.
//
// Children are held by reference (one each). The container keeps three pointers without a reference
// (mouse-over, mouse-down and drag child); every one of them is cleared when its child is removed or
// released, and the routing loops hold a reference on each child they call, so a handler may remove
// itself, a sibling or the whole tree.

#include "gui/drawing/CColor.h"
#include "gui/views/CView.h"

#include <vector>

namespace Ambri {

class CViewContainer : public CView {
public:
    struct CViewInfo {
        CView* view;
    };

    CViewContainer(const CRect& size, CFrame* frame = nullptr, CBitmap* background = nullptr);
    CViewContainer(const CViewContainer& other);
    ~CViewContainer() override;

    long notify(CBaseObject* sender, const char* message) override;
    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& update) override;
    bool isDirty() const override;
    void invalidRect(CRect rect) override;
    void setVisible(bool visible) override;

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    bool hitTest(const CPoint& where, long buttons = -1) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance, const long& buttons) override;
    bool onDrop(CDragContainer* drag, const CPoint& where) override;
    void onDragEnter(CDragContainer* drag, const CPoint& where) override;
    void onDragLeave(CDragContainer* drag, const CPoint& where) override;
    void onDragMove(CDragContainer* drag, const CPoint& where) override;
    long onKeyDown(AmbriKeyCode& key) override;
    long onKeyUp(AmbriKeyCode& key) override;

    void setViewSize(CRect& size, bool invalid = true) override;
    using CView::getVisibleSize;
    void parentSizeChanged() override;
    CPoint& frameToLocal(CPoint& point) const override;
    CPoint& localToFrame(CPoint& point) const override;
    void looseFocus() override;
    void takeFocus() override;
    bool removed(CView* parent) override;
    bool attached(CView* parent) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "CViewContainer"; }

    // Takes over the caller's reference. Refuses null and attached views.
    virtual bool addView(CView* view);
    virtual bool addView(CView* view, CRect& mouseableArea, bool mouseEnabled = true);
    // Inserts before `before` (at the end when it is not a child) and attaches like addView(view).
    virtual bool addView(CView* view, CView* before);
    // withForget false hands the reference back to the caller. Clears every pointer to the view.
    virtual bool removeView(CView* view, const bool& withForget = true);
    virtual bool removeAll(const bool& withForget = true);
    virtual bool isChild(CView* view) const;
    virtual long getNbViews() const { return static_cast<long>(children_.size()); }
    virtual CView* getView(long index) const;
    // where in local coordinates.
    virtual CView* getViewAt(const CPoint& where, bool deep = false) const;
    // where in the parent's coordinates.
    virtual CViewContainer* getContainerAt(const CPoint& where, bool deep = false) const;
    virtual void setBackgroundColor(CColor color);
    virtual CColor getBackgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundOffset(const CPoint& offset) { backgroundOffset_ = offset; }
    virtual const CPoint& getBackgroundOffset() const { return backgroundOffset_; }
    virtual void drawBackgroundRect(CDrawContext* context, CRect& rect);
    virtual void useOffscreen(bool flag) { offscreen_ = flag; }
    virtual bool advanceNextFocusView(CView* oldFocus, bool reverse = false);
    virtual void invalid();
    virtual bool invalidateDirtyViews();
    virtual void setSubViewsVisible(bool visible);
    // rect and result in local coordinates.
    virtual CRect getVisibleSize(CRect rect) const;
    virtual bool checkUpdateRect(CView* view, const CRect& rect);
    virtual bool hitTestSubViews(const CPoint& where, long buttons = -1);

    void bringViewToFront(CView* view);
    // Puts newView (taking over the caller's reference) in oldView's place in the list, then removes
    // oldView as removeView does. False, changing nothing, when oldView is not a child or newView is null
    // or attached; replacing a view by itself answers true and changes nothing.
    bool replaceView(CView* oldView, CView* newView, bool withForget = true);
    // Sets every view below that was marked from another thread dirty; user-interface thread.
    void collectDirtyFromAnyThread();

    CView* getMouseOverChild() const { return mouseOverChild_; }
    CView* getMouseDownChild() const { return mouseDownChild_; }
    CView* getDragChild() const { return dragChild_; }

protected:
    // Clears the mouse-over, mouse-down and drag pointers that point at view.
    void forgetChildPointers(CView* view);
    // A referenced copy of the child list, last child first; release with releaseSnapshot.
    std::vector<CView*> snapshotReversed() const;
    static void releaseSnapshot(std::vector<CView*>& views);
    bool isEligible(CView* child, const CPoint& local, long buttons);
    void hoverUpdate(CPoint& local, const long& buttons);
    CPoint toLocal(const CPoint& where) const;
    // Each child that is still a child when its turn comes, first to last, held while it is called.
    template <class Fn>
    void forEachChild(Fn fn)
    {
        std::vector<CView*> views = snapshotReversed();
        for (auto it = views.rbegin(); it != views.rend(); ++it)
            if (isChild(*it))
                fn(*it);
        releaseSnapshot(views);
    }
    // Keys go to every child, last first, until one uses them.
    long routeKey(AmbriKeyCode& key, long (CView::*handler)(AmbriKeyCode&));

    std::vector<CViewInfo> children_;
    CColor backgroundColor_ = kBlackCColor;
    CPoint backgroundOffset_;
    bool offscreen_ = false;
    CView* mouseOverChild_ = nullptr;
    CView* dragChild_ = nullptr;
    CView* mouseDownChild_ = nullptr;
};

} // namespace Ambri
