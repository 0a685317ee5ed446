/*
 * A beat-time text field that keeps a kTriangleSize-wide strip at one end for a small triangle and
 * draws its text in the rest. The constructor splits the control's rect into textRect_ and
 * triangleArea_ and computes the three triangle points once, so draw only paints them. The mouse
 * handlers keep hover_ in step with the pointer, which draw uses to choose the triangle's opacity.
 * A press with bit 2 set inside the triangle reaches the base onMouseDown as the value 8, named
 * rightPress here.
 */
#include "editor/CBeatTimeTextEditWithLeftOpenContext.h"

#include "gui/drawing/CDrawContext.h"

namespace Ambri {

namespace {
// Side of the square triangle area in pixels; the text rect loses the same width.
constexpr double kTriangleSize = 10;
}

CBeatTimeTextEditWithLeftOpenContext::CBeatTimeTextEditWithLeftOpenContext(const CRect& size,
                                                                           CControlListener* listener, long tag,
                                                                           const char* text,
                                                                           Zentil::ParameterProperty* parameter,
                                                                           bool triangleOnTheLeft)
    : Ambri_BeatTimeEdit(size, listener, tag, text, parameter), textRect_(size)
{
    // Example with size.left 100 and size.top 50 on the left: the text starts at 110 and the
    // triangle area is (100, 52, 110, 62).
    if (triangleOnTheLeft) {
        textRect_.left = size.left + kTriangleSize;
        triangleArea_ = CRect(size.left, size.top + 2, size.left + kTriangleSize, size.top + 2 + kTriangleSize);
    } else {
        textRect_.right = size.right - kTriangleSize;
        triangleArea_ = CRect(size.right - kTriangleSize, size.top + 2, size.right, size.top + 2 + kTriangleSize);
    }
    // With the area (100, 52, 110, 62), the points are (100, 54), (108, 54) and (104, 60.8), so
    // the apex points down.
    const double a = triangleArea_.left, b = triangleArea_.top, c = triangleArea_.right, d = triangleArea_.bottom;
    triangle_[0] = CPoint(a, b + 2);
    triangle_[1] = CPoint(c - 2, b + 2);
    triangle_[2] = CPoint(a + (c - 2 - a) / 2, d - (d - b - 2) * 0.15);
}

CBeatTimeTextEditWithLeftOpenContext::~CBeatTimeTextEditWithLeftOpenContext() = default;

// Inclusive on all four edges, so a point on the border counts as inside.
bool CBeatTimeTextEditWithLeftOpenContext::insideTriangleArea(const CPoint& where) const
{
    return where.x >= triangleArea_.left && where.x <= triangleArea_.right && where.y >= triangleArea_.top &&
           where.y <= triangleArea_.bottom;
}

CMouseEventResult CBeatTimeTextEditWithLeftOpenContext::onMouseDown(CPoint& where, const long& buttons)
{
    // Only bit 2 is rewritten, and only inside the triangle; every other press reaches the base
    // unchanged.
    if ((buttons & 2) && insideTriangleArea(where)) {
        const long rightPress = 8;
        return Ambri_BeatTimeEdit::onMouseDown(where, rightPress);
    }
    return Ambri_BeatTimeEdit::onMouseDown(where, buttons);
}

CMouseEventResult CBeatTimeTextEditWithLeftOpenContext::onMouseMoved(CPoint& where, const long& buttons)
{
    // Every move marks a redraw, even when hover_ has not changed.
    hover_ = insideTriangleArea(where);
    setDirty(true);
    return Ambri_TextEdit::onMouseMoved(where, buttons);
}

CMouseEventResult CBeatTimeTextEditWithLeftOpenContext::onMouseExited(CPoint& where, const long& buttons)
{
    hover_ = false;
    setDirty(true);
    return Ambri_TextEdit::onMouseExited(where, buttons);
}

void CBeatTimeTextEditWithLeftOpenContext::draw(CDrawContext* context)
{
    context->setFont(getFont(), getFontSize(), getTxtFace() == kTxtFaceBold ? 1 : 0);
    context->setFontColor(getFontColor());
    context->drawString(getText(), textRect_, true, getHoriAlign());
    CColor fill = getFontColor();
    // Away from the triangle its fill keeps 35% of the font colour's alpha, for example 255
    // becomes 89.
    if (!hover_)
        fill.alpha = static_cast<uint8_t>(static_cast<int>(fill.alpha * 0.35));
    context->setFillColor(fill);
    // Painted after the text, so the triangle sits over any text that reaches into its area.
    context->drawPolygon(triangle_, 3, kDrawFilled, true, false);
    setDirty(false);
}

} // namespace Ambri
