#include "editor/CCurvesDisplayButton.h"

#include "framework/params/ParameterProperty.h"
#include "gui/views/CControlListener.h"
#include "gui/views/CFrame.h"

#include <cstring>

namespace Ambri {

CCurvesDisplayButton::CCurvesDisplayButton(const BUTTON_INFO& info)
    : CDisplayTextButton(info.rect, info.label, info.property, info.momentary), info_(info)
{
    setTag(info.tag);
}

CCurvesDisplayButton::CCurvesDisplayButton(const CCurvesDisplayButton& other)
    : CDisplayTextButton(other), info_(other.info_)
{
}

CCurvesDisplayButton::~CCurvesDisplayButton() = default;

bool CCurvesDisplayButton::isTypeOf(const char* name) const
{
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
        const Wubrin::String text("Show %s", info_.property->getParamLongName());
        frame_->setDataReadOutText(text.c_str());
    } else {
        frame_->setDataReadOutText("");
    }
}

CMouseEventResult CCurvesDisplayButton::onMouseDown(CPoint&, const long& buttons)
{
    if (!(buttons & 2))
        return kMouseHandled;
    setValue(1.0f);
    if (info_.property)
        info_.property->setValue(1.0f);
    if (listener_)
        listener_->valueChanged(this);
    if (frame_)
        frame_->setDirty(true);
    return kMouseHandled;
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
    if (hover_ && frame_)
        frame_->setDataReadOutText("");
    hover_ = false;
    setDirty(true);
    return kMouseNotHandled;
}

} // namespace Ambri
