#pragma once
// One connection to the X server, owned: the screen, interned atoms, the keyboard's keysyms and Num Lock
// bit, and the pixel layout of the root visual. Closed by the destructor.
//
// Threads: the user-interface thread that owns the editor window; xcb itself is thread-safe, but the caches
// here are not.

#include "gui/x11/X11PixelFormat.h"

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

typedef struct _XCBKeySymbols xcb_key_symbols_t;

namespace Ambri {
namespace X11 {

// A server reply, freed with free() as xcb hands it out.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

class XcbConnection {
public:
    // display: an X display name, or null for $DISPLAY.
    explicit XcbConnection(const char* display = nullptr);
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    // False when no server could be reached or the connection broke since.
    bool ok() const;
    xcb_connection_t* get() const { return connection_; }
    xcb_screen_t* screen() const { return screen_; }
    int fd() const;
    void flush();

    xcb_atom_t atom(const char* name);
    // The keysym a key code gives under a state word (group, Shift, Caps Lock, Num Lock on the keypad).
    uint32_t keysym(uint8_t keycode, uint16_t state);
    // The first key code that gives this keysym in any column; 0 when none.
    uint8_t keycodeOf(uint32_t keysym);
    // Forgets the cached keyboard (after a MappingNotify).
    void keyboardChanged();

    const PixelLayout& layout() const { return layout_; }
    // Largest request the server takes, in bytes, or the smaller limit set below.
    size_t maxRequestBytes() const;
    // A limit below the server's (0: the server's own), so a test sees a picture sent in several requests.
    void limitRequestBytes(size_t bytes) { requestLimit_ = bytes; }

private:
    void loadKeyboard();

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_key_symbols_t* keysyms_ = nullptr;
    uint16_t numLockMask_ = 0;
    bool keyboardLoaded_ = false;
    PixelLayout layout_;
    size_t requestLimit_ = 0;
    std::map<std::string, xcb_atom_t> atoms_;
};

} // namespace X11
} // namespace Ambri
