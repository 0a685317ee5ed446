#pragma once
// A host's window on the X server of $DISPLAY, as a host hands it to a plug-in to embed its editor in, and
// the number of its child windows: an editor that opened on the X11 platform frame adds one, an editor on
// any other frame none. For tests run under xvfb-run.
//
// Threads: the test's thread only.

#include "tests/support/PumpUntil.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <thread>

namespace TestSupport {

class X11HostWindow {
public:
    X11HostWindow()
    {
        holdServer();
        connection_ = xcb_connect(nullptr, nullptr);
        if (!connection_ || xcb_connection_has_error(connection_))
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 800, 600, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(connection_, window_);
        // A round trip: the window is on the server before the plug-in's own connection names it as parent.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    ~X11HostWindow()
    {
        if (window_)
            xcb_destroy_window(connection_, window_);
        if (connection_)
            xcb_disconnect(connection_);
    }
    X11HostWindow(const X11HostWindow&) = delete;
    X11HostWindow& operator=(const X11HostWindow&) = delete;

    // False without an X server.
    bool ok() const { return window_ != 0; }
    // The window as hosts pass it: its id in a pointer.
    void* handle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(window_)); }

    // Child windows now; -1 when the server does not answer.
    int childCount() const
    {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window_), nullptr);
        if (!tree)
            return -1;
        const int n = xcb_query_tree_children_length(tree);
        std::free(tree);
        return n;
    }
    // The count once it is n, or the last count seen when the X11 tests' patience runs out: the plug-in's
    // requests travel on its own connection. `pump` drives the plug-in meanwhile, as its host would.
    int childCountSettlingAt(int n, const std::function<void()>& pump = {}) const
    {
        int seen = -1;
        pumpUntil([&] { return (seen = childCount()) == n; },
                  [&] {
                      if (pump)
                          pump();
                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  });
        return seen;
    }

private:
    // The server xvfb-run starts resets when its last client leaves and drops a connection that comes in
    // meanwhile, as the next test's would: one connection kept for the life of the process holds it.
    static void holdServer()
    {
        static xcb_connection_t* const keeper = xcb_connect(nullptr, nullptr);
        (void)keeper;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
};

} // namespace TestSupport
