#include "editor/CStopButton.h"

namespace Ambri {

CStopButton::~CStopButton() = default;

CMouseEventResult CStopButton::onMouseDown(CPoint& where, const long& buttons)
{
    // The last press decides: held with the left button, latched with any other.
    setKnobActionStyle((buttons & 2) ? 0 : 1);
    return Ambri_ActionButton::onMouseDown(where, buttons);
}

} // namespace Ambri
