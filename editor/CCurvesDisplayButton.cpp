/*
 * A selector button that keeps its own copy of BUTTON_INFO and, while the pointer is over it with
 * no mouse button held, shows "Show <long name of its parameter>" in the frame's readout. Entering
 * sets hover_, moving refreshes the readout, and leaving clears both hover_ and the readout.
 */
#include "editor/CCurvesDisplayButton.h"

#include "framework/params/ParameterProperty.h"
#include "gui/views/CFrame.h"

#include <cstring>

namespace Ambri {

// The tag from the info is also passed to the base.
CCurvesDisplayButton::CCurvesDisplayButton(const BUTTON_INFO& info) : CDisplayTextButton(info, info.tag), info_(info)
{
}

bool CCurvesDisplayButton::isTypeOf(const char* name) const
{
    // A null name matches nothing; otherwise this class name or any name the base accepts matches.
    return name && (std::strcmp(name, "CCurvesDisplayButton") == 0 || CControl::isTypeOf(name));
}

CView* CCurvesDisplayButton::newCopy() const
{
    return new CCurvesDisplayButton(*this);
}

void CCurvesDisplayButton::showReadout()
{
    if (!frame_)
        return;
    if (info_.property) {
        // For example a parameter named "Pitch Curve" shows "Show Pitch Curve".
        const Wubrin::String text("Show %s", info_.property->getParamLongName());
        frame_->setDataReadOutText(text.c_str());
    } else {
        frame_->setDataReadOutText("");
    }
}

CMouseEventResult CCurvesDisplayButton::onMouseEntered(CPoint&, const long& buttons)
{
    // Passing over with a button held (a drag from elsewhere) neither lights nor explains the button.
    hover_ = buttons == 0;
    if (hover_)
        showReadout();
    setDirty(true);
    return kMouseNotHandled;
}

CMouseEventResult CCurvesDisplayButton::onMouseMoved(CPoint&, const long&)
{
    if (hover_)
        showReadout();
    return kMouseHandled;
}

CMouseEventResult CCurvesDisplayButton::onMouseExited(CPoint&, const long&)
{
    // The readout is cleared only if this button set it, so text from a neighbour is not wiped.
    if (hover_ && frame_)
        frame_->setDataReadOutText("");
    hover_ = false;
    setDirty(true);
    return kMouseNotHandled;
}

} // namespace Ambri
