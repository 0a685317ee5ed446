#pragma once
// The look the toolkit's own pop-ups share (menus and message boxes): their colours and their panel, a
// light fill inside a one-pixel border.
//
// Threads: constants, read from any thread; paintPanel on the user-interface thread.

#include "gui/CRect.h"
#include "gui/drawing/CColor.h"

namespace Ambri {

class CDrawContext;

namespace PopupPalette {

constexpr CColor kBackground = MakeCColor(240, 240, 240, 255);
constexpr CColor kBorder = MakeCColor(96, 96, 96, 255);
constexpr CColor kText = MakeCColor(16, 16, 16, 255);
constexpr CColor kDimmed = MakeCColor(150, 150, 150, 255);
constexpr CColor kHighlight = MakeCColor(52, 101, 164, 255);
constexpr CColor kHighlightText = MakeCColor(255, 255, 255, 255);

// Fills size with the background and strokes its border.
void paintPanel(CDrawContext* context, const CRect& size);

} // namespace PopupPalette
} // namespace Ambri
