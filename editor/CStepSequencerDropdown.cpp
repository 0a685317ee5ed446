#include "editor/CStepSequencerDropdown.h"

#include "editor/EditorPalette.h"
#include "editor/PixelCentres.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"

#include <cmath>

namespace Ambri {

CStepSequencerDropdown::CStepSequencerDropdown(const CRect& size, Zentil::ParameterProperty* parameter,
                                               const char** titles, int count)
    : COptionMenu(size, parameter, titles, count), rect_(size)
{
    // The entry's look is set once: setting it while drawing would ask for the next redraw, for ever.
    setFontColor(kDisplayTextColorBlue);
    setFont(kNormalFont, 10);
    setTxtFace(kTxtFaceBold);
}

void CStepSequencerDropdown::draw(CDrawContext* context)
{
    if (!context)
        return;
    const double L = rect_.left, T = rect_.top;
    context->setFillColor(kDisplayColor3);
    context->drawRoundRect(pixelCentred(CRect(L + 1, T + 1, L + 44, T + 15)), 3, kDrawFilled);
    context->setFont(kNormalFont, 10, 0);
    context->setFontColor(kDisplayColor5);
    context->drawString(caption_, CRect(L, T + 16, rect_.right, rect_.bottom), true, kTextAlignCenter);
    // The entry's title in the bar: the menu's own drawing on the rectangle without the caption.
    const CRect saved = size_;
    size_.bottom -= 11;
    COptionMenu::draw(context);
    size_ = saved;
}

} // namespace Ambri
