/*
 * A text button whose lit state is its control value (over 0.5) and which follows its bound
 * parameter through parameterChanged. On a left press it takes the new state from litAfterPress,
 * runs the subclass's pressed hook, writes the parameter and tells the listener.
 */
#include "editor/CDisplayTextButton.h"

#include "editor/EditorPalette.h"
#include "editor/PixelCentres.h"
#include "framework/params/ParameterProperty.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"
#include "gui/views/CControlListener.h"
#include "gui/views/CFrame.h"

namespace Ambri {

CDisplayTextButton::CDisplayTextButton(const CInfo& info, long tag)
    : CControl(info.rect, nullptr, 0, nullptr),
      label_(info.label),
      property_(info.property),
      momentary_(info.momentary),
      drawRect_(info.rect.left + 1, info.rect.top + 1, info.rect.right - 1, info.rect.bottom - 1)
{
    setTag(tag);
    attachedProperty_ = property_;
    if (property_) {
        // Takes the parameter's current state before listening, and sets listening_ so that the
        // destructor stops listening.
        parameterChanged(property_);
        property_->AddListener(this, true);
        listening_ = true;
    }
}

// listening_ stays false here, so the copy's destructor forgets no listener.
CDisplayTextButton::CDisplayTextButton(const CDisplayTextButton& other)
    : CControl(other), hover_(other.hover_), label_(other.label_), property_(other.property_),
      momentary_(other.momentary_), drawRect_(other.drawRect_)
{
}

CDisplayTextButton::~CDisplayTextButton()
{
    if (listening_)
        property_->ForgetListener(this);
}

void CDisplayTextButton::parameterChanged(Zentil::ParameterProperty* parameter)
{
    if (!parameter)
        return;
    CControl::parameterChanged(parameter);
    if (parameter == property_) {
        // Any true value lights the button; the redraw request is the kind made from any thread.
        setValue(parameter->getCurrentValue_asBOOL() ? 1.0f : 0.0f);
        markDirtyFromAnyThread();
    }
}

CMouseEventResult CDisplayTextButton::onMouseDown(CPoint&, const long& buttons)
{
    // Other buttons are answered as handled without any change.
    if (!(buttons & kButtonLeft))
        return kMouseHandled;
    const bool lit = litAfterPress();
    setValue(lit ? 1.0f : 0.0f);
    // pressed runs after the new value is set, so a subclass sees the new lit state.
    pressed();
    if (property_)
        property_->setValue(lit ? 1.0f : 0.0f);
    if (listener_)
        listener_->valueChanged(this);
    if (frame_)
        frame_->setDirty(true);
    return kMouseHandled;
}

CMouseEventResult CDisplayTextButton::onMouseUp(CPoint&, const long&)
{
    // A toggle button keeps its state on release, and no release writes the parameter.
    if (momentary_)
        setValue(0.0f);
    setDirty(true);
    return kMouseHandled;
}

void CDisplayTextButton::draw(CDrawContext* context)
{
    if (!context)
        return;
    const bool lit = isLit();
    context->setFontColor(lit ? kDisplayTextColorBlue : kDisplayColor3);
    context->setFrameColor(kDisplayColor3);
    context->setFillColor(lit ? kDisplayColor3 : kDisplayColor1);
    context->setFont(kNormalFont, 10, 0);
    context->setLineWidth(0.5);
    context->drawRoundRect(pixelCentred(drawRect_), 2, (lit || hover_) ? kDrawFilledAndStroked : kDrawStroked);
    context->drawString(label_.c_str(), drawRect_, true, kTextAlignCenter);
    setDirty(false);
}

} // namespace Ambri
