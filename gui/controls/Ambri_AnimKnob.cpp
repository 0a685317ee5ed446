/*
 * Implements the dial's behaviour: constructors size a private BGRA buffer bound to a DravixAGG
 * renderer and attach the parameter, the mouse, wheel and key handlers turn input into a value in
 * 0..1 written to the parameter inside an edit gesture, and draw renders cross-faded film strip
 * frames into the buffer before blending it onto the context. pressed_ and isEditing() together
 * decide who opens and closes a gesture: the first changing drag move opens it, the release closes
 * it, and a wheel or key step closes its own only outside a drag. parameterChanged feeds the value
 * back through the any-thread setters.
 */
#include "gui/controls/Ambri_AnimKnob.h"

#include "framework/params/ParameterProperty.h"
#include "gui/controls/FilmStrip.h"
#include "gui/drawing/CBitmap.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/DravixAGG.h"
#include "gui/views/CFrame.h"

#include <cmath>
#include <cstring>

namespace Ambri {

CBitmap* getCBitmap(const char* name)
{
    return new CBitmap(name, false);
}

CView* Ambri_AnimKnob::CInfo::createObject()
{
    // The info keeps the dial it built in its object field.
    object = new Ambri_AnimKnob(this);
    return object;
}

Ambri_AnimKnob::Ambri_AnimKnob(const CRect& size, CControlListener* listener, long tag, int64_t imageCount,
                               double heightOfOneImage, CBitmap* filmStrip, const CPoint& offset,
                               Zentil::ParameterProperty* parameter)
    : CAnimKnob(size, listener, tag, imageCount, heightOfOneImage, filmStrip, offset),
      renderer_(std::make_unique<DravixAGG>())
{
    CRect r = size;
    // CView's version is called directly so only size_ is set; the buffer is allocated once, on
    // the next line.
    CView::setViewSize(r, true);
    allocateBuffer();
    // A 40-pixel-wide dial gets a hit radius of 20.
    hitRadius_ = static_cast<int32_t>(size.width() * 0.5);
    attachParameter(parameter);
}

void Ambri_AnimKnob::attachParameter(Zentil::ParameterProperty* parameter)
{
    if (!parameter)
        return;
    setAttachedProperty(parameter);
    setTag(parameter->getParameterNumber());
    CControl::setValue(parameter->getCurrentValue_normalized());
    // The shown value starts equal to the value, so a new dial does not ease in from 0.
    displayedValue_ = getValue();
    setDirty(true);
}

Ambri_AnimKnob::Ambri_AnimKnob(CInfo* info)
    : CAnimKnob(info->rect, nullptr, static_cast<long>(info->tag), info->imageCount, info->heightOfOneImage,
                info->bitmap, info->offset),
      renderer_(std::make_unique<DravixAGG>())
{
    CRect r = info->rect;
    CView::setViewSize(r, true);
    allocateBuffer();
    useSnap_ = info->useSnap;
    snapSize_ = info->snapSize;
    snapPoint_ = info->snapPoint;
    zoomFactor_ = info->fineFactor;
    hitRadius_ = info->hitRadius != 0 ? static_cast<int32_t>(info->hitRadius)
                                      : static_cast<int32_t>(size_.width() * 0.5);
    roundHit_ = info->roundHit;
    springBack_ = info->springBack;
    useSteps_ = info->useSteps;
    numSteps_ = info->numSteps;
    easedDisplay_ = info->easedDisplay;
    attachParameter(info->attachedProperty);
    // The snap point doubles as the default value.
    setDefaultValue(info->snapPoint);
    secondProperty_ = info->secondProperty;
    // The second parameter is heard only for redraws; parameterChanged takes no value from it.
    if (secondProperty_)
        secondProperty_->AddListener(this, true);
    setEnabledProperty(info->enabledProperty);
}

Ambri_AnimKnob::Ambri_AnimKnob(const Ambri_AnimKnob& other)
    : CAnimKnob(other), snapPoint_(other.snapPoint_), snapSize_(other.snapSize_), useSnap_(other.useSnap_),
      pixelRange_(other.pixelRange_), hitRadius_(other.hitRadius_), roundHit_(other.roundHit_),
      springBack_(other.springBack_), mouseOverBitmap_(other.mouseOverBitmap_),
      renderer_(std::make_unique<DravixAGG>()), displayedValue_(other.displayedValue_), useSteps_(other.useSteps_),
      numSteps_(other.numSteps_), easedDisplay_(other.easedDisplay_)
{
    // The copy takes its own reference on the shared mouse-over bitmap, released in its
    // destructor.
    if (mouseOverBitmap_)
        mouseOverBitmap_->remember();
    allocateBuffer();
}

Ambri_AnimKnob::~Ambri_AnimKnob()
{
    if (mouseOverBitmap_)
        mouseOverBitmap_->forget();
    if (attachedProperty_)
        attachedProperty_->ForgetListener(this);
    attachedProperty_ = nullptr;
    if (secondProperty_)
        secondProperty_->ForgetListener(this);
    secondProperty_ = nullptr;
}

bool Ambri_AnimKnob::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "Ambri_AnimKnob") == 0 || CAnimKnob::isTypeOf(name));
}

CView* Ambri_AnimKnob::newCopy() const
{
    return new Ambri_AnimKnob(*this);
}

void Ambri_AnimKnob::allocateBuffer()
{
    const double w = std::fabs(size_.width()), h = std::fabs(size_.height());
    // Negative extents are taken by magnitude and each side is capped at 16384 pixels.
    imageWidth_ = w < 16384 ? static_cast<int32_t>(w) : 16384;
    imageHeight_ = h < 16384 ? static_cast<int32_t>(h) : 16384;
    // Four zeroed bytes per pixel plus four spare: a 40 by 40 dial gets 6404 bytes.
    std::vector<uint8_t> fresh(static_cast<size_t>(imageWidth_) * static_cast<size_t>(imageHeight_) * 4 + 4, 0);
    pixels_.swap(fresh);
    setDirty(true);
    // The renderer is rebound after every reallocation, because the previous buffer is freed when
    // fresh leaves scope.
    renderer_->attach(pixels_.data(), static_cast<unsigned>(imageWidth_), static_cast<unsigned>(imageHeight_),
                      imageWidth_ * 4);
}

void Ambri_AnimKnob::setViewSize(CRect& size, bool invalid)
{
    CAnimKnob::setViewSize(size, invalid);
    allocateBuffer();
}

void Ambri_AnimKnob::setMouseOverBitmap(CBitmap* bitmap)
{
    if (!bitmap)
        return;
    // Taking the new reference before releasing the old keeps a bitmap alive when the same one is
    // set again.
    bitmap->remember();
    if (mouseOverBitmap_)
        mouseOverBitmap_->forget();
    mouseOverBitmap_ = bitmap;
}

void Ambri_AnimKnob::setUseSteps(bool use)
{
    useSteps_ = use;
    setDirty(true);
}

void Ambri_AnimKnob::setValue(float value)
{
    CControl::setValue(value);
    setDirty(true);
}

void Ambri_AnimKnob::setVisible(bool visible)
{
    // Showing or hiding drops any easing, so the dial appears at its value.
    displayedValue_ = getValue();
    CAnimKnob::setVisible(visible);
}

void Ambri_AnimKnob::setAttachedProperty(Zentil::ParameterProperty* parameter)
{
    if (attachedProperty_)
        attachedProperty_->ForgetListener(this);
    attachedProperty_ = parameter;
    if (parameter) {
        // The value is pulled once before listening starts, so the dial shows it at once.
        parameterChanged(parameter);
        parameter->AddListener(this, true);
    }
}

void Ambri_AnimKnob::parameterChanged(Zentil::ParameterProperty* parameter)
{
    if (!parameter)
        return;
    if (parameter == attachedProperty_) {
        if (stepped()) {
            // Stepped values map the parameter's whole-number offset from its minimum to 0..1:
            // minimum 0, value 3.4 and 5 steps round to 3, then 3/4 = 0.75.
            const double k = std::floor(static_cast<double>(parameter->getCurrentValue()) - parameter->getMin() + 0.5);
            setValueFromAnyThread(static_cast<float>(k / (numSteps_ - 1)));
        } else {
            setValueFromAnyThread(parameter->getCurrentValue_normalized());
        }
    } else if (parameter != secondProperty_) {
        CControl::parameterChanged(parameter);
    }
    markDirtyFromAnyThread();
}

bool Ambri_AnimKnob::hitTest(const CPoint& where, long)
{
    const CRect& area = getMouseableArea();
    // Bounds are inclusive on all four edges here.
    if (!(area.left <= where.x && where.x <= area.right && area.top <= where.y && where.y <= area.bottom))
        return false;
    if (!roundHit_)
        return true;
    // The centre is truncated to whole pixels, and the round test compares the distance from it
    // with hitRadius_.
    const double cx = std::trunc(size_.left + size_.width() / 2), cy = std::trunc(size_.top + size_.height() / 2);
    const float distance = static_cast<float>(std::hypot(where.x - cx, where.y - cy));
    return distance <= static_cast<float>(hitRadius_);
}

CMouseEventResult Ambri_AnimKnob::closeUnhandledPress()
{
    // No release follows an unhandled press: its gesture ends here.
    pressed_ = false;
    if (isEditing())
        endEdit();
    return kMouseNotHandled;
}

CMouseEventResult Ambri_AnimKnob::onMouseDown(CPoint& where, const long& buttons)
{
    // A press arriving while a drag already holds an open gesture continues that drag rather than
    // starting over.
    const bool continuing = pressed_ && isEditing();
    pressed_ = true;
    // When checkDefaultValue takes the press, the dial shows the new value at once and asks for no
    // tracking.
    if (!continuing && checkDefaultValue(buttons)) {
        displayedValue_ = getValue();
        pressed_ = false;
        updateReadout();
        setDirty(true);
        return kMouseHandledNoTracking;
    }
    // The gesture opens with the first change (onMouseMoved): a click or double-click that moves nothing
    // sends the host no empty gesture (spring back opens one at the release). The press still takes the
    // focus.
    if (!continuing && frame_)
        frame_->setFocusView(this);
    firstDragPoint_ = where;
    lastDragPoint_ = CPoint(-1, -1);
    float start = getValue();
    if (useSnap_)
        start = VerticalDrag::snapStart(start, snapPoint_, snapSize_);
    drag_.begin(where.y, start, buttons, pixelRange_, zoomFactor_, getMin(), getMax());
    if (VerticalDrag::dragButtons(buttons))
        lastDragPoint_ = where;
    const CMouseEventResult result = onMouseMoved(where, buttons);
    // kMouseNotHandled only comes from the hover path when the point fails hitTest.
    return result == kMouseNotHandled ? closeUnhandledPress() : result;
}

CMouseEventResult Ambri_AnimKnob::onMouseMoved(CPoint& where, const long& buttons)
{
    // Without a drag button or a press, moves only update the readout, and only over the hit area.
    if (!VerticalDrag::dragButtons(buttons) || !pressed_) {
        if (!hitTest(where, buttons))
            return kMouseNotHandled;
        updateReadout();
        return kMouseHandled;
    }
    if (where.x == lastDragPoint_.x && where.y == lastDragPoint_.y)
        return kMouseHandled;
    lastDragPoint_ = where;
    float u = drag_.move(where.y, buttons);
    if (useSnap_)
        u = VerticalDrag::snapDrag(u, snapPoint_, snapSize_);
    // The drag result is clamped to 0..1 before bounceValue adjusts it.
    CControl::setValue(std::fmin(1.0f, std::fmax(0.0f, u)));
    bounceValue();
    // Only a move that changes the value opens the gesture, writes the parameter and calls the
    // listener.
    if (getValue() != getOldValue()) {
        if (!isEditing())
            beginEdit();
        Zentil::ParameterProperty* p = getAttachedProperty();
        if (stepped()) {
            // Stepped: with 5 steps, index 2 sets the value to 0.5 and the parameter to its
            // minimum plus 2.
            const int32_t k = VerticalDrag::stepIndex(getValue(), numSteps_);
            CControl::setValue(static_cast<float>(k) / static_cast<float>(numSteps_ - 1));
            displayedValue_ = getValue();
            if (p)
                p->setValue(p->getMin() + static_cast<float>(k));
        } else {
            displayedValue_ = getValue();
            if (p)
                p->setValue_Normalized(getValue());
        }
        performEdit();
        if (getListener())
            getListener()->valueChanged(this);
    }
    updateReadout();
    setDirty(true);
    return kMouseHandled;
}

CMouseEventResult Ambri_AnimKnob::onMouseUp(CPoint& where, const long& buttons)
{
    Zentil::ParameterProperty* p = getAttachedProperty();
    // Spring back writes the default on every release, also after a click that moved nothing and so
    // opened no gesture yet.
    const bool springBack = springBack_ && p && pressed_;
    // Spring back needs a parameter and a press still open; it opens a gesture when the press
    // moved nothing.
    if (springBack) {
        if (!isEditing())
            beginEdit();
        p->setValueToDefault();
        performEdit(p);
    }
    // Closes the gesture of the drag or of the spring back.
    if (isEditing())
        endEdit();
    // The dial ignored its parameter while the gesture was open: it shows the default now.
    if (springBack)
        parameterChanged(p);
    const CRect& r = size_;
    // A release outside the view rectangle also runs onMouseExited.
    if (!(r.left <= where.x && where.x <= r.right && r.top <= where.y && where.y <= r.bottom))
        onMouseExited(where, buttons);
    pressed_ = false;
    return kMouseHandled;
}

bool Ambri_AnimKnob::onWheel(const CPoint& where, const float& distance, const long& buttons)
{
    if (!getMouseEnabled() || !hitTest(where, buttons) || !isEnabled())
        return false;
    float step = distance * getWheelInc();
    // Shift makes the wheel ten times finer.
    if (buttons & kModShift)
        step *= 0.1f;
    stepBy(step);
    return true;
}

long Ambri_AnimKnob::onKeyDown(AmbriKeyCode& key)
{
    float step = 0;
    if (!isEnabled() || !keyStep(key, step))
        return kKeyNotHandled;
    stepBy(step);
    return 1;
}

void Ambri_AnimKnob::stepBy(float step)
{
    CControl::setValue(getValue() + step);
    bounceValue();
    displayedValue_ = getValue();
    // A step inside a drag belongs to the drag's gesture, which it opens when the drag has not yet.
    const bool own = !isEditing() && !pressed_;
    if (!isEditing())
        beginEdit();
    if (Zentil::ParameterProperty* p = getAttachedProperty()) {
        p->setValue_Normalized(getValue());
        performEdit();
    }
    if (getListener())
        getListener()->valueChanged(this);
    if (own)
        endEdit();
    updateReadout();
    setDirty(true);
}

void Ambri_AnimKnob::draw(CDrawContext* context)
{
    const float d = getValue() - displayedValue_;
    // Eased display closes half the gap each redraw: a gap of 0.4 becomes 0.2, then 0.1, until
    // under 0.001 it snaps to the value and dirtiness clears.
    if (std::fabs(d) > 0.001f && easedDisplay_) {
        displayedValue_ += gFadetime * d + 1e-19f;
        setDirty(true);
    } else {
        displayedValue_ = getValue();
        setDirty(false);
    }
    CBitmap* strip = getBackground();
    if (strip && strip->isLoaded()) {
        // FilmStrip::blend gives the frame for the shown value, the fraction of the next frame to
        // mix in, and whether a next frame exists.
        const FilmStrip::Blend blend = FilmStrip::blend(displayedValue_, imageCount_, framesInBitmap());
        const double h = heightOfOneImage_;
        const double y0 = static_cast<double>(blend.frame) * h;
        const double viewWidth = size_.width(), viewHeight = size_.height();
        DravixAGG::Image image = strip->getImage();
        renderer_->clearAll(0, 0, 0, 0);
        renderer_->blendMode(DravixAGG::BlendAlpha);
        // The frame is drawn at alpha 255 minus the fraction and the next one added at the
        // fraction: a fraction of 64 gives 191 and 64.
        renderer_->blendImage(image, 0, static_cast<int>(std::floor(y0)), static_cast<int>(viewWidth),
                              static_cast<int>(std::floor(y0 + viewHeight - 0.5)), 0, 0,
                              static_cast<unsigned>(std::floor(255 - blend.fraction)));
        if (blend.hasNext) {
            renderer_->blendMode(DravixAGG::BlendAdd);
            renderer_->blendImage(image, 0, static_cast<int>(std::floor(y0 + h)), static_cast<int>(viewWidth),
                                  static_cast<int>(std::floor(y0 + h + viewHeight - 0.5)), 0, 0,
                                  static_cast<unsigned>(std::floor(blend.fraction)));
            // Alpha blending is restored for the next redraw's first frame.
            renderer_->blendMode(DravixAGG::BlendAlpha);
        }
    }
    valueToPoint(lastDrawnPoint_);
    // With no context or no AGG renderer the buffer is still rendered but not composited.
    if (!context || !context->getAGGRenderer())
        return;
    DravixAGG::Image own;
    own.pixels = pixels_.data();
    own.firstRow = pixels_.data();
    own.width = static_cast<unsigned>(imageWidth_);
    own.height = static_cast<unsigned>(imageHeight_);
    own.stride = imageWidth_ * 4;
    // The buffer lands at the view's position plus the context offset, at full alpha when enabled
    // and 60 when disabled.
    context->getAGGRenderer()->blendImage(own, context->offset.x + size_.left, context->offset.y + size_.top,
                                          isEnabled() ? 255u : 60u);
}

} // namespace Ambri
