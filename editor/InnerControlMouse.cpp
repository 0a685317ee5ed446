/*
 * Passes one mouse event to an inner control through a member-function pointer, always marking the
 * host dirty.
 */
#include "editor/InnerControlMouse.h"

namespace Ambri {

CMouseEventResult forwardMouseToInner(CView& host, CView* inner, MouseHandler handler, CPoint& where,
                                      const long& buttons)
{
    const CMouseEventResult answer = inner ? (inner->*handler)(where, buttons) : kMouseNotImplemented;
    host.setDirty(true);
    return answer;
}

} // namespace Ambri
