/*
 * Draws a rotary knob and turns mouse, wheel and arrow-key input into value changes. The
 * constructor sets up the angle model from the view width and the min/max; valueToPoint and
 * valueFromPoint map between the value and pixels through that model. onMouseDown records the drag
 * state, which onMouseMoved then uses in one of two ways: a circular drag follows the pointer's
 * angle, and a linear drag (Option with the left button) follows pixel distance. The wheel and the
 * arrow keys both go through stepValue. draw paints the background and then the handle.
 */
#include "gui/controls/CKnob.h"

#include "gui/drawing/CBitmap.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/views/CFrame.h"

#include <cstring>

namespace Ambri {

namespace {
constexpr float kStartAngle = 3.9269907f;   // 225 degrees
constexpr float kRangeAngle = -4.712389f;   // -270 degrees: clockwise
} // namespace

CKnob::CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background, CBitmap* handle,
             const CPoint& offset)
    : CControl(size, listener, tag, background), offset_(offset), colorHandle_(kWhiteCColor),
      colorShadowHandle_(kGreyCColor)
{
    // The model's radius is half the view width, so a 40-pixel-wide knob turns on a 20-pixel
    // radius.
    model_.setRadius(static_cast<float>(size.width() * 0.5));
    model_.setRangeAngle(1.0f, getMin(), getMax());
    setStartAngle(kStartAngle);
    setRangeAngle(kRangeAngle);
    // keyStep only answers a knob that holds the focus, so arrow keys need this.
    setWantsFocus(true);
    if (handle)
        setHandleBitmap(handle);
}

CKnob::CKnob(const CKnob& other)
    : CControl(other), offset_(other.offset_), colorHandle_(other.colorHandle_),
      colorShadowHandle_(other.colorShadowHandle_), handleBitmap_(other.handleBitmap_), inset_(other.inset_),
      model_(other.model_), zoomFactor_(other.zoomFactor_)
{
    // The copy shares the handle bitmap, and each destructor forgets it once, so each copy needs a
    // reference of its own.
    if (handleBitmap_)
        handleBitmap_->remember();
}

CKnob::~CKnob()
{
    if (handleBitmap_)
        handleBitmap_->forget();
}

bool CKnob::isTypeOf(const char* name) const
{
    // A null name matches no type.
    return name && (std::strcmp(name, "CKnob") == 0 || CControl::isTypeOf(name));
}

CView* CKnob::newCopy() const
{
    return new CKnob(*this);
}

void CKnob::setStartAngle(float angle)
{
    model_.setStartAngle(angle, getMin(), getMax());
    setDirty(true);
}

void CKnob::setRangeAngle(float angle)
{
    model_.setRangeAngle(angle, getMin(), getMax());
    setDirty(true);
}

void CKnob::valueToPoint(CPoint& point) const
{
    point = model_.valueToPoint(getValue(), static_cast<long>(inset_));
}

float CKnob::valueFromPoint(CPoint& point) const
{
    return model_.valueFromPoint(point, getMin(), getMax());
}

void CKnob::setColorShadowHandle(CColor color)
{
    colorShadowHandle_ = color;
    setDirty(true);
}

void CKnob::setColorHandle(CColor color)
{
    colorHandle_ = color;
    setDirty(true);
}

void CKnob::setHandleBitmap(CBitmap* bitmap)
{
    // The new bitmap is retained before the old one is released. Passing the current bitmap again
    // therefore never drops its last reference.
    if (bitmap)
        bitmap->remember();
    if (handleBitmap_)
        handleBitmap_->forget();
    handleBitmap_ = bitmap;
    // The inset is half the handle width plus 2.5, truncated: a 10-pixel handle gives 7.5 and then
    // 7.
    if (bitmap)
        inset_ = static_cast<int64_t>(static_cast<float>(bitmap->getWidth()) * 0.5f + 2.5f);
}

float CKnob::linearRange(long buttons) const
{
    // With Shift the linear drag spreads the full range over 200 × zoomFactor pixels: 2000 at the
    // default 10, against 200 without Shift. A zero zoom factor falls back to 200.
    const float fine = 200.0f * zoomFactor_;
    return (buttons & kModShift) && fine != 0 ? fine : 200.0f;
}

CMouseEventResult CKnob::onMouseDown(CPoint& where, const long& buttons)
{
    // The reset gesture opens and closes its own edit; a gesture already open is not opened twice.
    if (!isEditing() && checkDefaultValue(buttons))
        return kMouseHandledNoTracking;
    if (!isEditing())
        beginEdit();
    startValue_ = getValue();
    firstPoint_ = where;
    // (-1, -1) stops the onMouseMoved call at the end from taking the click for an unmoved
    // pointer, so a circular click jumps straight to the clicked angle.
    lastPoint_ = CPoint(-1, -1);
    entryValue_ = getOldValue();
    linear_ = false;
    pixelRange_ = 200;
    valuePerPixel_ = (getMax() - getMin()) / pixelRange_;
    dragButtons_ = buttons;
    if ((buttons & kModOption) && (buttons & kButtonLeft)) {
        pixelRange_ = linearRange(buttons);
        valuePerPixel_ = (getMax() - getMin()) / pixelRange_;
        // In linear mode the click point counts as already seen, so the value stays put until the
        // pointer moves.
        lastPoint_ = where;
        linear_ = true;
    } else {
        CPoint local(where.x - size_.left, where.y - size_.top);
        // entryValue_ is the last value the circular drag followed. Jumps are measured from it.
        entryValue_ = valueFromPoint(local);
    }
    // The value is applied once for the click itself, through the same path that dragging uses.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CKnob::onMouseMoved(CPoint& where, const long& buttons)
{
    // Movement without the left button changes nothing.
    if (!(buttons & kButtonLeft))
        return kMouseHandled;
    if (where.x == lastPoint_.x && where.y == lastPoint_.y)
        return kMouseHandled;
    lastPoint_ = where;
    const float span = getMax() - getMin();
    if (linear_) {
        // Pixels moved up plus pixels moved right. With a 0..1 range over 200 pixels, 40 pixels up
        // adds 0.2.
        const float delta = static_cast<float>((firstPoint_.y - where.y) + (where.x - firstPoint_.x));
        if (buttons != dragButtons_) {
            pixelRange_ = linearRange(buttons);
            const float v = span / pixelRange_;
            // When the modifiers change mid-drag, startValue_ is moved so that the value doesn't
            // jump. At delta 40, switching from 0.005 to 0.0005 per pixel moves a start of 0 to
            // 0.18. Both rates then give 0.2.
            startValue_ += (valuePerPixel_ - v) * delta;
            valuePerPixel_ = v;
            dragButtons_ = buttons;
        }
        setValue(startValue_ + delta * valuePerPixel_);
        bounceValue();
    } else {
        CPoint local(where.x - size_.left, where.y - size_.top);
        const float p = valueFromPoint(local);
        // A jump of more than half the range means the pointer crossed the gap between the two
        // ends. The value is pinned to the nearer end instead of wrapping, and entryValue_ is left
        // unchanged, so the pin holds until the pointer comes back within half a range.
        if (entryValue_ - p > span / 2) {
            setValue(getMax());
        } else if (p - entryValue_ > span / 2) {
            setValue(getMin());
        } else {
            setValue(p);
            entryValue_ = p;
        }
    }
    // The listener hears only real changes from the value the edit started with.
    if (getValue() != getOldValue() && getListener())
        getListener()->valueChanged(this);
    if (isDirty())
        setDirty(true);
    return kMouseHandled;
}

CMouseEventResult CKnob::onMouseUp(CPoint&, const long&)
{
    // Only ends an edit that is open, so a mouse-up with no gesture open ends nothing.
    if (isEditing())
        endEdit();
    return kMouseHandled;
}

void CKnob::stepValue(float increment)
{
    setValue(getValue() + increment);
    bounceValue();
    // The listener is told only when the step left the control dirty.
    if (isDirty() && getListener()) {
        // Inside a drag the drag's gesture carries the change.
        const bool own = !isEditing();
        if (own)
            beginEdit();
        getListener()->valueChanged(this);
        if (own)
            endEdit();
    }
}

bool CKnob::onWheel(const CPoint&, const float& distance, const long& buttons)
{
    if (!getMouseEnabled())
        return false;
    // One wheel notch with a wheel increment of 0.1 steps by 0.1. With Shift it steps by 0.01.
    stepValue(distance * getWheelInc() * ((buttons & kModShift) ? 0.1f : 1.0f));
    setDirty(true);
    return true;
}

bool CKnob::keyStep(const AmbriKeyCode& key, float& step) const
{
    if (!frame_ || frame_->getFocusView() != this)
        return false;
    if (key.virt == kVKeyLeft || key.virt == kVKeyDown)
        step = -1;
    else if (key.virt == kVKeyUp || key.virt == kVKeyRight)
        step = 1;
    else
        return false;
    step *= getWheelInc() * ((key.modifier & kKeyModShift) ? 0.1f : 1.0f);
    return true;
}

long CKnob::onKeyDown(AmbriKeyCode& key)
{
    float step = 0;
    if (!keyStep(key, step))
        return kKeyNotHandled;
    stepValue(step);
    // A non-zero result tells the caller the key was used.
    return 1;
}

void CKnob::draw(CDrawContext* context)
{
    if (CBitmap* back = getBackground()) {
        if (getTransparency())
            back->drawTransparent(context, size_, offset_);
        else
            back->draw(context, size_, offset_);
    }
    drawHandle(context);
    // Cleared only after both the background and the handle are drawn.
    setDirty(false);
}

void CKnob::drawHandle(CDrawContext* context)
{
    if (!context)
        return;
    CPoint p;
    valueToPoint(p);
    if (handleBitmap_) {
        const double w = handleBitmap_->getWidth(), h = handleBitmap_->getHeight();
        // The handle bitmap is centred on the handle point.
        const double left = size_.left - w / 2 + p.x, top = size_.top - h / 2 + p.y;
        handleBitmap_->drawTransparent(context, CRect(left, top, left + w, top + h), CPoint(0, 0));
        return;
    }
    // Without a bitmap the handle is a line from the point to the centre, drawn twice: first in
    // the shadow colour, then one pixel right and one up in the handle colour.
    const CPoint from(size_.left - 1 + p.x, size_.top + p.y);
    const CPoint to(size_.left - 1 + size_.width() / 2, size_.top + size_.height() / 2);
    context->setFrameColor(colorShadowHandle_);
    context->moveTo(from);
    context->lineTo(to);
    context->setFrameColor(colorHandle_);
    context->moveTo(CPoint(from.x + 1, from.y - 1));
    context->lineTo(CPoint(to.x + 1, to.y - 1));
}

} // namespace Ambri
