/*
 * Receives drags from other programs by the XDND protocol on the editor window and hands them to
 * the frame as drag enter, move, leave and drop. On an enter message it picks the first readable
 * type the source offers and asks for the data to be converted into a property of the window. The
 * selection notice then turns that data into a CListDragContainer payload. Positions and drops
 * arriving before the payload are answered or held: a drop waits in dropPending_ and is replayed
 * when the data comes. finish() ends each drag, releasing the payload and clearing source, type
 * and flags.
 */
#include "gui/x11/XdndTarget.h"

#include "gui/views/CDragContainer.h"
#include "gui/x11/CFrameX11.h"
#include "gui/x11/XcbConnection.h"
#include "platform/dialogs/FileDialogPresenter.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace Ambri {
namespace X11 {

namespace {

constexpr uint32_t kVersion = 5;
// Read in units of 4 bytes, so at most 1048576 bytes of data are taken.
constexpr uint32_t kMaxData = 1 << 20; // bytes of dragged data taken

} // namespace

std::vector<std::string> pathsFromUriList(const std::string& body)
{
    std::vector<std::string> paths;
    size_t begin = 0;
    while (begin < body.size()) {
        size_t end = body.find('\n', begin);
        if (end == std::string::npos)
            end = body.size();
        std::string line = body.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string path;
        // Lines are split at LF with a trailing CR dropped. Lines starting with #, and lines that
        // pathFromFileUri rejects or turns into an empty path, give nothing. A body ending in a
        // newline gives no extra line, since begin then reaches the size.
        if (!line.empty() && line[0] != '#' && Platform::pathFromFileUri(line, path) && !path.empty())
            paths.push_back(path);
        begin = end + 1;
    }
    return paths;
}

XdndTarget::XdndTarget(CFrameX11& owner) : owner_(owner)
{
    XcbConnection& connection = owner_.connection();
    if (!connection.ok() || !owner_.window())
        return;
    const uint32_t version = kVersion;
    // Advertises the protocol version on the frame window as one 32-bit atom-typed item.
    xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, owner_.window(), connection.atom("XdndAware"),
                        XCB_ATOM_ATOM, 32, 1, &version);
}

XdndTarget::~XdndTarget()
{
    // A drag still under way when the target goes releases its payload here.
    if (payload_)
        payload_->forget();
}

void XdndTarget::handleEvent(xcb_generic_event_t* event)
{
    XcbConnection& connection = owner_.connection();
    // Masking with 0x7f clears the bit that marks an event sent by another client, which XDND
    // messages are.
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_SELECTION_NOTIFY) {
        auto* e = reinterpret_cast<xcb_selection_notify_event_t*>(event);
        if (e->requestor == owner_.window() && e->selection == connection.atom("XdndSelection"))
            dataArrived(e);
        return;
    }
    if (type != XCB_CLIENT_MESSAGE)
        return;
    auto* e = reinterpret_cast<xcb_client_message_event_t*>(event);
    if (e->format != 32 || e->window != owner_.window())
        return;
    const uint32_t* data = e->data.data32;
    if (e->type == connection.atom("XdndEnter"))
        enter(data);
    else if (e->type == connection.atom("XdndPosition"))
        position(data);
    else if (e->type == connection.atom("XdndLeave"))
        leave();
    else if (e->type == connection.atom("XdndDrop"))
        drop(data);
}

void XdndTarget::enter(const uint32_t* data)
{
    XcbConnection& connection = owner_.connection();
    finish();
    source_ = data[0];
    std::vector<xcb_atom_t> types;
    // Bit 0 of the second word says the source lists its types in its XdndTypeList property; up to
    // 256 are read from there.
    if (data[1] & 1) {
        xcb_connection_t* c = connection.get();
        std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, source_, connection.atom("XdndTypeList"), XCB_ATOM_ATOM, 0, 256), nullptr));
        if (reply && reply->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
            types.assign(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4);
        }
    } else {
        for (int i = 2; i < 5; ++i) {
            if (data[i] != XCB_ATOM_NONE)
                types.push_back(data[i]);
        }
    }
    const xcb_atom_t preferred[] = {connection.atom("text/uri-list"), connection.atom("text/plain;charset=utf-8"),
                                    connection.atom("UTF8_STRING")};
    wanted_ = XCB_ATOM_NONE;
    // Our preference order wins over the source's: a source offering UTF8_STRING before
    // text/uri-list still gives text/uri-list.
    for (xcb_atom_t candidate : preferred) {
        for (xcb_atom_t offered : types) {
            if (offered == candidate && wanted_ == XCB_ATOM_NONE)
                wanted_ = candidate;
        }
    }
    if (wanted_ != XCB_ATOM_NONE) {
        // The data comes later, as a SelectionNotify handled by dataArrived, in the property named
        // here on the frame window.
        xcb_convert_selection(connection.get(), owner_.window(), connection.atom("XdndSelection"), wanted_,
                              connection.atom("ORL_XDND_DATA"), XCB_CURRENT_TIME);
        connection.flush();
    } else {
        // Nothing we can read: the payload stays empty.
        payload_ = new CListDragContainer(nullptr, 0, CDragContainer::kText);
    }
}

void XdndTarget::dataArrived(xcb_selection_notify_event_t* event)
{
    XcbConnection& connection = owner_.connection();
    // Data arriving after the payload exists, or while no drag is under way, is ignored.
    if (payload_ || source_ == XCB_WINDOW_NONE)
        return;
    std::string body;
    if (event->property != XCB_ATOM_NONE) {
        xcb_connection_t* c = connection.get();
        // Delete 1 removes the property once read; only 8-bit data is taken, anything else leaves
        // the body empty.
        std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 1, owner_.window(), event->property, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxData / 4),
            nullptr));
        if (reply && reply->format == 8)
            body.assign(static_cast<const char*>(xcb_get_property_value(reply.get())),
                        size_t(xcb_get_property_value_length(reply.get())));
    }
    if (wanted_ == connection.atom("text/uri-list")) {
        const std::vector<std::string> paths = pathsFromUriList(body);
        std::vector<const char*> items;
        for (const std::string& path : paths)
            items.push_back(path.c_str());
        payload_ = new CListDragContainer(items.data(), long(items.size()), CDragContainer::kFile);
    } else {
        const char* text = body.c_str();
        // An empty body gives a payload of 0 items, which sendStatus and drop treat as refused.
        payload_ = new CListDragContainer(&text, body.empty() ? 0 : 1, CDragContainer::kText);
    }
    // Positions that came before the data delivered no enter, so it happens here at the last
    // position; with a drop waiting, drop delivers it instead.
    if (!entered_ && !dropPending_) {
        entered_ = true;
        owner_.deliverDragEnter(payload_, CPoint(x_, y_));
    }
    if (dropPending_) {
        // A drop message carrying only the source in its first word, so the source check in drop
        // passes.
        const uint32_t none[5] = {source_, 0, 0, 0, 0};
        drop(none);
    }
}

void XdndTarget::position(const uint32_t* data)
{
    if (data[0] != source_)
        return;
    XcbConnection& connection = owner_.connection();
    xcb_connection_t* c = connection.get();
    // The root position is packed as x in the high 16 bits and y in the low 16, each signed.
    const int rootX = int16_t(data[2] >> 16);
    const int rootY = int16_t(data[2] & 0xffff);
    std::unique_ptr<xcb_translate_coordinates_reply_t, FreeReply> reply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, connection.screen()->root, owner_.window(), int16_t(rootX), int16_t(rootY)),
        nullptr));
    // A failed translation keeps the previous frame position.
    if (reply) {
        x_ = reply->dst_x;
        y_ = reply->dst_y;
    }
    if (payload_) {
        if (!entered_) {
            entered_ = true;
            owner_.deliverDragEnter(payload_, CPoint(x_, y_));
        } else {
            owner_.deliverDragMove(payload_, CPoint(x_, y_));
        }
    }
    // Answered on every position, even before the payload exists, in which case it refuses.
    sendStatus();
}

void XdndTarget::sendToSource(const char* type, uint32_t flags, uint32_t action)
{
    XcbConnection& connection = owner_.connection();
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = source_;
    message.type = connection.atom(type);
    message.data.data32[0] = owner_.window();
    message.data.data32[1] = flags;
    // XdndStatus carries the action in its last word, XdndFinished in its third.
    message.data.data32[message.type == connection.atom("XdndStatus") ? 4 : 2] = action;
    // No propagation and an empty event mask send the message to the client that created the
    // source window.
    xcb_send_event(connection.get(), 0, source_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    connection.flush();
}

void XdndTarget::sendStatus()
{
    // Accepts only a payload with at least one item, offering the copy action.
    const bool accept = payload_ && payload_->getCount() > 0;
    // Bit 1: send every move.
    sendToSource("XdndStatus", (accept ? 1u : 0u) | 2u,
                 accept ? owner_.connection().atom("XdndActionCopy") : xcb_atom_t(XCB_ATOM_NONE));
}

void XdndTarget::sendFinished(bool accepted)
{
    sendToSource("XdndFinished", accepted ? 1u : 0u,
                 accepted ? owner_.connection().atom("XdndActionCopy") : xcb_atom_t(XCB_ATOM_NONE));
}

void XdndTarget::leave()
{
    // A leave goes to the frame only if the frame saw the enter.
    if (payload_ && entered_)
        owner_.deliverDragLeave(payload_, CPoint(x_, y_));
    finish();
}

void XdndTarget::drop(const uint32_t* data)
{
    if (data[0] != source_)
        return;
    if (!payload_) {
        // The data is still on its way: drop when it arrives.
        dropPending_ = true;
        return;
    }
    bool taken = false;
    if (payload_->getCount() > 0) {
        if (!entered_) {
            entered_ = true;
            owner_.deliverDragEnter(payload_, CPoint(x_, y_));
        }
        // The frame's answer decides whether XdndFinished reports success.
        taken = owner_.deliverDrop(payload_, CPoint(x_, y_));
    } else if (entered_) {
        owner_.deliverDragLeave(payload_, CPoint(x_, y_));
    }
    sendFinished(taken);
    finish();
}

void XdndTarget::finish()
{
    if (payload_)
        payload_->forget();
    // x_ and y_ are kept, so a new drag whose data arrives before any position enters at the last
    // known point.
    payload_ = nullptr;
    source_ = XCB_WINDOW_NONE;
    wanted_ = XCB_ATOM_NONE;
    entered_ = false;
    dropPending_ = false;
}

} // namespace X11
} // namespace Ambri
