/*
 * Draws the download meter. Each redraw moves the shown fraction a tenth of the way to the target,
 * draws a framed bar of that width with the percentage, and asks for the next redraw.
 */
#include "SDKs/obrevo/CProgressMeter.h"

#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"

#include <cstdio>

namespace Obrevo {

CProgressMeter::CProgressMeter(const Ambri::CRect& size, CUpdateNotification* notifier) : CView(size), notifier_(notifier)
{
}

void CProgressMeter::draw(Ambri::CDrawContext* context)
{
    // Example: shown 0.50 and target 1.0 give 0.55, then 0.595. The target is only approached, and
    // the result is clamped to the range 0 to 1.
    double shown = displayedProgress_ + (static_cast<double>(targetProgress_) - displayedProgress_) * 0.1;
    shown = shown < 0 ? 0 : (shown > 1 ? 1 : shown);
    displayedProgress_ = static_cast<float>(shown);

    const Ambri::CRect r(size_.left + 5, size_.top + 5, size_.right - 5, size_.bottom - 5);
    context->setFillColor(Ambri::MakeCColor(255, 255, 255, 128));
    context->setFrameColor(Ambri::kWhiteCColor);
    context->setLineWidth(2);
    context->drawRoundRect(r, 2, Ambri::kDrawStroked);
    Ambri::CRect bar = r;
    bar.right = r.left + (r.right - r.left) * displayedProgress_;
    context->drawRoundRect(bar, 2, Ambri::kDrawFilled);

    char text[64];
    std::snprintf(text, sizeof text, "DOWNLOAD\n%.2f%%", displayedProgress_ * 100.0);
    context->setFont(Ambri::kNormalFont, 14, 1);
    context->setFontColor(Ambri::kBlackCColor);
    context->drawStringMultiline(text, size_, true, Ambri::kTextAlignCenter);
    context->setFontColor(Ambri::kWhiteCColor);
    context->drawStringMultiline(text, size_, true, Ambri::kTextAlignCenter);
    // Marking itself dirty while drawing keeps the easing moving without any new progress report.
    setDirty(true);
}

Ambri::CMouseEventResult CProgressMeter::onMouseMoved(Ambri::CPoint&, const long&)
{
    setDirty(true);
    return Ambri::kMouseHandled;
}

} // namespace Obrevo
