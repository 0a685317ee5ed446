#pragma once
// Event words of the toolkit: the button and modifier word, mouse handler results, wheel axes, cursors
// and the key record (VST 2 virtual-key numbering).

#include <cstdint>

namespace Ambri {

// The button and modifier word handed to mouse and wheel handlers.
enum CButtonState : long {
    kButtonLeft = 0x2,
    kButtonMiddle = 0x4,
    kButtonRight = 0x8,
    kModShift = 0x10,
    kModCommand = 0x20,
    kModOption = 0x40,
    kModControl = 0x80,
    kButton4 = 0x100,
    kButton5 = 0x200,
    kDoubleClick = 0x400,
};
// The four modifier bits of the word.
constexpr long kModifierMask = 0xF0;

enum CMouseEventResult : long {
    kMouseNotImplemented = 0,
    kMouseHandled = 1,
    kMouseNotHandled = 2,
    kMouseHandledNoTracking = 3,
};

enum CMouseWheelAxis : int { kMouseWheelAxisX = 0, kMouseWheelAxisY = 1 };

// Any other value shows the default arrow.
enum CCursorType : int {
    kCursorDefault = 0,
    kCursorResizeLeftRight = 2,
    kCursorResizeUpDown = 3,
    kCursorCrosshair = 4,
    kCursorNotAllowed = 8,
    kCursorOpenHand = 9,
};

constexpr long kKeyNotHandled = -1;

// Modifier bits of a key record.
enum AmbriKeyModifier : unsigned char {
    kKeyModShift = 1,
    kKeyModOption = 2,
    kKeyModCommand = 4,
    kKeyModControl = 8,
};

// Virtual keys in the VST 2 numbering (0 when the key is a plain character).
enum AmbriVirtualKey : unsigned char {
    kVKeyBack = 1,
    kVKeyTab = 2,
    kVKeyClear = 3,
    kVKeyReturn = 4,
    kVKeyPause = 5,
    kVKeyEscape = 6,
    kVKeySpace = 7,
    kVKeyNext = 8,
    kVKeyEnd = 9,
    kVKeyHome = 10,
    kVKeyLeft = 11,
    kVKeyUp = 12,
    kVKeyRight = 13,
    kVKeyDown = 14,
    kVKeyPageUp = 15,
    kVKeyPageDown = 16,
    kVKeySelect = 17,
    kVKeyPrint = 18,
    kVKeyEnter = 19,
    kVKeySnapshot = 20,
    kVKeyInsert = 21,
    kVKeyDelete = 22,
    kVKeyHelp = 23,
    kVKeyNumpad0 = 24,
    kVKeyF1 = 40,
    kVKeyF12 = 51,
    kVKeyEquals = 57,
};

struct AmbriKeyCode {
    long character = 0;          // the character (ASCII or code point), 0 for a virtual key
    unsigned char virt = 0;      // AmbriVirtualKey
    unsigned char modifier = 0;  // AmbriKeyModifier bits
};

} // namespace Ambri
