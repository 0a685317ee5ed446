// Editing in the in-place text field: UTF-8 kept whole, the value field's limit, caret and selection keys,
// and the keys that end the edit.
#include "gui/popup/TextFieldEditor.h"

#include "SDKs/CORE/PreferenceDomain.h"

#include <gtest/gtest.h>

namespace {

using Ambri::AmbriKeyCode;
using Ambri::TextFieldEditor;

// Builds a key code that sets only the virtual key and the modifier.
AmbriKeyCode vk(unsigned char v, unsigned char modifier = 0)
{
    AmbriKeyCode k;
    k.virt = v;
    k.modifier = modifier;
    return k;
}

// Builds a key code that sets only the character and the modifier.
AmbriKeyCode ch(long c, unsigned char modifier = 0)
{
    AmbriKeyCode k;
    k.character = c;
    k.modifier = modifier;
    return k;
}

bool validUtf8(const std::string& s)
{
    return Core::Preferences::isValidUtf8(s.data(), s.size());
}

// setText selects everything, so the first character replaces it. The caret counts bytes: '2' is
// one, é is two and the space is one, so it ends at 4.
TEST(TextFieldEditor, StartsWithAllSelectedAndTypingReplacesIt)
{
    TextFieldEditor e;
    e.setText("100 ms");
    EXPECT_EQ(e.selectedText(), "100 ms");
    e.onKey(ch('2'));
    e.onKey(ch(0xE9)); // é
    e.onKey(vk(Ambri::kVKeySpace));
    EXPECT_EQ(e.text(), "2\xC3\xA9 ");
    EXPECT_EQ(e.caret(), 4u);
}

TEST(TextFieldEditor, CaretAndDeletionMoveByWholeCharacters)
{
    TextFieldEditor e;
    // 1 + 2 + 3 = 6 bytes.
    e.setText("a\xC3\xA9\xE2\x82\xAC"); // a é €
    e.onKey(vk(Ambri::kVKeyEnd));
    // Backspace removes the whole three-byte euro sign, which leaves 3 bytes.
    e.onKey(vk(Ambri::kVKeyBack));
    EXPECT_EQ(e.text(), "a\xC3\xA9");
    // Left from byte 3 steps over the two-byte é and lands on byte 1.
    e.onKey(vk(Ambri::kVKeyLeft));
    EXPECT_EQ(e.caret(), 1u);
    e.onKey(vk(Ambri::kVKeyDelete));
    EXPECT_EQ(e.text(), "a");
    e.onKey(vk(Ambri::kVKeyHome));
    e.onKey(vk(Ambri::kVKeyRight, Ambri::kKeyModShift));
    EXPECT_EQ(e.selectedText(), "a");
    e.setCaret(2, false); // inside nothing: snapped to the end
    EXPECT_EQ(e.caret(), 1u);
}

// Each row uses a fresh editor holding "abc". None of these keys changes the text, not even cut
// and paste: they are only reported back as actions.
TEST(TextFieldEditor, KeysThatEndTheEditAndClipboardKeys)
{
    struct Row {
        AmbriKeyCode key;
        TextFieldEditor::Action action;
    };
    const Row rows[] = {
        {vk(Ambri::kVKeyReturn), TextFieldEditor::kCommit},
        {vk(Ambri::kVKeyEnter), TextFieldEditor::kCommit},
        {vk(Ambri::kVKeyEscape), TextFieldEditor::kCancel},
        {vk(Ambri::kVKeyTab), TextFieldEditor::kCancel},
        {ch('c', Ambri::kKeyModCommand), TextFieldEditor::kCopy},
        {ch('x', Ambri::kKeyModCommand), TextFieldEditor::kCut},
        {ch('v', Ambri::kKeyModCommand), TextFieldEditor::kPaste},
        {ch('a', Ambri::kKeyModCommand), TextFieldEditor::kEdited},
        {ch('q', Ambri::kKeyModCommand), TextFieldEditor::kIgnored},
        {vk(Ambri::kVKeyF1), TextFieldEditor::kIgnored},
        {ch(0x07), TextFieldEditor::kIgnored},
    };
    for (const Row& row : rows) {
        TextFieldEditor e;
        e.setText("abc");
        EXPECT_EQ(e.onKey(row.key), row.action) << int(row.key.virt) << " " << row.key.character;
        EXPECT_EQ(e.text(), "abc");
    }
}

TEST(TextFieldEditor, NeverHoldsInvalidUtf8OrMoreThanTheBuffer)
{
    TextFieldEditor e;
    e.setText("ok");
    EXPECT_FALSE(e.insert("bad\xC3(")) << "pasted bytes that are not UTF-8 are refused whole";
    EXPECT_EQ(e.text(), "ok");
    EXPECT_TRUE(e.insert("line\nbreak\t!"));
    EXPECT_EQ(e.text(), "linebreak!") << "control characters are dropped";

    // 300 bytes of two-byte characters: cut at a character boundary within 254 bytes.
    std::string many;
    // 150 × 2 = 300 bytes. 254 bytes hold exactly 127 such characters.
    for (int i = 0; i < 150; ++i)
        many += "\xC3\xA9";
    e.setText("");
    EXPECT_TRUE(e.insert(many));
    EXPECT_EQ(e.text().size(), 254u);
    EXPECT_TRUE(validUtf8(e.text()));
    e.onKey(ch('z'));
    EXPECT_EQ(e.text().size(), 254u) << "a full field refuses more";

    // Three-byte characters do not fill 254 bytes exactly: the cut leaves 252.
    std::string euros;
    // 100 × 3 = 300 bytes. 84 × 3 = 252 fits, while 85 × 3 = 255 does not, so the invalid trailing
    // byte lies past the cut anyway.
    for (int i = 0; i < 100; ++i)
        euros += "\xE2\x82\xAC";
    e.setText(euros + "\xFF");
    EXPECT_EQ(e.text().size(), 252u);
    EXPECT_TRUE(validUtf8(e.text()));
}

// sanitize drops control characters and invalid sequences, then cuts to at most max bytes at a
// character boundary. fitPrefix gives the byte length of the raw input's longest valid prefix
// within max. For example, "a" followed by é with max 2 gives 1, because é would need bytes 1 and
// 2.
TEST(TextFieldEditor, SanitizeAndFitTable)
{
    struct Row {
        std::string in;
        size_t max;
        std::string out;
        size_t fit;
    };
    const Row rows[] = {
        {"abc", 2, "ab", 2},
        {"a\xC3\xA9", 2, "a", 1},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC", 3},
        {"x\xC2\x85y", 10, "xy", 4},     // C1 control dropped, still fits
        {"\xED\xA0\x80z", 10, "z", 0},   // an encoded surrogate is not UTF-8
        {"\xF0\x9F\x8E\xB5!", 4, "\xF0\x9F\x8E\xB5", 4},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TextFieldEditor::sanitize(row.in, row.max), row.out);
        EXPECT_EQ(TextFieldEditor::fitPrefix(row.in, row.max), row.fit);
    }
}

} // namespace
