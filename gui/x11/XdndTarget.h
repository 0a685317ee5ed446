#pragma once
// The editor window as an XDND drop target (protocol version 5): it announces itself with XdndAware,
// fetches the dragged data when a drag enters (file lists as "text/uri-list", else UTF-8 text), and hands
// a drag payload of file paths (type 0) or one text (type 2) to the frame's drag handlers while the
// pointer moves over it and when it drops. Sources that only look at top-level windows never reach a
// plug-in's child window; then no drag arrives and nothing changes.
//
// Threads: user-interface thread only.

#include <xcb/xcb.h>

#include <string>
#include <vector>

namespace Ambri {

class CFrameX11;
class CListDragContainer;
struct CPoint;

namespace X11 {

// Paths of the local files in a "text/uri-list" body (comment lines and other URIs left out).
std::vector<std::string> pathsFromUriList(const std::string& body);

class XdndTarget {
public:
    explicit XdndTarget(CFrameX11& owner);
    ~XdndTarget();
    XdndTarget(const XdndTarget&) = delete;
    XdndTarget& operator=(const XdndTarget&) = delete;

    // Client messages and selection notifications of a drag; other events are left alone.
    void handleEvent(xcb_generic_event_t* event);

private:
    void enter(const uint32_t* data);
    void position(const uint32_t* data);
    void leave();
    void drop(const uint32_t* data);
    void dataArrived(xcb_selection_notify_event_t* event);
    void sendToSource(const char* type, uint32_t flags, uint32_t action);
    void sendStatus();
    void sendFinished(bool accepted);
    void finish();

    CFrameX11& owner_;
    xcb_window_t source_ = XCB_WINDOW_NONE;
    xcb_atom_t wanted_ = XCB_ATOM_NONE;
    CListDragContainer* payload_ = nullptr;
    bool entered_ = false;
    bool dropPending_ = false;
    int x_ = 0;
    int y_ = 0;
};

} // namespace X11
} // namespace Ambri
