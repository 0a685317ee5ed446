/*
 * Construction copies layout and behaviour from a CInfo, registers the dial as its parameter's
 * listener and places the knob relative to the view. A press records the start value and the value
 * per pixel. Each later move sets the value from the vertical distance to the press point, through
 * the optional snap zone and steps, and reports it with performEdit between beginEdit and endEdit.
 * Parameter notifications only mark the dial, and draw clears the mark.
 */
#include "editor/Ambri_MiniDial.h"

#include "editor/EditorPalette.h"
#include "framework/params/ParameterProperty.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"
#include "gui/views/CFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ambri {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Button bits 2 or 8 make a drag, and bits 0x10 or 8 select the fine range, so a drag with bit 8
// is always fine.
bool leftOrRight(long buttons) { return (buttons & (2 | 8)) != 0; }
bool fine(long buttons) { return (buttons & (0x10 | 8)) != 0; }
} // namespace

CView* Ambri_MiniDial::CInfo::createObject()
{
    object = new Ambri_MiniDial(this);
    return object;
}

Ambri_MiniDial::Ambri_MiniDial(CInfo* info)
    : CControl(info->rect, nullptr, 0, nullptr), parameter_(info->parameter), displayFlags_(info->displayFlags),
      fontSize_(info->fontSize), knobOffsetX_(info->knobOffsetX), knobOffsetY_(info->knobOffsetY),
      knobRect_(info->knobRect), labelColor_(info->labelColor), useSnap_(info->useSnap),
      snapPoint_(info->snapPoint), snapSize_(info->snapSize), useSteps_(info->useSteps), numSteps_(info->numSteps),
      labelText_(info->labelText)
{
    if (parameter_) {
        parameter_->AddListener(this, false);
        // listening_ records that this instance registered, so the destructor and
        // setAttachedProperty forget only a registration it made.
        listening_ = true;
    }
    setReadoutProperty(info->readoutProperty);
    placeKnob();
}

Ambri_MiniDial::Ambri_MiniDial(const Ambri_MiniDial& other)
    : CControl(other), parameter_(other.parameter_), displayFlags_(other.displayFlags_), fontSize_(other.fontSize_),
      knobOffsetX_(other.knobOffsetX_), knobOffsetY_(other.knobOffsetY_), knobRect_(other.knobRect_),
      labelColor_(other.labelColor_), dragPixels_(other.dragPixels_), dragRange_(other.dragRange_),
      useSnap_(other.useSnap_), snapPoint_(other.snapPoint_), snapSize_(other.snapSize_),
      fineFactor_(other.fineFactor_), useSteps_(other.useSteps_), numSteps_(other.numSteps_),
      labelText_(other.labelText_)
{
}

Ambri_MiniDial::~Ambri_MiniDial()
{
    if (parameter_ && listening_)
        parameter_->ForgetListener(this);
    endOpenEdit();
}

void Ambri_MiniDial::placeKnob()
{
    // Keeps the knob's width and height and moves its top-left corner to the view's top-left plus
    // the offsets. Example: a view at (100, 50) with offsets (4, 2) and a 16 × 16 knob gives (104,
    // 52, 120, 68).
    const double w = knobRect_.right - knobRect_.left;
    const double h = knobRect_.bottom - knobRect_.top;
    knobRect_.left = size_.left + knobOffsetX_;
    knobRect_.top = size_.top + knobOffsetY_;
    knobRect_.right = knobRect_.left + w;
    knobRect_.bottom = knobRect_.top + h;
}

bool Ambri_MiniDial::isDirty() const
{
    return dirty_;
}

void Ambri_MiniDial::setEnabled(bool enabled)
{
    enabled_ = enabled;
    // Marking the dial on re-enable makes the next draw show the enabled colours and the current
    // value.
    if (enabled && parameter_)
        parameterChanged(parameter_);
}

void Ambri_MiniDial::setViewSize(CRect& size, bool invalid)
{
    CView::setViewSize(size, invalid);
    placeKnob();
}

bool Ambri_MiniDial::isTypeOf(const char* name) const
{
    return std::strcmp(name, "Ambri_MiniDial") == 0 || std::strcmp(name, "CControl") == 0 ||
           std::strcmp(name, "CView") == 0;
}

CView* Ambri_MiniDial::newCopy() const
{
    return new Ambri_MiniDial(*this);
}

void Ambri_MiniDial::beginEdit()
{
    if (frame_ && parameter_)
        CControl::beginEdit(parameter_);
}

void Ambri_MiniDial::endEdit()
{
    if (frame_ && parameter_)
        CControl::endEdit(parameter_);
}

void Ambri_MiniDial::setAttachedProperty(Zentil::ParameterProperty* parameter)
{
    // The old registration is dropped before the switch, and any non-null parameter is listened
    // to.
    if (parameter_ && listening_)
        parameter_->ForgetListener(this);
    parameter_ = parameter;
    listening_ = parameter_ != nullptr;
    if (parameter_)
        parameter_->AddListener(this, false);
}

void Ambri_MiniDial::parameterChanged(Zentil::ParameterProperty* parameter)
{
    // Only the attached parameter's notifications count, and they only mark the dial for the next
    // idle.
    if (parameter == parameter_)
        markDirtyFromAnyThread();
}

// With 200 drag pixels one pixel moves 0.005 of the range; with the fine range of 2000 pixels it
// moves 0.0005.
float Ambri_MiniDial::valuePerPixel() const
{
    // Normalised values: the whole range over the drag range.
    return 1.0f / dragRange_;
}

void drawKnob(CRect rect, CDrawContext* context, Zentil::ParameterProperty* parameter, char* label, bool enabled)
{
    if (!parameter)
        return;
    context->setFontColor(enabled ? kDisplayColor5 : kDisplayColor3);
    context->setFrameColor(enabled ? kDisplayColor5 : kDisplayColor2);
    const float v = parameter->getCurrentValue_normalized();
    if (parameter->getUnitType() != Zentil::kUnitOnOff) {
        const double previous = context->lineWidth;
        context->setLineWidth(0.8);
        context->drawEllipse(rect, kDrawStroked);
        context->setLineWidth(2.5);
        const double r = (rect.right - rect.left) / 2;
        // The pointer turns through 270 degrees: v = 0 gives 1.25π (lower left), 0.5 gives π/2
        // (straight up) and 1 gives −0.25π (lower right). sin is subtracted because screen y grows
        // downwards.
        const double a = (5.0 / 6.0 - v) * 1.5 * kPi;
        context->line(rect.left + r, rect.top + (rect.bottom - rect.top) / 2, rect.left + r + 0.5 + r * std::cos(a),
                      rect.top + r + 0.5 - r * std::sin(a));
        context->setLineWidth(previous);
    } else {
        context->setFillColor(context->frameColor);
        // An on/off parameter shows a square whose inside, inset by one pixel, is filled at values
        // of 0.5 or more.
        if (v >= 0.5f)
            context->drawRect(CRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1), kDrawFilled);
        context->setLineWidth(1.0);
        context->drawRect(rect, kDrawStroked);
    }
    if (label && label[0]) {
        CFontDesc* font = context->font;
        const double size = context->fontSize;
        // The label uses a 10-point font and about 12 pixels per character, starting 15 pixels
        // right of the knob's left edge; the caller's font and size are restored afterwards.
        context->setFont(kNormalFont, 10, 0);
        const double left = rect.left + 15;
        context->drawString(label, CRect(left, rect.top, left + 12.0 * std::strlen(label), rect.bottom), true,
                            kTextAlignLeft);
        context->setFont(font, static_cast<int>(size), 0);
    }
}

void Ambri_MiniDial::draw(CDrawContext* context)
{
    if (!parameter_)
        return;
    context->setFont(kNormalFont, fontSize_, 0);
    context->setFontColor(labelColor_);
    if (displayFlags_ & kShowLabel) {
        const char* text = labelText_ ? labelText_ : parameter_->getParamLongName();
        context->drawString(text, size_, true, (displayFlags_ & kLabelLeft) ? kTextAlignLeft : kTextAlignRight);
    }
    // An empty label makes drawKnob draw no text; this method draws the label and the value across
    // the whole view instead.
    char empty[1] = {0};
    drawKnob(knobRect_, context, parameter_, empty, enabled_);
    if (displayFlags_ & kShowValue) {
        context->setFontColor(kDisplayColor5);
        char text[256];
        Zentil::renderPropertyText(parameter_, text, sizeof text, (displayFlags_ & kValueWithoutName) != 0, true, true);
        context->drawString(text, size_, true, (displayFlags_ & kValueLeft) ? kTextAlignLeft : kTextAlignRight);
    }
    setDirty(false);
}

CMouseEventResult Ambri_MiniDial::onMouseDown(CPoint& where, const long& buttons)
{
    if (!enabled_)
        return kMouseHandled;
    if (!parameter_)
        return kMouseNotHandled;
    dragging_ = true;
    beginEdit();
    // An exact button state of 4 or 0x22 resets the parameter to its default and closes the
    // gesture at once, so no tracking follows.
    if (buttons == 4 || buttons == 0x22) {
        parameter_->setValue_Normalized(this, parameter_->getDefaultValue_normalized());
        performEdit(parameter_);
        dragging_ = false;
        endEdit();
        updateReadout();
        setDirty(true);
        return kMouseHandledNoTracking;
    }
    if ((buttons & 2) && parameter_->getUnitType() == Zentil::kUnitOnOff) {
        parameter_->setValue(parameter_->getCurrentValue() != 0.0f ? 0.0f : 1.0f);
        performEdit(parameter_);
        endEdit();
        dragging_ = false;
        setDirty(true);
        return kMouseHandledNoTracking;
    }
    pressPoint_ = where;
    lastPoint_ = CPoint(-1, -1);
    dragRange_ = dragPixels_;
    const float value = parameter_->getCurrentValue_normalized();
    startValue_ = value;
    // When the value is off the snap point, the start is pushed outwards by snapSize_ so that the
    // move's pull-back gives the same value at dy = 0. Example: point 0.5, size 0.05 and value 0.3
    // give a start of 0.25, and 0.25 + 0.05 = 0.3.
    if (useSnap_ && std::fabs(value - snapPoint_) >= 0.00001f)
        startValue_ = value < snapPoint_ ? value - snapSize_ : value + snapSize_;
    valuePerPixel_ = valuePerPixel();
    dragButtons_ = buttons;
    if (leftOrRight(buttons)) {
        if (fine(buttons)) {
            dragRange_ = dragPixels_ * fineFactor_;
            valuePerPixel_ = valuePerPixel();
        }
        // With lastPoint_ equal to the press point, the call below sees no movement and only
        // updates the read-out, so the press itself never changes the value.
        lastPoint_ = where;
    }
    return onMouseMoved(where, buttons);
}

CMouseEventResult Ambri_MiniDial::onMouseMoved(CPoint& where, const long& buttons)
{
    if (!enabled_)
        return kMouseHandled;
    if (!leftOrRight(buttons) || !dragging_ || (where.x == lastPoint_.x && where.y == lastPoint_.y)) {
        if (hitTest(where, buttons)) {
            updateReadout();
            return kMouseHandled;
        }
        return kMouseNotHandled;
    }
    lastPoint_ = where;
    // Moving the mouse up gives a positive dy and a larger value.
    const float dy = static_cast<float>(pressPoint_.y - where.y);
    if (buttons != dragButtons_) {
        dragRange_ = fine(buttons) ? dragPixels_ * fineFactor_ : dragPixels_;
        const float next = valuePerPixel();
        // A button change mid-drag rebases the start so the value stays put. Example: at dy = 40,
        // a change from 0.005 to 0.0005 per pixel adds 0.18 to the start, so start + dy ×
        // per-pixel is unchanged.
        startValue_ += (valuePerPixel_ - next) * dy;
        valuePerPixel_ = next;
        dragButtons_ = buttons;
    }
    float v = startValue_ + dy * valuePerPixel_;
    if (useSnap_) {
        // Values within snapSize_ of the snap point stick to it; values beyond are pulled back by
        // snapSize_, so the value leaves the zone edge without a jump. Example: with 0.5 ± 0.05,
        // 0.56 becomes 0.51.
        if (v >= snapPoint_ - snapSize_ && v <= snapPoint_ + snapSize_)
            v = snapPoint_;
        else if (v < snapPoint_)
            v += snapSize_;
        else
            v -= snapSize_;
    }
    v = std::clamp(v, 0.0f, 1.0f);
    if (v != getValue()) {
        setValue(v);
        if (useSteps_ && numSteps_ > 0) {
            // Steps round to the nearest of numSteps_: with 4 steps, 0.6 gives floor(2.9) / 4 =
            // 0.5. The control itself keeps the unrounded value for the next comparison.
            v = std::floor(v * numSteps_ + 0.5f) / numSteps_;
            parameter_->setValue_Normalized(v);
        } else {
            parameter_->setValue_Normalized(this, v);
        }
    }
    performEdit(parameter_);
    updateReadout();
    setDirty(true);
    return kMouseHandled;
}

CMouseEventResult Ambri_MiniDial::onMouseUp(CPoint&, const long&)
{
    if (enabled_) {
        endEdit();
        dragging_ = false;
    }
    return kMouseHandled;
}

} // namespace Ambri
