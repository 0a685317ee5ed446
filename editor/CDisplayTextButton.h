#pragma once
// The small text buttons of the display area (the sequencer's "On" and "Reset", the curves display's
// curve selectors) look, follow their parameter and take a press alike: a rounded box, filled when lit or
// hovered, with the label centred; lit while the bound parameter is on; a left press lights the button
// (or toggles it), writes the lit state to the parameter and tells the listener; a momentary one goes
// dark on release. Each button adds its record's own fields, its side effect of a press and its
// read-out line.
//
// Threads: user-interface thread; parameterChanged may come from any thread and only stores the lit
// state and asks for a redraw.

#include "SDKs/CORE/WubrinString.h"
#include "gui/views/CControl.h"

namespace Ambri {

class CDisplayTextButton : public CControl {
public:
    // The construction record's fields every display button has; each button's BUTTON_INFO adds its own.
    struct CInfo {
        CRect rect;
        Wubrin::String label;
        Zentil::ParameterProperty* property = nullptr;  // written and followed; may be null
        bool momentary = false;                         // lit only while pressed
    };

    // Listens to the record's property (which may be null) until destroyed.
    CDisplayTextButton(const CInfo& info, long tag);
    // A member-wise copy; it does not listen to the property.
    CDisplayTextButton(const CDisplayTextButton& other);
    ~CDisplayTextButton() override;
    CDisplayTextButton& operator=(const CDisplayTextButton&) = delete;

    void draw(CDrawContext* context) override;
    // Only with the left button (otherwise nothing): lit as litAfterPress says, then pressed(), the
    // property set to the lit state, the listener's valueChanged and the whole window redrawn. Answers 1.
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    void parameterChanged(Zentil::ParameterProperty* parameter) override;

    bool isLit() const { return getValue() > 0.5f; }
    bool isHovered() const { return hover_; }

protected:
    // The lit state a press leaves: on for a momentary button, else the opposite of the current one.
    virtual bool litAfterPress() const { return momentary_ || !isLit(); }
    // What a press does besides lighting the button and writing its property.
    virtual void pressed() {}

    bool hover_ = false;

private:
    Wubrin::String label_;
    Zentil::ParameterProperty* property_;
    bool momentary_;
    bool listening_ = false;
    CRect drawRect_;
};

} // namespace Ambri
