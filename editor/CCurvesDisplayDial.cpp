#include "editor/CCurvesDisplayDial.h"

#include "editor/Ambri_MiniDial.h"

#include <cstring>

namespace Ambri {

CCurvesDisplayDial::CCurvesDisplayDial(const CRect& size, Ambri_MiniDial* inner)
    : CControl(size, nullptr, 0, nullptr), inner_(inner)
{
}

CCurvesDisplayDial::CCurvesDisplayDial(const CCurvesDisplayDial& other)
    : CControl(other), inner_(other.inner_ ? static_cast<Ambri_MiniDial*>(other.inner_->newCopy()) : nullptr)
{
}

CCurvesDisplayDial::~CCurvesDisplayDial()
{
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
    const CMouseEventResult answer = inner_ ? inner_->onMouseDown(where, buttons) : kMouseNotHandled;
    setDirty(true);
    return answer;
}

CMouseEventResult CCurvesDisplayDial::onMouseUp(CPoint& where, const long& buttons)
{
    const CMouseEventResult answer = inner_ ? inner_->onMouseUp(where, buttons) : kMouseNotHandled;
    setDirty(true);
    return answer;
}

CMouseEventResult CCurvesDisplayDial::onMouseMoved(CPoint& where, const long& buttons)
{
    const CMouseEventResult answer = inner_ ? inner_->onMouseMoved(where, buttons) : kMouseNotHandled;
    setDirty(true);
    return answer;
}

} // namespace Ambri
