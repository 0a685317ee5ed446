#pragma once
// Views that host a control kept outside the view tree (the curves display's zoom dial, the system page's
// release dial) hand it the mouse the same way: the event goes unchanged to the inner control's handler
// of the same kind, the host marks itself dirty, and the host answers what the inner control answered, or
// 0 (not implemented) when it has none.
//
// Threads: user-interface thread.

#include "gui/views/CView.h"

namespace Ambri {

using MouseHandler = CMouseEventResult (CView::*)(CPoint& where, const long& buttons);

CMouseEventResult forwardMouseToInner(CView& host, CView* inner, MouseHandler handler, CPoint& where,
                                      const long& buttons);

} // namespace Ambri
