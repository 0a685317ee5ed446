#pragma once
// What a scope of the fixed signal (DisplayImages.h) must show, computed from the signal alone.

#include "tests/support/PixelChecks.h"

#include <cstdint>

namespace DisplayTest {

// Checks a scope of the fixed signal (`seconds` fed, the last `visibleMs` shown, oldest on the left) drawn
// over a plain background of colour (r, g, b), computed from the signal alone: the band area is
// [left, right) x [top, bottom) of the picture, with the grid labels in the rows below it. The silent gaps
// and the quiet ends of the bursts leave only the centre line, the loud starts fill the band to near full
// scale in the display's bluish tint, grid lines and labels stand every 250 ms. Rows below the centre line
// are checked only when `below` (nothing else covers them).
void expectFixedSignalScope(const TestSupport::Picture& picture, int left, int top, int right, int bottom,
                            float seconds, float visibleMs, const uint8_t background[3], bool below);

} // namespace DisplayTest
