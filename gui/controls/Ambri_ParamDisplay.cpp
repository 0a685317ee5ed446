/*
 * Shows a parameter's formatted value as text. parameterChanged may run off the user-interface
 * thread, so it only sets stale_ and requests a redraw. getText and draw re-render the text from
 * the parameter first whenever the flag is set. Text parameters are copied from their raw data;
 * others go through renderPropertyText, with the unit appended unless it is drawn on its own
 * second line.
 */
#include "gui/controls/Ambri_ParamDisplay.h"

#include "framework/params/ParameterProperty.h"
#include "gui/drawing/CDrawContext.h"

#include <cmath>
#include <cstring>

namespace Ambri {

Ambri_ParamDisplay::Ambri_ParamDisplay(const CRect& size, CBitmap* background, long style)
    : CParamDisplay(size, background, style)
{
}

Ambri_ParamDisplay::Ambri_ParamDisplay(const Ambri_ParamDisplay& other)
    : CParamDisplay(other),
      string_(other.string_),
      fine_(other.fine_),
      unitsInSecondLine_(other.unitsInSecondLine_),
      renderUnits_(other.renderUnits_)
{
    // text_ is an array, copied byte by byte so the copy shows the same text before its first
    // render.
    std::memcpy(text_, other.text_, sizeof text_);
}

Ambri_ParamDisplay::~Ambri_ParamDisplay()
{
    // Unregistering keeps the parameter from calling back into a destroyed view.
    if (attachedProperty_) {
        attachedProperty_->ForgetListener(this);
        attachedProperty_ = nullptr;
    }
}

bool Ambri_ParamDisplay::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "Ambri_ParamDisplay") == 0 || CParamDisplay::isTypeOf(name));
}

CView* Ambri_ParamDisplay::newCopy() const
{
    return new Ambri_ParamDisplay(*this);
}

// The view unregisters from the old parameter before switching; a new parameter's text is rendered
// at once instead of waiting for its first change.
void Ambri_ParamDisplay::setAttachedProperty(Zentil::ParameterProperty* parameter)
{
    if (attachedProperty_)
        attachedProperty_->ForgetListener(this);
    attachedProperty_ = parameter;
    if (parameter) {
        parameter->AddListener(this, true);
        renderText(true);
    }
}

void Ambri_ParamDisplay::parameterChanged(Zentil::ParameterProperty* parameter)
{
    // Changes to any other parameter go to the base control.
    if (!parameter || parameter != attachedProperty_) {
        CControl::parameterChanged(parameter);
        return;
    }
    // The release store pairs with the acquire loads in getText and draw.
    stale_.store(true, std::memory_order_release);
    markDirtyFromAnyThread();
}

void Ambri_ParamDisplay::renderText(bool markDirty)
{
    // The flag is cleared before the parameter is read, so a change that arrives during the render
    // sets it again and is rendered next time rather than lost.
    stale_.store(false, std::memory_order_release);
    Zentil::ParameterProperty* p = attachedProperty_;
    if (!p)
        return;
    if (p->getUnitType() == Zentil::kUnitText) {
        const char* data = static_cast<const char*>(p->getDataPointer());
        // The copy stops at 255 bytes, at the parameter's data size, or at a zero byte; for
        // example, data of size 4 holding abcd with no terminator gives abcd, with the terminator
        // at text_[4].
        size_t n = 0;
        if (data)
            while (n < sizeof text_ - 1 && n < p->getDataSize() && data[n])
                ++n;
        if (n)
            std::memcpy(text_, data, n);
        text_[n] = 0;
    } else {
        // Units are appended only when they are rendered and not on a second line.
        Zentil::renderPropertyText(p, text_, true, renderUnits_ && !unitsInSecondLine_, fine_);
    }
    if (markDirty)
        setDirty(true);
}

const char* Ambri_ParamDisplay::getText()
{
    if (stale_.load(std::memory_order_acquire))
        renderText(true);
    return text_;
}

void Ambri_ParamDisplay::draw(CDrawContext* context)
{
    // draw renders without marking the view dirty, because it clears dirty itself right after.
    if (stale_.load(std::memory_order_acquire))
        renderText(false);
    setDirty(false);
    if (!context)
        return;
    if (!getTransparency()) {
        // Edges are snapped to pixel centres, so a left edge at 10.7 becomes 10.5.
        CRect r(std::floor(size_.left) + 0.5, std::floor(size_.top) + 0.5, std::floor(size_.right) + 0.5,
                std::floor(size_.bottom) + 0.5);
        context->setFillColor(backColor_);
        context->drawRect(r, kDrawFilled);
    }
    context->setFont(font_, fontSize_, txtFace_);
    context->setFontColor(fontColor_);
    if (!unitsInSecondLine_) {
        context->drawString(text_, size_, true, horiTxtAlign_);
        return;
    }
    // With units on a second line, the value is drawn half a font size above centre and the unit
    // half below; at fontSize_ 10, each rectangle shifts by 5.
    const int h = fontSize_ / 2;
    CRect upper(size_.left, size_.top - h, size_.right, size_.bottom - h);
    context->drawString(text_, upper, true, horiTxtAlign_);
    char unit[256] = {};
    if (attachedProperty_)
        attachedProperty_->getUnitName(unit);
    CRect lower(size_.left, size_.top + h, size_.right, size_.bottom + h);
    context->drawString(unit, lower, true, horiTxtAlign_);
}

} // namespace Ambri
