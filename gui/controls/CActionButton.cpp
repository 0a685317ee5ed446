/*
 * Draws the action button entirely through the base drawImages, called with true.
 */
#include "gui/controls/CActionButton.h"

namespace Ambri {

CActionButton::~CActionButton() = default;

void CActionButton::draw(CDrawContext* context)
{
    drawImages(context, true);
}

} // namespace Ambri
