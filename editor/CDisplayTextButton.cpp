#include "editor/CDisplayTextButton.h"

#include "editor/EditorPalette.h"
#include "editor/PixelCentres.h"
#include "framework/params/ParameterProperty.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"

namespace Ambri {

CDisplayTextButton::CDisplayTextButton(const CRect& rect, const std::string& label,
                                       Zentil::ParameterProperty* property, bool momentary)
    : CControl(rect, nullptr, 0, nullptr),
      label_(label),
      property_(property),
      momentary_(momentary),
      drawRect_(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1)
{
    attachedProperty_ = property;
    if (property) {
        parameterChanged(property);
        property->AddListener(this, true);
        listening_ = true;
    }
}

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
        setValue(parameter->getCurrentValue_asBOOL() ? 1.0f : 0.0f);
        markDirtyFromAnyThread();
    }
}

CMouseEventResult CDisplayTextButton::onMouseUp(CPoint&, const long&)
{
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
