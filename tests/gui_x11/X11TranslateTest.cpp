// X11 input to the toolkit's words: buttons, modifiers, wheel turns, click counting, keysym choice and
// VST key records.
#include "gui/x11/X11Translate.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

using namespace Ambri::X11;

// Buttons 1 to 3, 8 and 9 have bits; the wheel buttons 4 and 7 give 0, and so does button 10.
TEST(X11Translate, ButtonsModifiersAndHeldButtons)
{
    const struct {
        uint8_t button;
        long bit;
    } buttons[] = {{1, 0x2}, {2, 0x4}, {3, 0x8}, {4, 0}, {7, 0}, {8, 0x100}, {9, 0x200}, {10, 0}};
    for (const auto& row : buttons)
        EXPECT_EQ(buttonBit(row.button), row.bit) << int(row.button);

    const struct {
        uint16_t state;
        long modifiers;
        long held;
    } states[] = {
        {0, 0, 0},
        {kStateShift, 0x10, 0},
        {kStateControl, 0x20, 0},
        {kStateMod1, 0x40, 0},
        {kStateMod4, 0x80, 0},
        {kStateLock | kStateMod2, 0, 0}, // Caps Lock and Num Lock are no modifiers of the word
        {kStateShift | kStateControl | kStateButton1, 0x30, 0x2},
        {kStateButton2 | kStateButton3, 0, 0xC},
    };
    // Each function keeps only its own bits: kStateShift | kStateControl | kStateButton1 gives
    // modifiers 0x10 + 0x20 = 0x30 and held buttons 0x2.
    for (const auto& row : states) {
        EXPECT_EQ(modifierBits(row.state), row.modifiers) << row.state;
        EXPECT_EQ(heldButtonBits(row.state), row.held) << row.state;
    }
}

TEST(X11Translate, WheelButtonsAreTurns)
{
    const struct {
        uint8_t button;
        bool turn;
        int axis;
        float distance;
    } rows[] = {{4, true, 1, 1.f}, {5, true, 1, -1.f}, {6, true, 0, 1.f}, {7, true, 0, -1.f}, {1, false, 0, 0}, {8, false, 0, 0}};
    // Buttons 4 and 5 turn axis 1 by +1 and -1, buttons 6 and 7 turn axis 0; for other buttons
    // wheelTurn returns false, and axis and distance are left unchecked.
    for (const auto& row : rows) {
        int axis = -1;
        float distance = 0;
        EXPECT_EQ(wheelTurn(row.button, axis, distance), row.turn) << int(row.button);
        if (row.turn) {
            EXPECT_EQ(axis, row.axis);
            EXPECT_EQ(distance, row.distance);
        }
    }
}

TEST(X11Translate, ClickCounting)
{
    // Presses at 1000, 1300 and 1650 are 300 and 350 apart and at most 2 pixels off, so the count
    // climbs to 3; a gap of 500 after 1700, or an 18-pixel move from x 12 to 30, starts over at 1.
    ClickCounter clicks;
    EXPECT_EQ(clicks.press(1, 1000, 10, 10), 1);
    EXPECT_EQ(clicks.press(1, 1300, 12, 11), 2);
    EXPECT_EQ(clicks.press(1, 1650, 12, 11), 3);
    EXPECT_EQ(clicks.press(3, 1700, 12, 11), 1) << "another button starts again";
    EXPECT_EQ(clicks.press(3, 2200, 12, 11), 1) << "too late";
    EXPECT_EQ(clicks.press(3, 2300, 30, 11), 1) << "too far";
    // 0xFFFFFF00 to 0x10 is 0x110, 272 across the wrap of the 32-bit server time, so it is still
    // counted as a second click.
    EXPECT_EQ(clicks.press(1, 0xFFFFFF00u, 0, 0), 1);
    EXPECT_EQ(clicks.press(1, 0x00000010u, 0, 0), 2) << "server time wraps";
}

TEST(X11Translate, KeysymChoice)
{
    // Each list holds a key's keysyms in order: unshifted then shifted for group 1, then the same
    // pair for group 2.
    const uint32_t letter[] = {XKB_KEY_a, XKB_KEY_A};
    const uint32_t lone[] = {XKB_KEY_b};
    const uint32_t digit[] = {XKB_KEY_1, XKB_KEY_exclam};
    const uint32_t keypad[] = {XKB_KEY_KP_End, XKB_KEY_KP_1};
    const uint32_t twoGroups[] = {XKB_KEY_a, XKB_KEY_A, XKB_KEY_Cyrillic_ef, XKB_KEY_Cyrillic_EF};
    const uint16_t numLock = kStateMod2;
    // Caps Lock uppercases a letter but not a digit, and Shift with Caps Lock still gives A; a
    // lone letter is uppercased for Shift; Num Lock picks KP_1 unless Shift is also held; 0x2000
    // picks the second pair when there is one, else the first; a count of 0 gives 0.
    const struct {
        const uint32_t* list;
        int count;
        uint16_t state;
        uint32_t keysym;
    } rows[] = {
        {letter, 2, 0, XKB_KEY_a},
        {letter, 2, kStateShift, XKB_KEY_A},
        {letter, 2, kStateLock, XKB_KEY_A},
        {letter, 2, kStateShift | kStateLock, XKB_KEY_A},
        {letter, 2, kStateControl, XKB_KEY_a},
        {lone, 1, kStateShift, XKB_KEY_B},
        {digit, 2, kStateLock, XKB_KEY_1},
        {digit, 2, kStateShift, XKB_KEY_exclam},
        {keypad, 2, 0, XKB_KEY_KP_End},
        {keypad, 2, numLock, XKB_KEY_KP_1},
        {keypad, 2, numLock | kStateShift, XKB_KEY_KP_End},
        {twoGroups, 4, 0x2000, XKB_KEY_Cyrillic_ef},
        {twoGroups, 4, 0x2000 | kStateShift, XKB_KEY_Cyrillic_EF},
        {letter, 2, 0x2000, XKB_KEY_a}, // no second group: the first
        {letter, 0, 0, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(selectKeysym(row.list, row.count, row.state, numLock), row.keysym) << std::hex << row.list[0] << " " << row.state;
}

TEST(X11Translate, VstKeyCodes)
{
    // Named keys come out as a virtual key number with character 0, and printable keys as their
    // character with virt 0. The modifier bits here differ from the mouse bits: Shift 1, Mod1 2,
    // Control 4, Mod4 8.
    const struct {
        uint32_t keysym;
        uint16_t state;
        long character;
        unsigned char virt;
        unsigned char modifier;
    } rows[] = {
        {XKB_KEY_Up, 0, 0, 12, 0},
        {XKB_KEY_Down, 0, 0, 14, 0},
        {XKB_KEY_Left, 0, 0, 11, 0},
        {XKB_KEY_Right, 0, 0, 13, 0},
        {XKB_KEY_F1, 0, 0, 40, 0},
        {XKB_KEY_F12, 0, 0, 51, 0},
        {XKB_KEY_F13, 0, 0, 0, 0},
        {XKB_KEY_Insert, 0, 0, 21, 0},
        {XKB_KEY_Delete, 0, 0, 22, 0},
        {XKB_KEY_Home, 0, 0, 10, 0},
        {XKB_KEY_End, 0, 0, 9, 0},
        {XKB_KEY_Page_Up, 0, 0, 15, 0},
        {XKB_KEY_Page_Down, 0, 0, 16, 0},
        {XKB_KEY_Pause, 0, 0, 5, 0},
        {XKB_KEY_Print, 0, 0, 18, 0},
        {XKB_KEY_Clear, 0, 0, 3, 0},
        {XKB_KEY_Select, 0, 0, 17, 0},
        {XKB_KEY_Help, 0, 0, 23, 0},
        {XKB_KEY_BackSpace, 0, 0, 1, 0},
        {XKB_KEY_Tab, 0, 0, 2, 0},
        {XKB_KEY_ISO_Left_Tab, kStateShift, 0, 2, 1},
        {XKB_KEY_Return, kStateShift, 0, 4, 1},
        {XKB_KEY_Escape, 0, 0, 6, 0},
        {XKB_KEY_space, 0, 0, 7, 0},
        {XKB_KEY_KP_5, 0, 0, 29, 0},
        {XKB_KEY_KP_0, 0, 0, 24, 0},
        {XKB_KEY_KP_9, 0, 0, 33, 0},
        {XKB_KEY_KP_Decimal, 0, 0, 38, 0},
        {XKB_KEY_KP_Multiply, 0, 0, 34, 0},
        {XKB_KEY_KP_Add, 0, 0, 35, 0},
        {XKB_KEY_KP_Subtract, 0, 0, 37, 0},
        {XKB_KEY_KP_Divide, 0, 0, 39, 0},
        {XKB_KEY_KP_Enter, 0, 0, 19, 0},
        {XKB_KEY_KP_Equal, 0, '=', 0, 0},
        {XKB_KEY_5, 0, '5', 0, 0},
        {XKB_KEY_c, kStateControl, 'c', 0, 4},
        {XKB_KEY_x, kStateMod1, 'x', 0, 2},
        {XKB_KEY_z, kStateMod4, 'z', 0, 8},
        {XKB_KEY_A, kStateShift, 'A', 0, 1},
        {XKB_KEY_eacute, 0, 0xE9, 0, 0},
        {XKB_KEY_Cyrillic_ef, 0, 0x444, 0, 0},
        {0x0101F3B5, 0, 0, 0, 0}, // beyond one UTF-16 unit
        {XKB_KEY_XF86AudioPlay, 0, 0, 0, 0},
    };
    // F1 to F12 map to 40 to 51, and F13 gets no number; ISO_Left_Tab counts as Tab, 2. eacute
    // gives its Latin-1 value 0xE9 and Cyrillic_ef gives 0x444. A Unicode keysym beyond one UTF-16
    // unit, and XF86AudioPlay, give all zeros.
    for (const auto& row : rows) {
        const Ambri::AmbriKeyCode key = createVstKeyCode(row.keysym, row.state);
        EXPECT_EQ(key.character, row.character) << std::hex << row.keysym;
        EXPECT_EQ(key.virt, row.virt) << std::hex << row.keysym;
        EXPECT_EQ(key.modifier, row.modifier) << std::hex << row.keysym;
    }
    // Shift, Caps Lock and ISO_Level3_Shift count as modifier keys; a letter and Return do not.
    EXPECT_TRUE(isModifierKeysym(XKB_KEY_Shift_L));
    EXPECT_TRUE(isModifierKeysym(XKB_KEY_Caps_Lock));
    EXPECT_TRUE(isModifierKeysym(XKB_KEY_ISO_Level3_Shift));
    EXPECT_FALSE(isModifierKeysym(XKB_KEY_a));
    EXPECT_FALSE(isModifierKeysym(XKB_KEY_Return));
}

} // namespace
