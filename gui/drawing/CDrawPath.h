#pragma once
// A polygon built in a view's own coordinates and painted with the draw context's render object,
// plus the envelope curve line.

#include "gui/CRect.h"
#include "gui/drawing/CDrawStyle.h"

class DravixAGG;

namespace Ambri {

class CDrawContext;

class CDrawPath {
public:
    explicit CDrawPath(CDrawContext* context);
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void closePath();
    // Paints with the render object's current paints; the bool has no effect.
    void finish(CDrawStyle style, bool unused = false);

private:
    double offsetX_ = 0;
    double offsetY_ = 0;
    DravixAGG* renderer_ = nullptr;
};

// Strokes the curve from p1 to p2 (left to right), one vertex per pixel column.
void curveLine(CDrawContext* context, const CPoint& p1, const CPoint& p2, const float& curvature);

} // namespace Ambri
