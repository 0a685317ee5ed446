/*
 * Paints the shared panel: a filled background, then a one-pixel border stroked over its edge.
 */
#include "gui/popup/PopupPalette.h"

#include "gui/drawing/CDrawContext.h"

namespace Ambri {
namespace PopupPalette {

void paintPanel(CDrawContext* context, const CRect& size)
{
    context->setFillColor(kBackground);
    context->drawRect(size, kDrawFilled);
    context->setFrameColor(kBorder);
    context->setLineWidth(1);
    // The half-pixel inset centres the one-pixel stroke on whole pixels inside the rectangle.
    context->drawRect(CRect(size.left + 0.5, size.top + 0.5, size.right - 0.5, size.bottom - 0.5), kDrawStroked);
}

} // namespace PopupPalette
} // namespace Ambri
