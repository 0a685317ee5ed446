/*
 * Opens and owns one X server connection and caches what later calls need from it: the chosen
 * screen, the pixel layout of the root visual, interned atoms, and the keyboard's keysym table
 * with the Num Lock bit. The constructor fills screen and layout once. Atoms and keyboard data
 * load on first use, and the keyboard reloads after keyboardChanged. Requests are guarded by ok(),
 * so a failed or broken connection yields zero, none or no action instead of a request.
 */
#include "gui/x11/XcbConnection.h"

#include "gui/x11/X11Translate.h"

#include <xcb/xcb_keysyms.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdlib>
#include <memory>

namespace Ambri {
namespace X11 {

XcbConnection::XcbConnection(const char* display)
{
    int screenNumber = 0;
    // xcb_connect hands back a connection object even on failure; ok() then reports the error, and
    // the destructor still disconnects it.
    connection_ = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(connection_))
        return;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    screen_ = it.rem ? it.data : nullptr;
    if (!screen_)
        return;

    // Bits per pixel and scanline pad come from the pixmap format of the root depth, the colour
    // masks from the root visual; where nothing matches, the layout keeps its defaults.
    layout_.msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == screen_->root_depth) {
            layout_.bitsPerPixel = f.data->bits_per_pixel;
            layout_.scanlinePad = f.data->scanline_pad;
        }
    }
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen_); d.rem; xcb_depth_next(&d)) {
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == screen_->root_visual) {
                layout_.redMask = v.data->red_mask;
                layout_.greenMask = v.data->green_mask;
                layout_.blueMask = v.data->blue_mask;
            }
        }
    }
}

XcbConnection::~XcbConnection()
{
    // The keysym table uses the connection, so it is freed first.
    if (keysyms_)
        xcb_key_symbols_free(keysyms_);
    if (connection_)
        xcb_disconnect(connection_);
}

bool XcbConnection::ok() const
{
    return connection_ && screen_ && !xcb_connection_has_error(connection_);
}

int XcbConnection::fd() const
{
    return connection_ && !xcb_connection_has_error(connection_) ? xcb_get_file_descriptor(connection_) : -1;
}

void XcbConnection::flush()
{
    if (ok())
        xcb_flush(connection_);
}

xcb_atom_t XcbConnection::atom(const char* name)
{
    auto found = atoms_.find(name);
    if (found != atoms_.end())
        return found->second;
    if (!ok())
        return XCB_ATOM_NONE;
    xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::string(name).size()), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookie, nullptr));
    // Only real atoms are cached, so a failed lookup is asked again next time. Each miss waits one
    // round trip, and only_if_exists 0 lets the server create the atom.
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (value != XCB_ATOM_NONE)
        atoms_[name] = value;
    return value;
}

void XcbConnection::loadKeyboard()
{
    if (keyboardLoaded_ || !ok())
        return;
    // Set before the queries, so a failed modifier query is not retried on every key until
    // keyboardChanged.
    keyboardLoaded_ = true;
    if (!keysyms_)
        keysyms_ = xcb_key_symbols_alloc(connection_);
    numLockMask_ = 0;
    const uint8_t numLock = keycodeOf(XKB_KEY_Num_Lock);
    Reply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
    if (!map || numLock == 0)
        return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    // There are eight modifiers with keycodes_per_modifier codes each. A hit under index i means
    // state bit 1 << i, so Num Lock on Mod2, index 4, gives 0x0010.
    for (int mod = 0; mod < 8; ++mod) {
        for (int k = 0; k < perModifier; ++k) {
            if (codes[mod * perModifier + k] == numLock)
                numLockMask_ = static_cast<uint16_t>(1u << mod);
        }
    }
}

void XcbConnection::keyboardChanged()
{
    if (keysyms_)
        xcb_key_symbols_free(keysyms_);
    keysyms_ = nullptr;
    keyboardLoaded_ = false;
}

uint32_t XcbConnection::keysym(uint8_t keycode, uint16_t state)
{
    loadKeyboard();
    if (!keysyms_)
        return 0;
    uint32_t list[4];
    for (int col = 0; col < 4; ++col)
        list[col] = xcb_key_symbols_get_keysym(keysyms_, keycode, col);
    int count = 4;
    // Trailing empty columns are dropped: a key listing a and A gives count 2.
    while (count > 0 && list[count - 1] == 0)
        --count;
    return selectKeysym(list, count, state, numLockMask_);
}

uint8_t XcbConnection::keycodeOf(uint32_t wanted)
{
    // Allocates the table itself because loadKeyboard asks for the Num Lock key code.
    if (!keysyms_ && ok())
        keysyms_ = xcb_key_symbols_alloc(connection_);
    if (!keysyms_)
        return 0;
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(keysyms_, wanted);
    const uint8_t code = codes ? codes[0] : 0;
    std::free(codes);
    return code;
}

size_t XcbConnection::maxRequestBytes() const
{
    if (!ok())
        return 0;
    // The server gives its limit in 4-byte units: 65535 units allow 262140 bytes.
    const size_t server = size_t(xcb_get_maximum_request_length(connection_)) * 4;
    return requestLimit_ > 0 && requestLimit_ < server ? requestLimit_ : server;
}

} // namespace X11
} // namespace Ambri
