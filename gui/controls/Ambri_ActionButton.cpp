/*
 * Implements the two-state bitmap button: the constructors set the background and derive the image
 * area from it, presses flip or hold the state and push it to the attached parameter inside a
 * begin, perform, end edit sequence, and drawing either shows one image or advances a fade of the
 * on image over the off image. The state is atomic so parameterChanged can set it from another
 * thread, while timeStamp_ and fadeAlpha_ drive the fade on the interface thread. pressGesture_
 * pairs each beginEdit from onMouseDown with one endEdit, from onMouseUp or removed.
 */
#include "gui/controls/Ambri_ActionButton.h"

#include "framework/params/ParameterProperty.h"
#include "gui/drawing/CBitmap.h"
#include "gui/views/CFrame.h"
#include "gui/views/CTimerObject.h"

#include <cmath>
#include <cstring>

namespace Ambri {

Ambri_ActionButton::Ambri_ActionButton(const CRect& size, Zentil::ParameterProperty* parameter, CBitmap* bitmap,
                                       int32_t heightOfOneImage, bool fade, float fadeSpeed)
    : CControl(size, nullptr, 0, nullptr), imageArea_(size), heightOfOneImage_(heightOfOneImage),
      timeStamp_(Ambri_getTicks()), fade_(fade), fadeSpeed_(fadeSpeed)
{
    if (parameter)
        setAttachedProperty(parameter);
    // The fade starts at its end for the current state, so a new button does not fade in.
    fadeAlpha_ = getState() ? 255.0f : 0.0f;
    setBackground(bitmap);
    computeImageArea();
}

Ambri_ActionButton::Ambri_ActionButton(const CRect& size, CControlListener* listener, long tag, CBitmap* bitmap,
                                       int32_t heightOfOneImage, bool fade, float fadeSpeed)
    : CControl(size, listener, tag, nullptr), imageArea_(size), heightOfOneImage_(heightOfOneImage), fade_(fade),
      fadeSpeed_(fadeSpeed)
{
    setBackground(bitmap);
    computeImageArea();
}

Ambri_ActionButton::Ambri_ActionButton(const Ambri_ActionButton& other)
    : CControl(other), imageArea_(other.imageArea_), pressStyle_(other.pressStyle_),
      heightOfOneImage_(other.heightOfOneImage_), fadeAlpha_(other.fadeAlpha_), timeStamp_(other.timeStamp_),
      fade_(other.fade_), fadeSpeed_(other.fadeSpeed_), offset_(other.offset_)
{
    // The atomic state cannot be copy-constructed, so it is loaded from the other button and
    // stored.
    state_.store(other.getState(), std::memory_order_relaxed);
}

Ambri_ActionButton::~Ambri_ActionButton()
{
    // Stops listening to the parameter before the button goes.
    if (attachedProperty_)
        attachedProperty_->ForgetListener(this);
    attachedProperty_ = nullptr;
}

bool Ambri_ActionButton::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "Ambri_ActionButton") == 0 || CControl::isTypeOf(name));
}

CView* Ambri_ActionButton::newCopy() const
{
    return new Ambri_ActionButton(*this);
}

void Ambri_ActionButton::computeImageArea()
{
    CBitmap* bitmap = getBackground();
    if (!bitmap) {
        imageArea_ = size_;
        return;
    }
    // With no height given, the bitmap is taken as two equal images: an 80-pixel bitmap gives 40.
    if (heightOfOneImage_ == 0)
        heightOfOneImage_ = static_cast<int32_t>(bitmap->getHeight() / 2);
    // The area takes the bitmap's width and one image's height from the view's top-left, not the
    // view's own size.
    imageArea_ = CRect(size_.left, size_.top, size_.left + bitmap->getWidth(), size_.top + heightOfOneImage_);
}

void Ambri_ActionButton::setViewSize(CRect& size, bool invalid)
{
    // The base call comes first so computeImageArea reads the new size_.
    CControl::setViewSize(size, invalid);
    computeImageArea();
}

bool Ambri_ActionButton::removed(CView* parent)
{
    if (pressGesture_ && isAttached()) {
        pressGesture_ = false;
        endEdit();
    }
    return CControl::removed(parent);
}

void Ambri_ActionButton::setState(bool on)
{
    state_.store(on, std::memory_order_relaxed);
}

void Ambri_ActionButton::setValue(float value)
{
    CControl::setValue(value);
    setState(value > 0.5f);
    timeStamp_ = Ambri_getTicks();
    setDirty(true);
}

void Ambri_ActionButton::beginEdit()
{
    if (frame_ && attachedProperty_)
        frame_->beginEdit(attachedProperty_);
}

void Ambri_ActionButton::endEdit()
{
    if (frame_ && attachedProperty_)
        frame_->endEdit(attachedProperty_);
}

void Ambri_ActionButton::setAttachedProperty(Zentil::ParameterProperty* parameter)
{
    // The old parameter stops being heard before the new one is registered.
    if (attachedProperty_)
        attachedProperty_->ForgetListener(this);
    attachedProperty_ = parameter;
    if (parameter)
        parameter->AddListener(this, true);
}

void Ambri_ActionButton::parameterChanged(Zentil::ParameterProperty* parameter)
{
    if (!parameter)
        return;
    setState(parameter->getCurrentValue_asBOOL());
    markDirtyFromAnyThread();
}

CMouseEventResult Ambri_ActionButton::onMouseDown(CPoint& where, const long& buttons)
{
    const CRect& a = imageArea_;
    const bool inside = a.left <= where.x && where.x < a.right && a.top <= where.y && where.y < a.bottom;
    // A press outside the image area, with neither left nor right button, or during a held press
    // changes nothing, yet still reports handled.
    if (!inside || !(buttons & (kButtonLeft | kButtonRight)) || pressGesture_)
        return kMouseHandled;
    pressGesture_ = true;
    beginEdit();
    if (pressStyle_ == 0) {
        setState(true);
        // Momentary: on while held, with the on image starting half visible for the fade.
        fadeAlpha_ = 128;
    } else if (pressStyle_ == 1) {
        setState(!getState());
    }
    timeStamp_ = Ambri_getTicks();
    const float v = getState() ? 1.0f : 0.0f;
    // One message per edit: the host hears the new value only.
    if (Zentil::ParameterProperty* p = attachedProperty_) {
        p->setValue(v);
        performEdit(p);
    }
    setValue(v);
    if (getListener())
        getListener()->valueChanged(this);
    updateReadout();
    setDirty(true);
    return kMouseHandled;
}

CMouseEventResult Ambri_ActionButton::onMouseUp(CPoint&, const long&)
{
    // Releasing a momentary press writes 0, tells the listener, then performs the edit, all before
    // the gesture ends below.
    if (pressStyle_ == 0 && getState()) {
        setState(false);
        timeStamp_ = Ambri_getTicks();
        if (attachedProperty_)
            attachedProperty_->setValue(0.0f);
        setValue(0);
        if (getListener())
            getListener()->valueChanged(this);
        if (attachedProperty_)
            performEdit(attachedProperty_);
        updateReadout();
    }
    // Only a press that began a gesture is followed by its end.
    if (pressGesture_) {
        pressGesture_ = false;
        endEdit();
    }
    setDirty(true);
    return kMouseHandled;
}

CMouseEventResult Ambri_ActionButton::onMouseMoved(CPoint&, const long&)
{
    updateReadout();
    return kMouseHandled;
}

void Ambri_ActionButton::drawImages(CDrawContext* context, bool crossFade)
{
    CBitmap* bitmap = getBackground();
    if (!bitmap)
        return;
    const bool on = getState();
    const CPoint offImage = offset_;
    // The on image sits one image height below the off image in the bitmap.
    const CPoint onImage(offset_.x, offset_.y + heightOfOneImage_);
    if (!fade_) {
        bitmap->draw(context, imageArea_, on ? onImage : offImage);
        setDirty(false);
        return;
    }
    const float k = getFPSCoeff(timeStamp_, 6);
    // Each redraw moves fadeAlpha_ towards 255 when on or 0 when off; with k 1 and fadeSpeed_ 0.25
    // that is 63.75 a redraw, so four redraws cover the range.
    fadeAlpha_ += (on ? 1.0f : -1.0f) * k * 255.0f * fadeSpeed_;
    fadeAlpha_ = std::fmin(255.0f, std::fmax(0.0f, fadeAlpha_));
    if (crossFade)
        bitmap->drawAlphaBlend(context, imageArea_, offImage,
                               static_cast<unsigned char>(static_cast<int>(255.0f - fadeAlpha_) & 0xFF));
    else
        bitmap->draw(context, imageArea_, offImage);
    if (on || fadeAlpha_ > 0) {
        // The 0.01 lifts values just below a whole number before truncation, so 254.995 draws at
        // 255.
        const float alpha = std::fmin(255.0f, std::fmax(0.0f, std::trunc(fadeAlpha_ + 0.01f)));
        bitmap->drawAlphaBlend(context, imageArea_, onImage, static_cast<unsigned char>(alpha));
    }
    // The button stays dirty, and so keeps being redrawn, until the fade reaches the end for its
    // state.
    if ((!on && fadeAlpha_ != 0) || (on && fadeAlpha_ != 255))
        setDirty(true);
    else
        setDirty(false);
}

void Ambri_ActionButton::draw(CDrawContext* context)
{
    // Plain drawing never cross-fades: the off image is always drawn fully beneath.
    drawImages(context, false);
}

} // namespace Ambri
