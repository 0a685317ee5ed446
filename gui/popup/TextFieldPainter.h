#pragma once
// Look of the in-place text field: the value field's colours, font size and alignment, the selection, the
// caret, and a horizontal scroll that keeps the caret in view when the text is wider than the field.
//
// Threads: user-interface thread only.

#include "gui/drawing/CColor.h"
#include "gui/drawing/CDrawStyle.h"

#include <cstddef>

namespace Ambri {

class CFrame;
class CDrawContext;
class PopupSurface;
class TextFieldEditor;

class TextFieldPainter {
public:
    static constexpr double kInset = 3;

    struct Look {
        CColor back = {0, 0, 0, 255};
        CColor font = {255, 255, 255, 255};
        double fontSize = 10;
        CHoriTxtAlign align = kTextAlignLeft;
    };

    // Draws the field over the whole surface (already sized).
    void paint(CFrame* frame, const TextFieldEditor& editor, const Look& look, bool caretVisible, PopupSurface& surface);
    // The byte offset nearest to x (surface pixels), on a character boundary.
    size_t offsetAt(CFrame* frame, const TextFieldEditor& editor, const Look& look, double x, PopupSurface& surface);

private:
    double layout(CDrawContext* context, const TextFieldEditor& editor, const Look& look, double width);

    double scroll_ = 0;
};

} // namespace Ambri
