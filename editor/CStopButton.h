#pragma once
// The big stop button: a left press stops the tape only while held, a right press latches the stop on
// or off. Built like its base on the boolean "Stop" parameter.
//
// Threads: as Ambri_ActionButton.

#include "gui/controls/Ambri_ActionButton.h"

namespace Ambri {

class CStopButton : public Ambri_ActionButton {
public:
    using Ambri_ActionButton::Ambri_ActionButton;
    ~CStopButton() override;

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
};

} // namespace Ambri
