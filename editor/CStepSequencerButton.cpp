#include "editor/CStepSequencerButton.h"

#include "framework/params/ParameterProperty.h"
#include "gui/views/CControlListener.h"
#include "gui/views/CFrame.h"

#include <cstring>

namespace Ambri {

CStepSequencerButton::CStepSequencerButton(const BUTTON_INFO& info)
    : CDisplayTextButton(info.rect, info.label, info.property, info.momentary), info_(info)
{
    setTag(info.kind);
}

CStepSequencerButton::CStepSequencerButton(const CStepSequencerButton& other)
    : CDisplayTextButton(other), info_(other.info_)
{
}

CStepSequencerButton::~CStepSequencerButton() = default;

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
