/*
 * Enumerations for shape fill style, draw mode and horizontal text alignment; draw-mode values
 * start at 3.
 */
#pragma once

namespace Ambri {

enum CDrawStyle : int { kDrawStroked = 0, kDrawFilled = 1, kDrawFilledAndStroked = 2 };
enum CDrawMode : int { kDrawModeNormal = 3, kDrawModeAdditive = 4 };
enum CHoriTxtAlign : int { kTextAlignLeft = 0, kTextAlignCenter = 1, kTextAlignRight = 2 };

} // namespace Ambri
