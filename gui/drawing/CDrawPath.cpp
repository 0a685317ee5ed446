/*
 * Builds and paints paths through the draw context's render object, which holds the single current
 * path that all of this code shares. A CDrawPath takes the context offset and clears that path
 * when constructed, so its moveTo, lineTo and closePath calls belong between construction and
 * finish. curveLine builds, strokes and clears a path of its own in one call.
 */
#include "gui/drawing/CDrawPath.h"

#include "gui/drawing/CColor.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/DravixAGG.h"

namespace Ambri {

CDrawPath::CDrawPath(CDrawContext* context)
{
    // A null context leaves renderer_ null, so every later call does nothing.
    if (!context)
        return;
    offsetX_ = context->offset.x;
    offsetY_ = context->offset.y;
    renderer_ = context->getAGGRenderer();
    if (renderer_)
        renderer_->resetPath();
}

void CDrawPath::moveTo(float x, float y)
{
    if (renderer_)
        renderer_->moveTo(x + offsetX_, y + offsetY_);
}

void CDrawPath::lineTo(float x, float y)
{
    if (renderer_)
        renderer_->lineTo(x + offsetX_, y + offsetY_);
}

void CDrawPath::closePath()
{
    if (renderer_)
        renderer_->closePolygon();
}

void CDrawPath::finish(CDrawStyle style, bool)
{
    if (!renderer_)
        return;
    // kDrawStroked and kDrawFilled each map to one paint; kDrawFilledAndStroked, or any other
    // value, both fills and strokes.
    if (style == kDrawStroked)
        renderer_->drawPath(DravixAGG::StrokeOnly);
    else if (style == kDrawFilled)
        renderer_->drawPath(DravixAGG::FillOnly);
    else
        renderer_->drawPath(DravixAGG::FillAndStroke);
}

void curveLine(CDrawContext* context, const CPoint& p1, const CPoint& p2, const float& curvature)
{
    if (!context || !context->getAGGRenderer())
        return;
    // Gives one vertex per pixel column: p1.x 10 and p2.x 14 give n 4 and five vertices at h 0,
    // 0.25, 0.5, 0.75 and 1. A p2 left of p1, or level with it, draws nothing.
    const int n = static_cast<int>(p2.x - p1.x);
    if (n <= 0)
        return;
    DravixAGG* r = context->getAGGRenderer();
    const double ox = context->offset.x, oy = context->offset.y;
    r->resetPath();
    r->moveTo(p1.x + ox, p1.y + oy);
    const float x1 = static_cast<float>(p1.x), y1 = static_cast<float>(p1.y);
    const float dx = static_cast<float>(p2.x - p1.x), dy = static_cast<float>(p2.y - p1.y);
    for (int i = 0; i <= n; ++i) {
        const float h = static_cast<float>(i) / static_cast<float>(n);
        r->lineTo(x1 + h * dx + ox, y1 + curveValue(curvature, h) * dy + oy);
    }
    r->drawPath(DravixAGG::StrokeOnly);
    r->resetPath();
}

} // namespace Ambri
