/*
 * Draws a framed graph with 0% to 100% grid lines and, for each entry in curves_, a curve between
 * two of four corner points, filled with a gradient beneath it. The curve parameter gives the bend
 * and the amount parameter the height of the end point. A red marker shows the envelope position
 * and a dot marks the handle. Hovering a curve highlights it and shows its value in the frame's
 * readout; a left drag up or down changes the bend, or the amount near the right end, and a middle
 * press resets that parameter to its default. Parameter changes and envelope positions may arrive
 * from any thread and only mark the view dirty.
 */
#include "editor/CCurvesDisplayCurve.h"

#include "editor/EditorPalette.h"
#include "editor/PixelCentres.h"
#include "framework/params/ParameterProperty.h"
#include "gui/drawing/CColor.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CDrawPath.h"
#include "gui/drawing/DravixAGG.h"
#include "gui/drawing/CFontDesc.h"
#include "gui/views/CFrame.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Ambri {

namespace {

// Bit values tested against the buttons argument of the mouse handlers.
constexpr long kLeftButton = 2;
constexpr long kMiddleButton = 4;

// A parameter's plain value kept inside [lo, hi]; NaN reads as lo.
float clampedValue(Zentil::ParameterProperty* p, float lo, float hi)
{
    // A null parameter reads as lo.
    const float v = p ? p->getCurrentValue() : lo;
    // NaN fails the first comparison and so becomes lo; with [0, 1], 1.4 becomes 1 and -0.2
    // becomes 0.
    return v >= lo ? (v <= hi ? v : hi) : lo;
}

} // namespace

// The graph is inset 3 pixels at top and bottom and 4 at the right of the view.
CCurvesDisplayCurve::CCurvesDisplayCurve(const CRect& size, CFXVorlane* effect, Zentil::ParameterProperty* curve,
                                         Zentil::ParameterProperty* amount)
    : CControl(size, nullptr, 0, nullptr),
      effect_(effect),
      graphRect_(size.left, size.top + 3, size.right - 4, size.bottom - 3)
{
    // The corners are 0 top-left, 1 top-right, 2 bottom-left and 3 bottom-right, each 5 pixels in
    // vertically and starting 30 pixels from the left, after the label column.
    points_[0] = CPoint(size.left + 30, size.top + 5);
    points_[1] = CPoint(size.right - 4, size.top + 5);
    points_[2] = CPoint(size.left + 30, size.bottom - 5);
    points_[3] = CPoint(size.right - 4, size.bottom - 5);
    if (curve && amount) {
        // A single curve from corner 0 to corner 3, added only when both parameters exist;
        // otherwise curves_ stays empty and draw shows the grid alone.
        curves_.push_back(SSingleCurve{0, 3, curve, amount, 1});
        curve->AddListener(this, true);
        amount->AddListener(this, true);
        // Recorded so that the destructor forgets only listeners that were added here.
        listening_ = true;
    }
}

// This copy registers no listeners of its own.
CCurvesDisplayCurve::CCurvesDisplayCurve(const CCurvesDisplayCurve& other)
    : CControl(other),
      effect_(other.effect_),
      curves_(other.curves_),
      dragStart_(other.dragStart_),
      dragStartValue_(other.dragStartValue_),
      graphRect_(other.graphRect_)
{
    for (int i = 0; i < 4; ++i)
        points_[i] = other.points_[i];
    // std::atomic cannot be copied, so the position is loaded from the other view and stored into
    // this one.
    envelopePosition_.store(other.getEnvelopePosition(), std::memory_order_relaxed);
}

CCurvesDisplayCurve::~CCurvesDisplayCurve()
{
    if (listening_) {
        for (auto& c : curves_) {
            c.curve->ForgetListener(this);
            c.amount->ForgetListener(this);
        }
    }
}

bool CCurvesDisplayCurve::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "CCurvesDisplayCurve") == 0 || CControl::isTypeOf(name));
}

CView* CCurvesDisplayCurve::newCopy() const
{
    return new CCurvesDisplayCurve(*this);
}

// Any of the listened parameters only marks the view; the values are read again in draw.
void CCurvesDisplayCurve::parameterChanged(Zentil::ParameterProperty*)
{
    markDirtyFromAnyThread();
}

void CCurvesDisplayCurve::setEnvelopePosition(float position)
{
    envelopePosition_.store(position, std::memory_order_relaxed);
    markDirtyFromAnyThread();
}

// Returns false only for an index outside curves_, leaving the outputs untouched.
bool CCurvesDisplayCurve::curveGeometry(int index, CPoint& start, CPoint& end, float& curvature) const
{
    if (index < 0 || index >= int(curves_.size()))
        return false;
    const SSingleCurve& c = curves_[size_t(index)];
    start = points_[c.startPoint];
    end = points_[c.endPoint];
    // Ensures start is the left end, which hitCurve and draw need in order to step from start to
    // end.
    if (end.x < start.x)
        std::swap(start, end);
    const float amount = clampedValue(c.amount, 0.0f, 1.0f);
    // A lower amount raises the end point: with corners at y 5 and 105, amount 0.25 gives end.y =
    // 105 - 0.75 * 100 = 30, and amount 1 leaves it at 105.
    end.y -= double(1.0f - amount) * (points_[2].y - points_[0].y);
    // The curve parameter in [-1, 1] becomes a curvature in [-10, 10].
    curvature = 10.0f * clampedValue(c.curve, -1.0f, 1.0f);
    return true;
}

CPoint CCurvesDisplayCurve::curvePoint(int index, float u) const
{
    CPoint s, e;
    float k = 0;
    // An invalid index yields a default CPoint.
    if (!curveGeometry(index, s, e, k))
        return CPoint();
    return getCurveCoord(s, e, k, u);
}

int CCurvesDisplayCurve::hitCurve(const CPoint& p) const
{
    for (int i = 0; i < int(curves_.size()); ++i) {
        CPoint s, e;
        float k = 0;
        curveGeometry(i, s, e, k);
        if (e.x - s.x <= 0)
            continue;
        // The pointer's x is mapped linearly to u across the curve's width; u leaves 0...1 when
        // the pointer is outside the curve's span.
        const float u = float((p.x - s.x) / (e.x - s.x));
        const CPoint q = getCurveCoord(s, e, k, u);
        // A hit lies strictly within 3 pixels of the curve point in both x and y; the first curve
        // that matches wins.
        if (q.x - 3 < p.x && p.x < q.x + 3 && q.y - 3 < p.y && p.y < q.y + 3)
            return i;
    }
    return -1;
}

Zentil::ParameterProperty* CCurvesDisplayCurve::target(int index, bool amount) const
{
    if (index < 0 || index >= int(curves_.size()))
        return nullptr;
    // amount chooses the amount parameter, otherwise the curve parameter.
    return amount ? curves_[size_t(index)].amount : curves_[size_t(index)].curve;
}

void CCurvesDisplayCurve::readout(Zentil::ParameterProperty* parameter, float value)
{
    if (!frame_ || !parameter)
        return;
    char text[160];
    // The plain value is shown times 100: 0.5 gives "<name> 50.00%" and a curve value of -0.3
    // gives "-30.00%".
    std::snprintf(text, sizeof text, "%s %.2f%%", parameter->getParamLongName(), double(value) * 100.0);
    frame_->setDataReadOutText(text);
}

void CCurvesDisplayCurve::draw(CDrawContext* context)
{
    if (!context)
        return;
    const double L = graphRect_.left, T = graphRect_.top, R = graphRect_.right, B = graphRect_.bottom;
    context->setLineWidth(0.5);
    context->setFrameColor(kDisplayColor3);
    context->setFont(kNormalFont, 9, 0);
    context->setFontColor(kDisplayTextColorDARK);
    context->drawRect(pixelCentred(CRect(L + 30, T, R, B)), kDrawStroked);
    static const char* const kLabels[5] = {"0%", "25%", "50%", "75%", "100%"};
    for (int i = 0; i < 5; ++i) {
        // Grid lines sit at quarters of the height on half-pixel centres, for example T 3 and B
        // 107 put the 25% line at 28.5; the top line moves down one pixel to stay inside the
        // frame.
        float y = std::floor(float(T) + 0.25f * float(i) * float(B - T)) - 0.5f;
        if (i == 0)
            y += 1.0f;
        context->line(L + 30, y, R, y);
        // The 0% and 100% labels are kept inside the box; the others are centred on their lines.
        const CRect label = i == 0 ? CRect(L, T, L + 30, T + 10)
                                   : (i == 4 ? CRect(L, B - 10, L + 30, B) : CRect(L, y - 5, L + 30, y + 5));
        context->drawString(kLabels[i], label, true, kTextAlignCenter);
    }

    DravixAGG* renderer = context->getAGGRenderer();
    // The AGG renderer draws in device coordinates, so the view's offset is added to every point
    // it gets.
    const double ox = context->offset.x, oy = context->offset.y;
    for (int i = 0; i < int(curves_.size()); ++i) {
        CPoint s, e;
        float k = 0;
        curveGeometry(i, s, e, k);
        const CColor colour = i == hotCurve_ ? kDisplayColorBand_glow : kDisplayColorBand;
        context->setLineWidth(2);
        context->setFrameColor(colour);
        context->setFillColor(colour);
        // One segment per pixel column between the two ends; a curve with no width gets no fill.
        const int n = int(e.x - s.x);
        if (renderer && n > 0) {
            renderer->resetPath();
            renderer->moveTo(s.x + ox, s.y + oy);
            for (int j = 0; j <= n; ++j) {
                const CPoint q = getCurveCoord(s, e, k, double(j) / double(n));
                renderer->lineTo(q.x + ox, q.y + oy);
            }
            // The path is closed down to 3 pixels above the view's bottom so the area under the
            // curve is filled, from alpha 150 at the top to 15 at the bottom.
            renderer->lineTo(e.x + ox, size_.bottom - 3 + oy);
            renderer->lineTo(s.x + ox, size_.bottom - 3 + oy);
            CColor top = kDisplayColorBand, bottom = kDisplayColorBand;
            top.alpha = 150;
            bottom.alpha = 15;
            renderer->fillLinearGradient(ox, size_.top + oy, ox, size_.bottom + oy, aggColorFromCColor(top), aggColorFromCColor(bottom), 1.0);
            renderer->closePolygon();
            renderer->drawPath(DravixAGG::FillOnly);
            renderer->resetPath();
            context->setFillColor(colour);
        }
        // The stroke is drawn after the fill so it sits on top.
        curveLine(context, s, e, k);
        float position = getEnvelopePosition();
        // The position is clamped to 0...1, with NaN read as 0, before it places the red marker on
        // the curve.
        position = position > 0.0f ? (position < 1.0f ? position : 1.0f) : 0.0f;
        const CPoint marker = getCurveCoord(s, e, k, position);
        context->setFillColor(MakeCColor(255, 0, 0, 255));
        context->setFrameColor(MakeCColor(255, 0, 0, 255));
        context->drawEllipse(CRect(marker.x - 3, marker.y - 3, marker.x + 3, marker.y + 3), kDrawFilled);
        const CPoint handle = getCurveCoord(s, e, k, curves_[size_t(i)].handlePosition);
        context->setFillColor(colour);
        context->setFrameColor(colour);
        context->drawEllipse(CRect(handle.x - 3, handle.y - 3, handle.x + 3, handle.y + 3), kDrawFilledAndStroked);
    }
    setDirty(false);
}

CMouseEventResult CCurvesDisplayCurve::onMouseDown(CPoint& where, const long& buttons)
{
    // Redrawn on every press, even one that misses the curves.
    setDirty(true);
    if (!(buttons & (kLeftButton | kMiddleButton)))
        return kMouseHandled;
    const int hit = hitCurve(where);
    if (hit < 0)
        return kMouseHandled;
    CPoint s, e;
    float k = 0;
    curveGeometry(hit, s, e, k);
    // A press within 15 pixels left of the end point (or past it) drags the amount; anywhere else
    // on the curve drags the bend.
    draggingAmount_ = where.x > e.x - 15;
    Zentil::ParameterProperty* p = target(hit, draggingAmount_);
    // A middle press resets the parameter and starts no drag.
    if (buttons & kMiddleButton) {
        p->setValueToDefault();
        return kMouseHandled;
    }
    dragStart_ = where;
    hotCurve_ = dragCurve_ = hit;
    // The value at the press is kept so each move applies the total distance from dragStart_, not
    // the step since the last move.
    dragStartValue_ = p->getCurrentValue();
    if (frame_)
        frame_->setCursor(kCursorResizeUpDown);
    return kMouseHandled;
}

CMouseEventResult CCurvesDisplayCurve::onMouseMoved(CPoint& where, const long& buttons)
{
    if (frame_) {
        // Cursor and readout are cleared on every move and set again below when the pointer is
        // dragging or over a curve.
        frame_->setCursor(kCursorDefault);
        frame_->setDataReadOutText("");
    }
    if ((buttons & kLeftButton) && dragCurve_ >= 0) {
        Zentil::ParameterProperty* p = target(dragCurve_, draggingAmount_);
        // 100 pixels span a change of 1.0. Dragging up raises the bend but lowers the amount,
        // which lifts the end point: from 0.4, 30 pixels up gives an amount of 0.1.
        const float d = float(dragStart_.y - where.y) * 0.01f;
        float value = draggingAmount_ ? dragStartValue_ - d : dragStartValue_ + d;
        const float lo = draggingAmount_ ? 0.0f : -1.0f;
        // The bend stays in [-1, 1] and the amount in [0, 1].
        value = value >= lo ? (value <= 1.0f ? value : 1.0f) : lo;
        if (p) {
            p->setValue(value);
            if (frame_)
                frame_->setCursor(kCursorResizeUpDown);
            readout(p, value);
        }
    } else {
        // Without a left-button drag, the pointer only updates which curve is highlighted.
        hotCurve_ = hitCurve(where);
        if (hotCurve_ >= 0 && frame_) {
            frame_->setCursor(kCursorResizeUpDown);
            Zentil::ParameterProperty* p = target(hotCurve_, false);
            readout(p, p->getCurrentValue());
        }
    }
    setDirty(true);
    return kMouseHandled;
}

CMouseEventResult CCurvesDisplayCurve::onMouseUp(CPoint&, const long&)
{
    // Ends the drag; the highlight stays until the next move or exit.
    dragCurve_ = -1;
    setDirty(true);
    return kMouseHandled;
}

CMouseEventResult CCurvesDisplayCurve::onMouseExited(CPoint&, const long&)
{
    // Leaving the view during a drag keeps the highlight and the readout.
    if (dragCurve_ < 0) {
        hotCurve_ = -1;
        if (frame_)
            frame_->setDataReadOutText("");
    }
    setDirty(true);
    return kMouseHandled;
}

} // namespace Ambri
