#pragma once
// The editing state of the single-line in-place text field, apart from any window: UTF-8 text, caret and
// selection, typing, deleting, and the keys that end the edit. The text never holds invalid UTF-8, control
// characters or more than the value field's buffer takes (kMaxBytes): input that would break that is
// refused, and text that is too long is cut at a character boundary.
//
// Threads: user-interface thread only.

#include "gui/views/ViewTypes.h"

#include <cstddef>
#include <string>

namespace Ambri {

class TextFieldEditor {
public:
    // The value field's buffer holds 255 bytes with its terminator; the field reads at most 254 of text.
    static constexpr size_t kMaxBytes = 254;

    enum Action {
        kIgnored,  // not a key of the field
        kEdited,   // handled (text, caret or selection may have changed)
        kCommit,   // Return or Enter
        kCancel,   // Escape, or Tab (the focus moves on without taking the text)
        kCopy,     // copy the selection (Command/Ctrl-C)
        kCut,      // copy the selection, then delete it: both left to the caller (Command/Ctrl-X)
        kPaste     // insert the clipboard's text (Command/Ctrl-V)
    };

    explicit TextFieldEditor(size_t maxBytes = kMaxBytes) : maxBytes_(maxBytes) {}

    // Replaces the text (invalid bytes and control characters dropped, cut to the limit) and selects all.
    void setText(const std::string& text);
    const std::string& text() const { return text_; }

    // Inserts over the selection; false (nothing changes) when the text is not valid UTF-8. Control
    // characters are dropped and the insertion is cut so that the whole stays within the limit.
    bool insert(const std::string& utf8);
    Action onKey(const AmbriKeyCode& key);

    void selectAll();
    // Byte offsets, always on character boundaries.
    size_t caret() const { return caret_; }
    size_t anchor() const { return anchor_; }
    size_t selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    size_t selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    bool hasSelection() const { return caret_ != anchor_; }
    std::string selectedText() const { return text_.substr(selectionStart(), selectionEnd() - selectionStart()); }
    // Moves the caret to a byte offset (snapped back to a character boundary); extend keeps the anchor.
    void setCaret(size_t offset, bool extend);
    void deleteSelection();

    // Text cut to at most maxBytes at a character boundary, invalid bytes and control characters dropped.
    static std::string sanitize(const std::string& text, size_t maxBytes);
    // Appends a code point of the Basic Multilingual Plane as UTF-8 (others append nothing).
    static void appendUtf8(std::string& out, long code);
    // Length of the longest prefix of at most maxBytes that ends on a character boundary of valid text.
    static size_t fitPrefix(const std::string& utf8, size_t maxBytes);

private:
    size_t previousBoundary(size_t at) const;
    size_t nextBoundary(size_t at) const;

    std::string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    size_t maxBytes_;
};

} // namespace Ambri
