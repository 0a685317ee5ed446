#pragma once
// The small text buttons of the display area (the sequencer's "On" and "Reset", the curves display's
// curve selectors) all look alike: a rounded box, filled when lit or hovered, with the label centred.
//
// Threads: user-interface thread (called from draw).

#include "gui/CRect.h"

namespace Ambri {

class CDrawContext;

// drawRect is the button's rectangle inset by 1 pixel on every side.
void drawDisplayTextButton(CDrawContext* context, const CRect& drawRect, const char* label, bool lit, bool hover);

} // namespace Ambri
