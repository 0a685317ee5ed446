/*
 * Wraps a mini dial kept outside the view tree. draw paints the dial into this control's context,
 * and each press, release and move is passed on through forwardMouseToInner. Each wrapper releases
 * only the dial it holds, so a copy clones its own.
 */
#include "editor/CCurvesDisplayDial.h"

#include "editor/Ambri_MiniDial.h"
#include "editor/InnerControlMouse.h"

#include <cstring>

namespace Ambri {

CCurvesDisplayDial::CCurvesDisplayDial(const CRect& size, Ambri_MiniDial* inner)
    : CControl(size, nullptr, 0, nullptr), inner_(inner)
{
}

// A null inner dial stays null in the copy; otherwise newCopy's result is cast back to the mini
// dial type.
CCurvesDisplayDial::CCurvesDisplayDial(const CCurvesDisplayDial& other)
    : CControl(other), inner_(other.inner_ ? static_cast<Ambri_MiniDial*>(other.inner_->newCopy()) : nullptr)
{
}

CCurvesDisplayDial::~CCurvesDisplayDial()
{
    // Releases the one reference this wrapper holds, taken over in the constructor or made by
    // newCopy in the copy constructor.
    if (inner_)
        inner_->forget();
}

bool CCurvesDisplayDial::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "CCurvesDisplayDial") == 0 || CControl::isTypeOf(name));
}

CView* CCurvesDisplayDial::newCopy() const
{
    return new CCurvesDisplayDial(*this);
}

void CCurvesDisplayDial::draw(CDrawContext* context)
{
    if (inner_ && context)
        inner_->draw(context);
    setDirty(false);
}

CMouseEventResult CCurvesDisplayDial::onMouseDown(CPoint& where, const long& buttons)
{
    return forwardMouseToInner(*this, inner_, &CView::onMouseDown, where, buttons);
}

CMouseEventResult CCurvesDisplayDial::onMouseUp(CPoint& where, const long& buttons)
{
    return forwardMouseToInner(*this, inner_, &CView::onMouseUp, where, buttons);
}

CMouseEventResult CCurvesDisplayDial::onMouseMoved(CPoint& where, const long& buttons)
{
    return forwardMouseToInner(*this, inner_, &CView::onMouseMoved, where, buttons);
}

} // namespace Ambri
