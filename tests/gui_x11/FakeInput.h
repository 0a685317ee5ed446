#pragma once
// Input injected with XTEST for the X11 tests. The fake event goes out on the test's connection, but what it
// must find on the server (a window mapped, the keyboard focus set, a grab) the frame asked for on its own
// connection: the server may take the event first and hand it to the old focus, where it is lost. So every
// event waits until all that the given connections have sent so far has reached the server.
//
// Threads: the test's thread only.

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace TestSupport {

// A round trip on each connection (null ones left out): the server has handled every request sent before.
inline void syncX(std::initializer_list<xcb_connection_t*> connections)
{
    for (xcb_connection_t* c : connections)
        if (c)
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// One XTEST event on `test`, once the server has handled what `others` and `test` sent before. A motion
// goes to (x, y) of the root window.
inline void fakeInput(xcb_connection_t* test, std::initializer_list<xcb_connection_t*> others, uint8_t type,
                      uint8_t detail, int x = 0, int y = 0)
{
    syncX(others);
    syncX({test});
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(test)).data->root;
    xcb_test_fake_input(test, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root : xcb_window_t(XCB_WINDOW_NONE),
                        int16_t(x), int16_t(y), 0);
    xcb_flush(test);
}

} // namespace TestSupport
