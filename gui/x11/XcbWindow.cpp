/*
 * Creates, changes and destroys one X window with its own colormap and graphics context, and draws
 * premultiplied BGRA pictures into it. map, unmap, moveResize and putImage first check valid() and
 * the connection. So a window that was never created, was marked gone, or whose connection broke
 * sends nothing. putImage converts rows into the server's pixel layout in a buffer kept between
 * calls. It sends them in as many put-image requests as the request limit needs.
 */
#include "gui/x11/XcbWindow.h"

#include "gui/x11/XcbConnection.h"

#include <algorithm>
#include <vector>

namespace Ambri {
namespace X11 {

XcbWindow::XcbWindow(XcbConnection& connection, xcb_window_t parent, int x, int y, int width, int height,
                     uint32_t eventMask, bool overrideRedirect)
    : connection_(connection)
{
    if (!connection_.ok())
        return;
    xcb_connection_t* c = connection_.get();
    xcb_screen_t* screen = connection_.screen();
    if (parent == XCB_WINDOW_NONE)
        parent = screen->root;
    // A colormap and border pixel of our own let the window use the root visual whatever the parent's.
    colormap_ = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap_, screen->root, screen->root_visual);
    window_ = xcb_generate_id(c);
    // The values must follow the order of the mask bits, lowest first; back pixmap none keeps the
    // server from painting a background over the contents.
    const uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK |
                          XCB_CW_COLORMAP;
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, overrideRedirect ? 1u : 0u, eventMask, colormap_};
    // Width and height are at least 1 because the server rejects zero-sized windows.
    xcb_create_window(c, screen->root_depth, window_, parent, int16_t(x), int16_t(y), uint16_t(std::max(1, width)),
                      uint16_t(std::max(1, height)), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, mask,
                      values);
    gc_ = xcb_generate_id(c);
    // With graphics exposures off, requests through this context generate no GraphicsExpose or
    // NoExpose events.
    const uint32_t gcValues[] = {0};
    xcb_create_gc(c, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, gcValues);
}

XcbWindow::~XcbWindow()
{
    if (!connection_.ok())
        return;
    xcb_connection_t* c = connection_.get();
    if (gc_)
        xcb_free_gc(c, gc_);
    // A window marked gone was already destroyed by the server, so only its context and colormap
    // are freed.
    if (window_ != XCB_WINDOW_NONE && !gone_)
        xcb_destroy_window(c, window_);
    if (colormap_)
        xcb_free_colormap(c, colormap_);
    // Flushed so the frees reach the server even if nothing else is sent afterwards.
    xcb_flush(c);
}

void XcbWindow::map()
{
    if (valid() && connection_.ok())
        xcb_map_window(connection_.get(), window_);
}

void XcbWindow::unmap()
{
    if (valid() && connection_.ok())
        xcb_unmap_window(connection_.get(), window_);
}

void XcbWindow::moveResize(int x, int y, int width, int height)
{
    if (!valid() || !connection_.ok())
        return;
    const uint32_t values[] = {uint32_t(x), uint32_t(y), uint32_t(std::max(1, width)), uint32_t(std::max(1, height))};
    xcb_configure_window(connection_.get(), window_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
}

void XcbWindow::putImage(const uint8_t* pixels, uint32_t imageWidth, uint32_t imageHeight, int32_t stride, int x,
                         int y, int width, int height)
{
    if (!valid() || !connection_.ok() || !pixels)
        return;
    // Clip to the image.
    const int left = std::max(0, x);
    const int top = std::max(0, y);
    // Example: a 100 by 50 image with x -10 and width 30 clips to columns 0 up to 20.
    const int right = std::min(int(imageWidth), x + width);
    const int bottom = std::min(int(imageHeight), y + height);
    if (right <= left || bottom <= top)
        return;
    const PixelLayout& layout = connection_.layout();
    if (!layout.valid())
        return;
    const uint32_t w = uint32_t(right - left);
    const size_t rowBytes = layout.rowBytes(w);
    const size_t header = 24; // the put-image request before its data
    const size_t limit = connection_.maxRequestBytes();
    // When not even one row fits in a request, nothing is sent.
    if (limit <= header + rowBytes)
        return;
    // Example: a limit of 262140 bytes and 400-byte rows give (262140 - 24) / 400 = 655 rows per
    // request, or fewer when the clipped area is shorter.
    const int rowsPerRequest = int(std::min<size_t>((limit - header) / rowBytes, size_t(bottom - top)));
    if (converted_.size() < rowBytes * size_t(rowsPerRequest))
        converted_.resize(rowBytes * size_t(rowsPerRequest));
    uint8_t* buffer = converted_.data();
    for (int row = top; row < bottom; row += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, bottom - row);
        // The source has 4 bytes per pixel, so the block starts row * stride + left * 4 bytes in;
        // the window gets it at the same position.
        convertPixels(pixels + ptrdiff_t(row) * stride + ptrdiff_t(left) * 4, stride, w, uint32_t(rows), layout,
                      buffer);
        xcb_put_image(connection_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, uint16_t(w), uint16_t(rows),
                      int16_t(left), int16_t(row), 0, connection_.screen()->root_depth,
                      uint32_t(rowBytes * size_t(rows)), buffer);
    }
}

} // namespace X11
} // namespace Ambri
