/*
 * Keeps the field's UTF-8 text, caret and anchor consistent. Every route that adds text, through
 * setText or insert, passes it through sanitize. sanitize keeps only whole valid sequences that
 * are not control characters, up to a byte limit. The caret and anchor are byte offsets moved only
 * to character starts, either by previousBoundary and nextBoundary or by setCaret's snapping.
 * onKey maps keys to edits or to an Action; copy, cut and paste are left to the caller, which
 * reads selectedText or calls insert and deleteSelection.
 */
#include "gui/popup/TextFieldEditor.h"

#include "SDKs/CORE/PreferenceDomain.h"

namespace Ambri {

namespace {

bool isContinuation(unsigned char c)
{
    // UTF-8 continuation bytes have the form 10xxxxxx.
    return (c & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at `at`, 0 when the bytes there are not one.
size_t sequenceLength(const std::string& s, size_t at)
{
    const unsigned char c = static_cast<unsigned char>(s[at]);
    // The lead byte alone decides the length. 0xC0, 0xC1 and bytes above 0xF4 give 0, since they
    // can only begin overlong or out-of-range sequences. Example: "é" is C3 A9, which gives 2.
    const size_t length = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3
                                                                        : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    // A sequence cut off by the end of the string counts as invalid.
    if (length == 0 || at + length > s.size())
        return 0;
    return Core::Preferences::isValidUtf8(s.data() + at, length) ? length : 0;
}

bool isControl(const std::string& s, size_t at, size_t length)
{
    const unsigned char c = static_cast<unsigned char>(s[at]);
    // Single bytes below 0x20, and DEL.
    if (length == 1)
        return c < 0x20 || c == 0x7f;
    // C1 controls U+0080 ... U+009F.
    return length == 2 && c == 0xC2 && static_cast<unsigned char>(s[at + 1]) < 0xA0;
}

} // namespace

// Example: 0xE9 gives C3 A9. Negative codes become large unsigned values, and those, like codes of
// 0x10000 and up, append nothing.
void TextFieldEditor::appendUtf8(std::string& out, long code)
{
    const auto c = static_cast<uint32_t>(code);
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

std::string TextFieldEditor::sanitize(const std::string& text, size_t maxBytes)
{
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t length = sequenceLength(text, at);
        // An invalid byte is skipped alone, so resynchronisation starts at the next byte.
        if (length == 0) {
            ++at;
            continue;
        }
        if (!isControl(text, at, length)) {
            // Stops at the first character that does not fit, so the result never ends in a part
            // of a character.
            if (out.size() + length > maxBytes)
                break;
            out.append(text, at, length);
        }
        at += length;
    }
    return out;
}

size_t TextFieldEditor::fitPrefix(const std::string& utf8, size_t maxBytes)
{
    size_t at = 0;
    while (at < utf8.size()) {
        const size_t length = sequenceLength(utf8, at);
        // Unlike sanitize, this stops at the first invalid sequence instead of skipping it.
        if (length == 0 || at + length > maxBytes)
            break;
        at += length;
    }
    return at;
}

void TextFieldEditor::setText(const std::string& text)
{
    text_ = sanitize(text, maxBytes_);
    // Starts with everything selected, so the first typed character replaces the whole value.
    selectAll();
}

void TextFieldEditor::selectAll()
{
    anchor_ = 0;
    caret_ = text_.size();
}

size_t TextFieldEditor::previousBoundary(size_t at) const
{
    if (at == 0)
        return 0;
    --at;
    // Walks back over continuation bytes to the lead byte of the previous character.
    while (at > 0 && isContinuation(static_cast<unsigned char>(text_[at])))
        --at;
    return at;
}

size_t TextFieldEditor::nextBoundary(size_t at) const
{
    if (at >= text_.size())
        return text_.size();
    ++at;
    while (at < text_.size() && isContinuation(static_cast<unsigned char>(text_[at])))
        ++at;
    return at;
}

void TextFieldEditor::setCaret(size_t offset, bool extend)
{
    if (offset > text_.size())
        offset = text_.size();
    // An offset inside a multi-byte character moves back to that character's start.
    while (offset > 0 && offset < text_.size() && isContinuation(static_cast<unsigned char>(text_[offset])))
        --offset;
    caret_ = offset;
    if (!extend)
        anchor_ = offset;
}

void TextFieldEditor::deleteSelection()
{
    const size_t start = selectionStart();
    // With no selection this erases nothing and only settles the anchor on the caret.
    text_.erase(start, selectionEnd() - start);
    caret_ = anchor_ = start;
}

bool TextFieldEditor::insert(const std::string& utf8)
{
    if (!Core::Preferences::isValidUtf8(utf8.data(), utf8.size()))
        return false;
    deleteSelection();
    // Room is measured after the selection is gone. Example: with 250 bytes and a limit of 254,
    // inserting "ééé" (6 bytes) keeps only "éé".
    const size_t room = maxBytes_ > text_.size() ? maxBytes_ - text_.size() : 0;
    const std::string piece = sanitize(utf8, room);
    text_.insert(caret_, piece);
    caret_ += piece.size();
    anchor_ = caret_;
    return true;
}

TextFieldEditor::Action TextFieldEditor::onKey(const AmbriKeyCode& key)
{
    const bool shift = (key.modifier & kKeyModShift) != 0;
    const bool command = (key.modifier & kKeyModCommand) != 0;
    switch (key.virt) {
    case kVKeyReturn:
    case kVKeyEnter:
        return kCommit;
    case kVKeyEscape:
    case kVKeyTab:
        return kCancel;
    case kVKeyLeft:
        // Without Shift, an existing selection collapses to its near end instead of moving one
        // character.
        if (hasSelection() && !shift)
            setCaret(selectionStart(), false);
        else
            setCaret(previousBoundary(caret_), shift);
        return kEdited;
    case kVKeyRight:
        if (hasSelection() && !shift)
            setCaret(selectionEnd(), false);
        else
            setCaret(nextBoundary(caret_), shift);
        return kEdited;
    case kVKeyHome:
    case kVKeyUp:
        setCaret(0, shift);
        return kEdited;
    case kVKeyEnd:
    case kVKeyDown:
        setCaret(text_.size(), shift);
        return kEdited;
    case kVKeyBack:
        // Without a selection, the anchor is put one character back, so deleteSelection removes
        // exactly that character.
        if (!hasSelection())
            anchor_ = previousBoundary(caret_);
        deleteSelection();
        return kEdited;
    case kVKeyDelete:
        if (!hasSelection())
            anchor_ = nextBoundary(caret_);
        deleteSelection();
        return kEdited;
    case kVKeySpace:
        insert(" ");
        return kEdited;
    default:
        break;
    }
    // Only keys with no virtual code and a positive character go on to shortcuts and typing.
    if (key.virt != 0 || key.character <= 0)
        return kIgnored;
    if (command) {
        switch (key.character) {
        case 'a': case 'A': selectAll(); return kEdited;
        case 'c': case 'C': return kCopy;
        case 'x': case 'X': return kCut;
        case 'v': case 'V': return kPaste;
        default: return kIgnored;
        }
    }
    // Control characters and lone surrogate halves are ignored, and report kIgnored instead of
    // kEdited.
    if (key.character < 0x20 || key.character == 0x7f || (key.character >= 0xD800 && key.character <= 0xDFFF))
        return kIgnored;
    std::string utf8;
    appendUtf8(utf8, key.character);
    insert(utf8);
    return kEdited;
}

} // namespace Ambri
