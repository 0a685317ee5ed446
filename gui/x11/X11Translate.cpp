/*
 * Translates raw X11 input values into the toolkit's terms through free functions over state
 * words, button numbers and keysyms. A key goes through two steps. First selectKeysym picks one
 * keysym from the key's column list by group, Shift, Caps Lock and Num Lock. Then createVstKeyCode
 * maps that keysym to a virtual key, by table or by range, or else to its character. Only
 * ClickCounter keeps state between calls, so it must see presses in the order they arrive.
 */
#include "gui/x11/X11Translate.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace Ambri {
namespace X11 {

namespace {

// VST 2.4 virtual keys that the toolkit's list does not name.
enum : unsigned char {
    kVkMultiply = 34, kVkAdd = 35, kVkSeparator = 36, kVkSubtract = 37, kVkDecimal = 38, kVkDivide = 39,
    kVkNumLock = 52, kVkScroll = 53
};

struct KeysymRow {
    uint32_t keysym;
    unsigned char virtualKey;
};

// Searched front to back, so the first row for a keysym wins; several keysyms share a virtual key,
// such as Tab and ISO_Left_Tab, or KP_Up and Up.
const KeysymRow kSpecialKeys[] = {
    {XKB_KEY_Up, kVKeyUp}, {XKB_KEY_Down, kVKeyDown}, {XKB_KEY_Left, kVKeyLeft}, {XKB_KEY_Right, kVKeyRight},
    {XKB_KEY_Insert, kVKeyInsert}, {XKB_KEY_Delete, kVKeyDelete}, {XKB_KEY_Home, kVKeyHome}, {XKB_KEY_End, kVKeyEnd},
    {XKB_KEY_Page_Up, kVKeyPageUp}, {XKB_KEY_Page_Down, kVKeyPageDown}, {XKB_KEY_Pause, kVKeyPause},
    {XKB_KEY_Print, kVKeyPrint}, {XKB_KEY_Clear, kVKeyClear}, {XKB_KEY_Select, kVKeySelect}, {XKB_KEY_Help, kVKeyHelp},
    {XKB_KEY_BackSpace, kVKeyBack}, {XKB_KEY_Tab, kVKeyTab}, {XKB_KEY_ISO_Left_Tab, kVKeyTab},
    {XKB_KEY_Return, kVKeyReturn}, {XKB_KEY_Escape, kVKeyEscape}, {XKB_KEY_space, kVKeySpace},
    {XKB_KEY_Num_Lock, kVkNumLock}, {XKB_KEY_Scroll_Lock, kVkScroll}, {XKB_KEY_Sys_Req, kVKeySnapshot},
    // The keypad: digits and operators with Num Lock on, the navigation keys with it off.
    {XKB_KEY_KP_Decimal, kVkDecimal}, {XKB_KEY_KP_Multiply, kVkMultiply}, {XKB_KEY_KP_Add, kVkAdd},
    {XKB_KEY_KP_Divide, kVkDivide}, {XKB_KEY_KP_Enter, kVKeyEnter}, {XKB_KEY_KP_Subtract, kVkSubtract},
    {XKB_KEY_KP_Separator, kVkSeparator},
    {XKB_KEY_KP_Up, kVKeyUp}, {XKB_KEY_KP_Down, kVKeyDown}, {XKB_KEY_KP_Left, kVKeyLeft}, {XKB_KEY_KP_Right, kVKeyRight},
    {XKB_KEY_KP_Home, kVKeyHome}, {XKB_KEY_KP_End, kVKeyEnd}, {XKB_KEY_KP_Page_Up, kVKeyPageUp},
    {XKB_KEY_KP_Page_Down, kVKeyPageDown}, {XKB_KEY_KP_Insert, kVKeyInsert}, {XKB_KEY_KP_Delete, kVKeyDelete},
    {XKB_KEY_KP_Begin, kVKeyClear}, {XKB_KEY_KP_Tab, kVKeyTab}, {XKB_KEY_KP_Space, kVKeySpace},
};

// Lets selectKeysym tell whether Num Lock applies to a key's shifted keysym.
bool isKeypadKeysym(uint32_t keysym)
{
    return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_Equal;
}

} // namespace

long buttonBit(uint8_t xButton)
{
    switch (xButton) {
    case 1: return kButtonLeft;
    case 2: return kButtonMiddle;
    case 3: return kButtonRight;
    case 8: return kButton4;
    case 9: return kButton5;
    default: return 0;
    }
}

long modifierBits(uint16_t xState)
{
    long word = 0;
    if (xState & kStateShift)
        word |= kModShift;
    if (xState & kStateControl)
        word |= kModCommand;
    if (xState & kStateMod1)
        word |= kModOption;
    if (xState & kStateMod4)
        word |= kModControl;
    return word;
}

long heldButtonBits(uint16_t xState)
{
    long word = 0;
    if (xState & kStateButton1)
        word |= kButtonLeft;
    if (xState & kStateButton2)
        word |= kButtonMiddle;
    if (xState & kStateButton3)
        word |= kButtonRight;
    return word;
}

// Axis and distance are written only when true is returned.
bool wheelTurn(uint8_t xButton, int& axis, float& distance)
{
    switch (xButton) {
    case 4: axis = 1; distance = 1.f; return true;
    case 5: axis = 1; distance = -1.f; return true;
    case 6: axis = 0; distance = 1.f; return true;
    case 7: axis = 0; distance = -1.f; return true;
    default: return false;
    }
}

int ClickCounter::press(uint8_t xButton, uint32_t timeMs, int x, int y)
{
    // Server time wraps at 2^32 ms; unsigned subtraction measures across the wrap.
    const bool follows = count_ > 0 && xButton == button_ && uint32_t(timeMs - time_) <= kIntervalMs &&
                         std::abs(x - x_) <= kSlop && std::abs(y - y_) <= kSlop;
    // A press after reset() always counts 1. Example: button 1 at 1000 and 1300 ms, 3 px apart,
    // gives 1 then 2. With time_ 4294967040 and timeMs 100 the difference is 356, so that press
    // follows too.
    count_ = follows ? count_ + 1 : 1;
    button_ = xButton;
    time_ = timeMs;
    x_ = x;
    y_ = y;
    return count_;
}

uint32_t selectKeysym(const uint32_t* keysyms, int count, uint16_t xState, uint16_t numLockMask)
{
    if (!keysyms || count <= 0)
        return 0;
    // Group from the XKB group bits of the state (13 and 14); a missing group falls back to the first.
    int group = (xState >> 13) & 3;
    // Example: a list of count 2 under group 2 gives index 2, past the list, so group 1 is used.
    if (group * 2 >= count || (keysyms[group * 2] == 0 && (group * 2 + 1 >= count || keysyms[group * 2 + 1] == 0)))
        group = 0;
    const uint32_t first = keysyms[group * 2];
    uint32_t second = group * 2 + 1 < count ? keysyms[group * 2 + 1] : 0;
    // A key listing only a plain keysym gets its shifted one from the upper-case mapping, so a
    // alone gives A with Shift.
    if (second == 0)
        second = xkb_keysym_to_upper(first);
    const uint32_t lower = first;

    const bool shift = (xState & kStateShift) != 0;
    const bool lock = (xState & kStateLock) != 0;
    // With Num Lock on and a keypad keysym in the shifted column, Shift inverts the choice: a key
    // listing KP_End and KP_1 gives KP_1, and gives KP_End with Shift.
    if (numLockMask != 0 && (xState & numLockMask) && isKeypadKeysym(second))
        return shift ? lower : second;
    if (!shift && !lock)
        return lower;
    // Caps Lock alone upper-cases only keysyms that have an upper form.
    if (!shift && lock)
        return xkb_keysym_to_upper(lower) != lower ? xkb_keysym_to_upper(lower) : lower;
    // Shift, with or without Caps Lock.
    return second;
}

bool isModifierKeysym(uint32_t keysym)
{
    return (keysym >= XKB_KEY_Shift_L && keysym <= XKB_KEY_Hyper_R) || keysym == XKB_KEY_Mode_switch ||
           (keysym >= XKB_KEY_ISO_Lock && keysym <= XKB_KEY_ISO_Last_Group_Lock);
}

AmbriKeyCode createVstKeyCode(uint32_t keysym, uint16_t xState)
{
    // These bit values follow the key record, not modifierBits.
    AmbriKeyCode key;
    if (xState & kStateShift)
        key.modifier |= 1;
    if (xState & kStateMod1)
        key.modifier |= 2;
    if (xState & kStateControl)
        key.modifier |= 4;
    if (xState & kStateMod4)
        key.modifier |= 8;

    for (const KeysymRow& row : kSpecialKeys) {
        if (row.keysym == keysym) {
            key.virt = row.virtualKey;
            return key;
        }
    }
    // The keypad digits and the numpad virtual keys run in the same order, so KP_5 gives
    // kVKeyNumpad0 + 5; F1 to F12 map the same way.
    if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9) {
        key.virt = static_cast<unsigned char>(kVKeyNumpad0 + (keysym - XKB_KEY_KP_0));
        return key;
    }
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F12) {
        key.virt = static_cast<unsigned char>(kVKeyF1 + (keysym - XKB_KEY_F1));
        return key;
    }
    // Keypad equals and other keys with a character arrive as that character.
    const uint32_t code = xkb_keysym_to_utf32(keysym);
    // Characters beyond one UTF-16 unit and surrogate code points leave character 0. A keysym with
    // no character gives 0 from xkb_keysym_to_utf32 and so also leaves it 0.
    if (code != 0 && code <= 0xFFFF && !(code >= 0xD800 && code <= 0xDFFF))
        key.character = static_cast<long>(code);
    return key;
}

} // namespace X11
} // namespace Ambri
