/*
 * Draws the update badge as a filled, red-framed box with a drop shadow. While the pointer is
 * away, it pulses by replaying a 500 ms animation, and a click asks the notifier to show the
 * offer.
 */
#include "SDKs/obrevo/CUpdateInfoIcon.h"

#include "SDKs/obrevo/CUpdateNotification.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"

#include <cmath>

namespace Obrevo {

CUpdateInfoIcon::CUpdateInfoIcon(const Ambri::CRect& size, CUpdateNotification* notifier)
    : CView(size), notifier_(notifier)
{
    pulse_.duration = kPulseMs;
    pulse_.looping = false;
}

void CUpdateInfoIcon::draw(Ambri::CDrawContext* context)
{
    Ambri::CRect r(size_.left + 2, size_.top + 2, size_.right - 2, size_.bottom - 2);
    double shadow = 7;
    if (!mouseOver_) {
        const double t = pulse_.tick();
        // s stays between 0 and 1 whatever t is; each side moves in by up to 5% of the size, and
        // the shadow offset falls from 9 at s 0 to 2 at s 1.
        const double s = 0.5 + 0.5 * std::sin(t * 3.14 * 2);
        const double w = r.width();
        const double h = r.height();
        r.left += w * 0.05 * s;
        r.right -= w * 0.05 * s;
        r.top += h * 0.05 * s;
        r.bottom -= h * 0.05 * s;
        shadow = (1 - s) * 7 + 2;
    }
    // The shadow may reach past the view.
    context->resetClipRect();
    Ambri::CRect shadowRect = r;
    shadowRect.offset(Ambri::CPoint(shadow, shadow));
    context->setFillColor(Ambri::MakeCColor(0, 0, 0, 180));
    context->drawRoundRect(shadowRect, 5, Ambri::kDrawFilled);

    context->setFrameColor(Ambri::kRedCColor);
    context->setFillColor(mouseOver_ ? Ambri::MakeCColor(40, 0, 0, 255) : Ambri::MakeCColor(20, 0, 0, 255));
    context->setLineWidth(2);
    context->drawRoundRect(r, 3, Ambri::kDrawFilledAndStroked);

    context->setDrawMode(Ambri::kDrawModeAdditive);
    context->setFont(Ambri::kNormalFont, 10, 1);
    context->setFontColor(Ambri::kRedCColor);
    // The text is laid out in the whole view, not the pulsing rect, so it does not move.
    context->drawStringMultiline("Update\navailable", size_, true, Ambri::kTextAlignCenter);
    context->setDrawMode(Ambri::kDrawModeNormal);
    context->setMasterAlpha_32f(1.0f);

    // Restarting the pulse when done and marking the view dirty on every draw keeps it redrawing.
    if (pulse_.done())
        pulse_.start();
    setDirty(true);
}

Ambri::CMouseEventResult CUpdateInfoIcon::onMouseDown(Ambri::CPoint&, const long&)
{
    if (notifier_ != nullptr)
        notifier_->showOffer();
    return Ambri::kMouseHandledNoTracking;
}

Ambri::CMouseEventResult CUpdateInfoIcon::onMouseMoved(Ambri::CPoint&, const long&)
{
    // Hovering stops the pulse and draws at full size with a fixed shadow of 7.
    mouseOver_ = true;
    setDirty(true);
    return Ambri::kMouseHandled;
}

Ambri::CMouseEventResult CUpdateInfoIcon::onMouseExited(Ambri::CPoint&, const long&)
{
    mouseOver_ = false;
    setDirty(true);
    return Ambri::kMouseHandled;
}

} // namespace Obrevo
