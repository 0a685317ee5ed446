#pragma once
// A pop-up menu on X11 for one modal run: each open level is an override-redirect window placed under the
// menu control (above it when there is no room below; sub-menus beside their entry), drawn by the toolkit's
// renderer. The pointer and keyboard are grabbed while it is open; arrows, Return, Escape and typing
// navigate (PopupMenuNavigator), a release over an entry chooses it, a press outside dismisses.
// The run ends without a choice when the editor window or the X connection goes away meanwhile.
//
// Threads: user-interface thread only; run() waits for the user.

#include "gui/popup/PopupMenuNavigator.h"
#include "gui/popup/PopupMenuPainter.h"
#include "gui/popup/PopupSurface.h"

#include <xcb/xcb.h>

#include <memory>
#include <vector>

namespace Ambri {

class CFrameX11;

namespace X11 {
class XcbWindow;
}

class X11PopupMenu {
public:
    X11PopupMenu(CFrameX11& owner, const PlatformMenuRequest& request);
    ~X11PopupMenu();
    X11PopupMenu(const X11PopupMenu&) = delete;
    X11PopupMenu& operator=(const X11PopupMenu&) = delete;

    PlatformMenuChoice run();

private:
    struct Level {
        int menu = -1;
        std::unique_ptr<PopupMenuPainter> painter;
        std::unique_ptr<X11::XcbWindow> window;
        PopupSurface surface;
        CPoint origin; // root coordinates
        long painted = -2;
    };

    void sync();
    void place(Level& level, size_t index);
    void handle(xcb_generic_event_t* event);
    // The deepest open level under a root point, or -1.
    int levelAt(int rootX, int rootY) const;

    CFrameX11& owner_;
    PopupMenuNavigator navigator_;
    std::vector<std::unique_ptr<Level>> levels_;
    CRect anchor_; // root coordinates
    bool armed_ = false; // a release chooses only after the pointer moved over an entry or pressed inside
    bool grabbed_ = false;
};

} // namespace Ambri
