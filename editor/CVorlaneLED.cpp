/*
 * Lights an LED image from its parameter's value and draws it additively, fully opaque when lit,
 * invisible when not.
 */
#include "editor/CVorlaneLED.h"

#include "framework/params/ParameterProperty.h"
#include "gui/drawing/CBitmap.h"
#include "gui/drawing/CDrawContext.h"

namespace Ambri {

CVorlaneLED::CVorlaneLED(const CRect& size, CBitmap* bitmap, Zentil::ParameterProperty* parameter)
    : CView(size), bitmap_(bitmap), parameter_(parameter)
{
    if (parameter_)
        parameter_->AddListener(this, true);
}

CVorlaneLED::~CVorlaneLED()
{
    if (parameter_)
        parameter_->ForgetListener(this);
}

void CVorlaneLED::parameterChanged(Zentil::ParameterProperty* parameter)
{
    // Any non-zero value lights it, for example 0.5 as well as 1.
    lit_.store(parameter->getCurrentValue() != 0.0f, std::memory_order_relaxed);
    markDirtyFromAnyThread();
}

void CVorlaneLED::draw(CDrawContext* context)
{
    if (bitmap_) {
        context->setDrawMode(kDrawModeAdditive);
        bitmap_->drawAlphaBlend(context, size_, CPoint(0, 0), isLit() ? 255 : 0);
        // Normal mode is restored afterwards so the views drawn after this one are not added.
        context->setDrawMode(kDrawModeNormal);
    }
    setDirty(false);
}

} // namespace Ambri
