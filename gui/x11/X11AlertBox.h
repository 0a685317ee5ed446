#pragma once
// A message box on X11 for one modal run: an override-redirect window centred over the editor window,
// drawn by the toolkit's renderer (AlertPainter), answered with the pointer or the keyboard
// (AlertNavigator). Pointer and keyboard are grabbed while it is open, and the editor's own input is
// dropped meanwhile: the editor takes nothing else until the user answers. The editor window keeps showing
// itself on exposes, and clipboard requests of other programs are served. The run ends with the default
// answer (0) when the editor window or the X connection goes away first.
//
// Threads: user-interface thread only; run() waits for the user by pumping the editor's X connection.

#include "gui/popup/AlertNavigator.h"
#include "gui/popup/AlertPainter.h"
#include "gui/popup/PopupSurface.h"

#include <xcb/xcb.h>

#include <memory>

namespace Ambri {

class CFrameX11;

namespace X11 {
class XcbWindow;
}

class X11AlertBox {
public:
    X11AlertBox(CFrameX11& owner, const Platform::Alert& alert);
    ~X11AlertBox();
    X11AlertBox(const X11AlertBox&) = delete;
    X11AlertBox& operator=(const X11AlertBox&) = delete;

    // The index of the button the user chose.
    int run();

    // The box's window (0 before run shows it) and a button's rectangle on screen, for tests.
    uint32_t window() const;
    CRect buttonOnScreen(size_t index) const;
    const AlertPainter& painter() const { return painter_; }

private:
    void handle(xcb_generic_event_t* event);
    void paint();
    // The button under a point on screen, -1 for none.
    long buttonAtRoot(int rootX, int rootY) const;

    CFrameX11& owner_;
    AlertPainter painter_;
    AlertNavigator navigator_;
    PopupSurface surface_;
    std::unique_ptr<X11::XcbWindow> window_;
    CPoint origin_; // root coordinates
    long hovered_ = -1;
    long paintedPressed_ = -2;
    long paintedFocus_ = -2;
    bool grabbed_ = false;
};

} // namespace Ambri
