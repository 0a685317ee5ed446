#pragma once
// An X window that this side created, destroyed by the destructor unless the server already destroyed it
// (its parent went away). Also the window's graphics context for put-image.
//
// Threads: the user-interface thread that owns the connection.

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace Ambri {
struct CRect;
namespace X11 {

class XcbConnection;

class XcbWindow {
public:
    // A window of the root visual inside parent (the root window for 0), not yet mapped. eventMask: the
    // events the window wants; overrideRedirect for pop-ups the window manager must leave alone.
    XcbWindow(XcbConnection& connection, xcb_window_t parent, int x, int y, int width, int height,
              uint32_t eventMask, bool overrideRedirect);
    ~XcbWindow();
    XcbWindow(const XcbWindow&) = delete;
    XcbWindow& operator=(const XcbWindow&) = delete;

    xcb_window_t id() const { return window_; }
    xcb_gcontext_t gc() const { return gc_; }
    bool valid() const { return window_ != XCB_WINDOW_NONE && !gone_; }
    // The server destroyed it (DestroyNotify): nothing may be sent to it any more.
    void markGone() { gone_ = true; }

    void map();
    void unmap();
    void moveResize(int x, int y, int width, int height);

    // Sends the part (x, y, width, height) of a premultiplied BGRA image of the given size and stride to
    // the same place in the window, split into requests the server takes.
    void putImage(const uint8_t* pixels, uint32_t imageWidth, uint32_t imageHeight, int32_t stride, int x, int y,
                  int width, int height);

private:
    XcbConnection& connection_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_gcontext_t gc_ = 0;
    xcb_colormap_t colormap_ = 0;
    bool gone_ = false;
    std::vector<uint8_t> converted_;  // put-image rows in the server's layout; kept between presents
};

} // namespace X11
} // namespace Ambri
