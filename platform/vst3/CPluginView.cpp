/*
 * Gives an editor view its default answers. It records the rectangle, the host's parent window and
 * the plug frame the host passes in, and accepts any size the host sets. It refuses resizing,
 * wheel and key input, and answers kNotImplemented on platform types, leaving that to a derived
 * class. The view starts with one reference and deletes itself when release reaches zero.
 */
#include "platform/vst3/CPluginView.h"

namespace Steinberg {

CPluginView::CPluginView(const ViewRect* rect)
{
    // A null rect keeps the all-zero rectangle.
    if (rect)
        rect_ = *rect;
}

CPluginView::~CPluginView() = default;

tresult CPluginView::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (vst3Offer<IPlugView>(iid, obj, this) || vst3Offer<FUnknown>(iid, obj, this))
        return kResultOk;
    *obj = nullptr;
    return kNoInterface;
}

uint32 CPluginView::addRef()
{
    return ++refs_;
}

uint32 CPluginView::release()
{
    const uint32 left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

tresult CPluginView::isPlatformTypeSupported(FIDString)
{
    return kNotImplemented;
}

tresult CPluginView::attached(void* parent, FIDString)
{
    // The platform type is not checked; removed clears this pointer again.
    systemWindow_ = parent;
    return kResultOk;
}

tresult CPluginView::removed()
{
    systemWindow_ = nullptr;
    return kResultOk;
}

tresult CPluginView::onWheel(float)
{
    return kResultFalse;
}

tresult CPluginView::onKeyDown(char16, int16, int16)
{
    return kResultFalse;
}

tresult CPluginView::onKeyUp(char16, int16, int16)
{
    return kResultFalse;
}

tresult CPluginView::getSize(ViewRect* size)
{
    if (!size)
        return kInvalidArgument;
    *size = rect_;
    return kResultOk;
}

tresult CPluginView::onSize(ViewRect* newSize)
{
    if (!newSize)
        return kInvalidArgument;
    rect_ = *newSize;
    return kResultOk;
}

tresult CPluginView::onFocus(TBool)
{
    return kResultOk;
}

tresult CPluginView::setFrame(IPlugFrame* frame)
{
    plugFrame_ = frame;
    return kResultOk;
}

tresult CPluginView::canResize()
{
    return kResultFalse;
}

tresult CPluginView::checkSizeConstraint(ViewRect*)
{
    return kResultFalse;
}

} // namespace Steinberg
