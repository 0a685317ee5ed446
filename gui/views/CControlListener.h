#pragma once
// What hears a control: value changes, modifier clicks and the two ends of an edit gesture.
//
// Threads: user-interface thread. A listener may delete the control inside any of these calls; the
// control keeps itself alive until the call returns.

namespace Ambri {
class CControl;
}

class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(Ambri::CControl* control) = 0;
    // Non-zero when the listener took the click; the control then sees neither press nor release.
    virtual long controlModifierClicked(Ambri::CControl*, long /*buttons*/) { return 0; }
    virtual void controlBeginEdit(Ambri::CControl*) {}
    virtual void controlEndEdit(Ambri::CControl*) {}
};
