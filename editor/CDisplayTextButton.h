#pragma once
// The small text buttons of the display area (the sequencer's "On" and "Reset", the curves display's
// curve selectors) look and follow their parameter alike: a rounded box, filled when lit or hovered,
// with the label centred; lit while the bound parameter is on; a momentary one goes dark on release.
// What a press does is the subclass's.
//
// Threads: user-interface thread; parameterChanged may come from any thread and only stores the lit
// state and asks for a redraw.

#include "gui/views/CControl.h"

#include <string>

namespace Ambri {

class CDisplayTextButton : public CControl {
public:
    // Listens to property (which may be null) until destroyed.
    CDisplayTextButton(const CRect& rect, const std::string& label, Zentil::ParameterProperty* property,
                       bool momentary);
    // A member-wise copy; it does not listen to the property.
    CDisplayTextButton(const CDisplayTextButton& other);
    ~CDisplayTextButton() override;
    CDisplayTextButton& operator=(const CDisplayTextButton&) = delete;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    void parameterChanged(Zentil::ParameterProperty* parameter) override;

    bool isLit() const { return getValue() > 0.5f; }
    bool isHovered() const { return hover_; }

protected:
    bool hover_ = false;

private:
    std::string label_;
    Zentil::ParameterProperty* property_;
    bool momentary_;
    bool listening_ = false;
    CRect drawRect_;
};

} // namespace Ambri
