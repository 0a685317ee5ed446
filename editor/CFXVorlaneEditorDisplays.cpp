// The panel's display area. The step sequencer and the curves display share the rectangle (170, 93,
// 355 x 101); until they exist these are transparent placeholders, so the display buttons, the selection
// and the idle pick-up of the audio thread's values work and are tested already.
#include "editor/CFXVorlaneEditor.h"

namespace Ambri {

CView* CFXVorlaneEditor::createSequencerView(const CRect& rect)
{
    auto* view = new CViewContainer(rect);
    view->setTransparency(true);
    return view;
}

CView* CFXVorlaneEditor::createCurvesDisplayView(const CRect& rect)
{
    auto* view = new CViewContainer(rect);
    view->setTransparency(true);
    return view;
}

void CFXVorlaneEditor::forwardEnvelopePosition(float)
{
    if (curvesDisplay_)
        curvesDisplay_->setDirty(true);
}

void CFXVorlaneEditor::forwardScope()
{
    if (curvesDisplay_ && curvesDisplay_->isVisible())
        curvesDisplay_->setDirty(true);
}

} // namespace Ambri
