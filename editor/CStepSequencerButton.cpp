/*
 * Implements the sequencer's small text button on top of the display-text button: kind 1 empties
 * the pattern record when pressed and shows a fixed "Clear Pattern" readout while hovered, while
 * any other kind shows the base button's readout. Entering sets the hover flag and readout and
 * asks for a redraw; leaving clears both.
 */
#include "editor/CStepSequencerButton.h"

#include "gui/views/CFrame.h"

#include <cstring>

namespace Ambri {

CStepSequencerButton::CStepSequencerButton(const BUTTON_INFO& info) : CDisplayTextButton(info, info.kind), info_(info)
{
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

void CStepSequencerButton::pressed()
{
    // Kind 0 and a kind 1 button without a record do nothing here.
    if (info_.kind == 1 && info_.sequencer) {
        // An edit of the effect's state on this thread: atomic stores the audio thread reads lock-free.
        for (auto& step : info_.sequencer->pattern)
            step.store(0, std::memory_order_relaxed);
    }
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
