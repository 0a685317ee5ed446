/*
 * Implements the sequencer's drag slider bound to one parameter. The constructor takes the
 * parameter's value and registers as its listener, and the destructor unregisters. Dragging turns
 * horizontal movement into a normalized value, which is written to the parameter and reported to
 * the control listener. Drawing shows the fill bar, the parameter's rendered text and the caption.
 * A middle click resets the parameter to its default.
 */
#include "editor/CStepSequencerSlider.h"

#include "editor/EditorPalette.h"
#include "editor/PixelCentres.h"
#include "framework/params/ParameterProperty.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"
#include "gui/views/CFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ambri {

namespace {

// Mouse button bits tested by the handlers below.
constexpr long kLeft = 2;
constexpr long kMiddle = 4;
constexpr long kShift = 0x10;

} // namespace

CStepSequencerSlider::CStepSequencerSlider(const SLIDER_INFO& info)
    : CControl(info.rect, nullptr, 0, nullptr), info_(info)
{
    attachedProperty_ = info.property;
    if (info.property) {
        // The current value is taken before listening starts.
        parameterChanged(info.property);
        info.property->AddListener(this, true);
        listening_ = true;
    }
    setTag(info.tag);
}

// The copy leaves listening_ false: it never registers, so its destructor does not unregister.
CStepSequencerSlider::CStepSequencerSlider(const CStepSequencerSlider& other)
    : CControl(other), info_(other.info_), dragStart_(other.dragStart_), dragging_(other.dragging_),
      dragStartValue_(other.dragStartValue_), detent_(other.detent_)
{
}

CStepSequencerSlider::~CStepSequencerSlider()
{
    // Only a slider that registered unregisters.
    if (listening_)
        info_.property->ForgetListener(this);
}

bool CStepSequencerSlider::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "CStepSequencerSlider") == 0 || CControl::isTypeOf(name));
}

CView* CStepSequencerSlider::newCopy() const
{
    return new CStepSequencerSlider(*this);
}

void CStepSequencerSlider::parameterChanged(Zentil::ParameterProperty* parameter)
{
    if (!parameter)
        return;
    CControl::parameterChanged(parameter);
    // The base class handles every parameter, but the value is taken only from the bound one. The
    // redraw request goes through markDirtyFromAnyThread because this may run off the
    // user-interface thread.
    if (parameter == info_.property) {
        setValue(parameter->getCurrentValue_normalized());
        markDirtyFromAnyThread();
    }
}

float CStepSequencerSlider::shownFraction(float value) const
{
    Zentil::ParameterProperty* p = info_.property;
    // The value is returned unchanged without whole steps, without a property, or when the range
    // is empty or NaN.
    if (!info_.wholeSteps || !p)
        return value;
    const float lo = p->getMin(), hi = p->getMax();
    if (!(hi > lo))
        return value;
    // The whole step below the value, back on the parameter's own curve.
    return float(p->normalize(std::trunc(float(p->denormalize(value)))));
}

void CStepSequencerSlider::draw(CDrawContext* context)
{
    if (!context)
        return;
    const double L = size_.left, T = size_.top;
    const CRect outer(L + 1, T + 1, L + 44, T + 15);
    context->setFillColor(kDisplayColor2);
    context->drawRoundRect(pixelCentred(outer), 3, kDrawFilled);
    const CRect inner = pixelCentred(CRect(outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1));
    context->setFillColor(kDisplayColor3);
    context->drawRoundRect(inner, 3, kDrawFilled);
    float f = shownFraction(getValue());
    // Clamped to 0..1. A NaN falls to 0 because the comparison fails.
    f = f > 0.0f ? std::min(f, 1.0f) : 0.0f;
    const double w = inner.width();
    double a, b;
    // A bipolar slider fills from the centre toward the value. For example, 0.75 on a 40-pixel bar
    // fills 10 pixels right of centre.
    if (info_.bipolar) {
        const double x0 = (inner.left + inner.right) / 2;
        const double e = x0 + (double(f) - 0.5) * w;
        a = std::min(x0, e);
        b = std::max(x0, e);
    } else {
        a = inner.left;
        b = inner.left + w * double(f);
    }
    // A fill narrower than a pixel is widened to one pixel, so the centre or zero still shows.
    if (b - a < 1.0) {
        a -= 0.5;
        b += 0.5;
    }
    context->drawRoundRect(CRect(a, inner.top, b, inner.bottom), 2, kDrawFilled);
    char text[128] = {};
    // The text is rendered only here; with no property it stays empty.
    if (info_.property)
        Zentil::renderPropertyText(info_.property, text, sizeof text, true, false, true);
    context->setFont(kNormalFont, 10, 1);
    context->setFontColor(kDisplayTextColorBlue);
    context->drawString(text, outer, true, kTextAlignCenter);
    context->setFont(kNormalFont, 10, 0);
    context->setFontColor(kDisplayColor5);
    context->drawString(info_.label.c_str(), CRect(L, T + 14, size_.right, size_.bottom), true, kTextAlignCenter);
    setDirty(false);
}

CMouseEventResult CStepSequencerSlider::onMouseDown(CPoint& where, const long& buttons)
{
    if (buttons & kLeft) {
        if (frame_)
            frame_->setCursor(kCursorResizeLeftRight);
        dragging_ = true;
        float v = getValue();
        // The start is pushed away from the centre by the same amount onMouseMoved pulls back. A
        // value of 0.7 starts at 0.8, which a move of zero maps back to 0.7, so a click does not
        // jump.
        if (info_.centreDetent)
            v = v > 0.501f ? v + detent_ : (v < 0.499f ? v - detent_ : v);
        dragStartValue_ = v;
        dragStart_ = where;
        setDirty(true);
    } else if ((buttons & kMiddle) && info_.property) {
        info_.property->setValueToDefault();
    }
    return kMouseHandled;
}

CMouseEventResult CStepSequencerSlider::onMouseMoved(CPoint& where, const long& buttons)
{
    if (frame_)
        frame_->setCursor(kCursorResizeLeftRight);
    if (dragging_ && (buttons & kLeft) && info_.barRect.width() > 0) {
        // The distance is measured in bar widths. A full bar width moves the value 0.2, or 0.02
        // with Shift; for example, 30 pixels on a 150-pixel bar adds 0.04.
        float d = float((where.x - dragStart_.x) / info_.barRect.width());
        if (buttons & kShift)
            d *= 0.1f;
        float p = dragStartValue_ + 0.2f * d;
        if (info_.centreDetent)
            p = (p >= 0.4f && p <= 0.6f) ? 0.5f : (p < 0.4f ? p + detent_ : p - detent_);
        setValue(p);
        bounceValue();
        if (info_.wholeSteps)
            setValue(shownFraction(getValue()));
        if (info_.property)
            info_.property->setValue_Normalized(getValue());
        if (listener_)
            listener_->valueChanged(this);
        setDirty(true);
    }
    // The readout is updated on every move, dragging or not.
    updateReadout();
    return kMouseHandled;
}

CMouseEventResult CStepSequencerSlider::onMouseUp(CPoint&, const long&)
{
    if (frame_)
        frame_->setCursor(kCursorDefault);
    dragging_ = false;
    setDirty(true);
    return kMouseHandled;
}

CMouseEventResult CStepSequencerSlider::onMouseEntered(CPoint&, const long&)
{
    if (frame_)
        frame_->setCursor(kCursorResizeLeftRight);
    return kMouseHandled;
}

CMouseEventResult CStepSequencerSlider::onMouseExited(CPoint&, const long&)
{
    if (frame_)
        frame_->setCursor(kCursorDefault);
    return kMouseHandled;
}

} // namespace Ambri
