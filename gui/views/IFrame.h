#pragma once
// The platform side of a frame: one object per frame that owns the native view in the host's window,
// presents the frame's offscreen, resizes the native view, reads the mouse, sets the cursor and shows
// native menus, text fields and file panels. Two implementations: headless (gui/headless) and X11
// (gui/x11); each defines IFrame::createPlatformFrame, and a binary links exactly one of them.
//
// The native view calls the deliver* entry points with positions in its own (world) pixels, the
// toolkit's button word and VST key records; they convert to plug-in coordinates, keep the frame and
// this object alive for the call and hand the event to the frame.
//
// Threads: user-interface thread only, for every operation here.

#include "gui/CBaseObject.h"
#include "gui/CRect.h"
#include "gui/views/PlatformFileDialog.h"
#include "gui/views/PlatformMenu.h"
#include "gui/views/ViewTypes.h"

#include <cstdint>

namespace Ambri {

class CDragContainer;
class CFrame;
class CView;
class IOSTextEdit;
class ITextEditCallback;

// Reserved for a platform option-menu object; the toolkit's option menus use popUpMenu instead.
class IOSOptionMenu : public CBaseObject {};

class IFrame : public CBaseObject {
public:
    explicit IFrame(CFrame* frame) : frame_(frame) {}
    ~IFrame() override = default;

    // The native view's position on screen; false when unknown (the frame then uses (0, 0)).
    virtual bool getGlobalPosition(CPoint& position) const;
    // Resizes the native view (origin in the host view, origin plus size).
    virtual bool setSize(const CRect& size) = 0;
    // The native view's frame rectangle, including its position in the host view.
    virtual bool getSize(CRect& size) const = 0;
    // In plug-in coordinates (divided by the zoom): the pointer queryMouse reports, converted by the frame.
    virtual bool getCurrentMousePosition(CPoint& position) const;
    // False when the platform cannot tell (the frame then uses its last recorded buttons).
    virtual bool getCurrentMouseButtons(long& buttons) const;
    virtual bool setMouseCursor(CCursorType type) = 0;
    // Asks the native view to present the offscreen again (rect in plug-in coordinates); renders nothing.
    virtual bool invalidRect(const CRect& rect) = 0;
    // A native text field over view; null when the platform has none. The caller deletes it.
    virtual IOSTextEdit* createPlatformTextEdit(CFrame* frame, ITextEditCallback* callback, CView* view) = 0;
    virtual IOSOptionMenu* createOptionMenu(CFrame* frame);
    // The native view (an X11 window id, or the headless object itself).
    virtual void* getSystemWindow() = 0;
    // Renders the frame's dirty rectangles into the offscreen (CFrame::draw through a new draw context).
    virtual void paint();

    // Shows a pop-up menu modally and answers the choice (nothing chosen by default).
    virtual PlatformMenuChoice popUpMenu(const PlatformMenuRequest& request);
    // Runs an open or save panel modally (not confirmed, "no dialog available" by default).
    virtual PlatformFileDialogResult runFileDialog(const PlatformFileDialogRequest& request);
    // The descriptor a host's run loop watches for this platform's events; -1 (the default) when there is
    // none and the editor's idle is all the pumping the frame needs.
    virtual int getFileDescriptor() const;
    // Handles every queued platform event without waiting; the host calls it when the descriptor is
    // readable. Nothing by default.
    virtual void pump();

    static IFrame* createPlatformFrame(CFrame* frame, const CRect& size, void* hostWindow);
    static uint32_t getTicks();

    // The frame this object serves; null once the frame has cut the link (its destructor).
    CFrame* getFrame() const { return frame_; }
    void detachFrame() { frame_ = nullptr; }

    // Presents the frame's offscreen (the part in region, plug-in coordinates; all of it for null)
    // into a Platform::PresentSink. False without a frame or offscreen.
    bool presentOffscreen(void* presentSink, const CRect* region = nullptr);

    // Entry points of the native view; where in world pixels.
    CMouseEventResult deliverMouseDown(CPoint where, long buttons);
    CMouseEventResult deliverMouseUp(CPoint where, long buttons);
    CMouseEventResult deliverMouseMoved(CPoint where, long buttons);
    CMouseEventResult deliverMouseExited(CPoint where, long buttons);
    // One call per moved axis: horizontal first, then vertical; only the modifier bits of buttons pass.
    bool deliverWheel(CPoint where, float deltaX, float deltaY, long buttons);
    // True when the frame used the key (answered 1); otherwise the native view passes it on.
    bool deliverKeyDown(const AmbriKeyCode& key);
    bool deliverKeyUp(const AmbriKeyCode& key);
    void deliverDragEnter(CDragContainer* drag, CPoint where);
    void deliverDragMove(CDragContainer* drag, CPoint where);
    void deliverDragLeave(CDragContainer* drag, CPoint where);
    bool deliverDrop(CDragContainer* drag, CPoint where);

protected:
    // The platform's pointer in the native view's pixels and its button and modifier word (-1: the platform
    // cannot tell the buttons); false when it knows neither. Both mouse queries above read it.
    virtual bool queryMouse(CPoint& world, long& buttons) const;

    CMouseEventResult deliverMouse(CPoint where, long buttons, CMouseEventResult (CFrame::*handler)(CPoint&, const long&));
    void deliverDrag(CDragContainer* drag, CPoint where, void (CFrame::*handler)(CDragContainer*, const CPoint&));

    CFrame* frame_;
};

} // namespace Ambri
