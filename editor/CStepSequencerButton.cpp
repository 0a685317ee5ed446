#include "editor/CStepSequencerButton.h"

#include "editor/DisplayTextButton.h"
#include "framework/params/ParameterProperty.h"
#include "gui/views/CControlListener.h"
#include "gui/views/CFrame.h"

#include <cstring>

namespace Ambri {

CStepSequencerButton::CStepSequencerButton(const BUTTON_INFO& info)
    : CControl(info.rect, nullptr, 0, nullptr),
      info_(info),
      drawRect_(info.rect.left + 1, info.rect.top + 1, info.rect.right - 1, info.rect.bottom - 1)
{
    attachedProperty_ = info.property;
    if (info.property) {
        parameterChanged(info.property);
        info.property->AddListener(this, true);
        listening_ = true;
    }
    setTag(info.kind);
}

CStepSequencerButton::CStepSequencerButton(const CStepSequencerButton& other)
    : CControl(other), info_(other.info_), hover_(other.hover_), drawRect_(other.drawRect_)
{
}

CStepSequencerButton::~CStepSequencerButton()
{
    if (listening_)
        info_.property->ForgetListener(this);
}

bool CStepSequencerButton::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "CStepSequencerButton") == 0 || CControl::isTypeOf(name));
}

CView* CStepSequencerButton::newCopy() const
{
    return new CStepSequencerButton(*this);
}

void CStepSequencerButton::setValue(float value)
{
    CControl::setValue(value);
}

void CStepSequencerButton::parameterChanged(Zentil::ParameterProperty* parameter)
{
    if (!parameter)
        return;
    CControl::parameterChanged(parameter);
    if (parameter == info_.property) {
        setValue(parameter->getCurrentValue_asBOOL() ? 1.0f : 0.0f);
        markDirtyFromAnyThread();
    }
}

void CStepSequencerButton::draw(CDrawContext* context)
{
    if (!context)
        return;
    drawDisplayTextButton(context, drawRect_, info_.label.c_str(), isLit(), hover_);
    setDirty(false);
}

void CStepSequencerButton::readout()
{
    if (info_.kind == 1) {
        if (frame_)
            frame_->setDataReadOutText("Clear Pattern");
    } else {
        updateReadout();
    }
}

CMouseEventResult CStepSequencerButton::onMouseDown(CPoint&, const long& buttons)
{
    if (!(buttons & 2))
        return kMouseHandled;
    const bool lit = info_.momentary ? true : !isLit();
    setValue(lit ? 1.0f : 0.0f);
    if (info_.kind == 1 && info_.sequencer) {
        // An edit of the effect's state on this thread: atomic stores the audio thread reads lock-free.
        for (auto& step : info_.sequencer->pattern)
            step.store(0, std::memory_order_relaxed);
    }
    if (info_.property)
        info_.property->setValue(lit ? 1.0f : 0.0f);
    if (listener_)
        listener_->valueChanged(this);
    if (frame_)
        frame_->setDirty(true);
    return kMouseHandled;
}

CMouseEventResult CStepSequencerButton::onMouseUp(CPoint&, const long&)
{
    if (info_.momentary)
        setValue(0.0f);
    setDirty(true);
    return kMouseHandled;
}

CMouseEventResult CStepSequencerButton::onMouseEntered(CPoint&, const long&)
{
    hover_ = true;
    readout();
    setDirty(true);
    return kMouseNotHandled;
}

CMouseEventResult CStepSequencerButton::onMouseMoved(CPoint&, const long&)
{
    readout();
    return kMouseHandled;
}

CMouseEventResult CStepSequencerButton::onMouseExited(CPoint&, const long&)
{
    hover_ = false;
    if (frame_)
        frame_->setDataReadOutText("");
    setDirty(true);
    return kMouseNotHandled;
}

} // namespace Ambri
