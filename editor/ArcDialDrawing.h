#pragma once
// The system page's arc dials: a grey ring open by 70 degrees at the bottom and the value arc over it.
//
// Threads: user-interface thread (drawing).

#include "gui/CRect.h"

namespace Ambri {

class CDrawContext;

// value: the dial's normalised value 0 ... 1.
void drawArcDial(CDrawContext* context, const CRect& arc, float value);

} // namespace Ambri
