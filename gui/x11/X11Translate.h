#pragma once
// Pure translation of X11 input into the toolkit's words: pointer buttons, modifier state, wheel turns,
// click counting and key records in the VST 2.4 virtual-key numbering. No X connection is needed, so the
// tables are tested on their own.
//
// Modifier roles on Linux: Control plays the part of the Mac's Command key (Ctrl-click resets a control,
// Ctrl-C copies), Alt that of Option, and the Super key that of the Mac's Control key.
//
// Threads: user-interface thread only (ClickCounter keeps state; the functions keep none).

#include "gui/views/ViewTypes.h"

#include <cstdint>

namespace Ambri {
namespace X11 {

// Core protocol state bits.
enum : uint16_t {
    kStateShift = 0x0001,
    kStateLock = 0x0002,
    kStateControl = 0x0004,
    kStateMod1 = 0x0008, // Alt
    kStateMod2 = 0x0010, // usually Num Lock
    kStateMod4 = 0x0040, // Super
    kStateButton1 = 0x0100,
    kStateButton2 = 0x0200,
    kStateButton3 = 0x0400
};

// Button bit of a press or release of X button n (1 left, 2 middle, 3 right, 8 back, 9 forward); 0 for
// the wheel buttons 4 to 7 and anything else.
long buttonBit(uint8_t xButton);

// Shift, Command, Option and Control bits of an X state word.
long modifierBits(uint16_t xState);

// Bits of the buttons 1 to 3 held according to an X state word (the core protocol has no bits for 8 and 9).
long heldButtonBits(uint16_t xState);

// Wheel turn of a press of X button 4 to 7: axis 1 (vertical) or 0 (horizontal) and a distance of +1 or -1
// (up and left positive, like the Mac's deltas). False for every other button.
bool wheelTurn(uint8_t xButton, int& axis, float& distance);

// Counts presses of one button that follow each other closely in time and place (X has no click count).
class ClickCounter {
public:
    static constexpr uint32_t kIntervalMs = 400;
    static constexpr int kSlop = 4;

    // Answers 1 for a single press, 2 for the second press of a double click, and so on.
    int press(uint8_t xButton, uint32_t timeMs, int x, int y);
    void reset() { count_ = 0; }

private:
    uint8_t button_ = 0;
    uint32_t time_ = 0;
    int x_ = 0;
    int y_ = 0;
    int count_ = 0;
};

// Picks the keysym that a key gives under a state word from the key's list (group 1 plain and shifted, then
// group 2 ...), by the core protocol's rules for Shift, Caps Lock, Num Lock on the keypad and the group.
// numLockMask: the state bit that Num Lock sets on this server (0 when unknown). 0 when the key has none.
uint32_t selectKeysym(const uint32_t* keysyms, int count, uint16_t xState, uint16_t numLockMask);

// True for keysyms of modifier keys alone (Shift, Control, Alt, Caps Lock ...): they make no key event.
bool isModifierKeysym(uint32_t keysym);

// The key record of a key with this keysym under this state word: special keys as virtual keys with
// character 0, other keys as their character (one UTF-16 unit; keys beyond it or without a character give
// 0 and 0), and the modifier bits Shift 1, Option 2 (Alt), Command 4 (Control), Control 8 (Super).
AmbriKeyCode createVstKeyCode(uint32_t keysym, uint16_t xState);

} // namespace X11
} // namespace Ambri
