/*
 * Draws one display button: lit, it fills with the stronger shade under blue text; hovered only,
 * the faint fill shows.
 */
#include "editor/DisplayTextButton.h"

#include "editor/EditorPalette.h"
#include "editor/PixelCentres.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"

namespace Ambri {

void drawDisplayTextButton(CDrawContext* context, const CRect& drawRect, const char* label, bool lit, bool hover)
{
    if (!context)
        return;
    context->setFontColor(lit ? kDisplayTextColorBlue : kDisplayColor3);
    context->setFrameColor(kDisplayColor3);
    context->setFillColor(lit ? kDisplayColor3 : kDisplayColor1);
    context->setFont(kNormalFont, 10, 0);
    context->setLineWidth(0.5);
    // The outline goes on pixel centres so the thin line stays crisp.
    context->drawRoundRect(pixelCentred(drawRect), 2, (lit || hover) ? kDrawFilledAndStroked : kDrawStroked);
    // A null label is drawn as empty text.
    context->drawString(label ? label : "", drawRect, true, kTextAlignCenter);
}

} // namespace Ambri
