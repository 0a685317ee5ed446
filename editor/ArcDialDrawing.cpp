/*
 * Draws a grey 290-degree ring starting at 125 degrees, then a thinner value arc over it from the
 * same start, sweeping 290 × value degrees (0.5 gives 145).
 */
#include "editor/ArcDialDrawing.h"

#include "editor/EditorPalette.h"
#include "gui/drawing/CDrawContext.h"

namespace Ambri {

void drawArcDial(CDrawContext* context, const CRect& arc, float value)
{
    float sweep = 290.0f * value;
    if (sweep < 0)
        sweep += 360.0f;
    context->setFrameColor(kDisplayColor2);
    context->setLineWidth(6);
    context->drawArc(arc, 125.0f, 290.0f, kDrawStroked);
    context->setLineWidth(4);
    context->setFrameColor(kDisplayColor5);
    context->drawArc(arc, 125.0f, sweep, kDrawStroked);
}

} // namespace Ambri
