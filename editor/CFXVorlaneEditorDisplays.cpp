// The panel's display area: the step sequencer and the curves display share the rectangle (170, 93,
// 355 x 101). What the audio thread stored reaches them at the idle tick.
#include "editor/CFXVorlaneEditor.h"

#include "editor/CStepSequencer.h"

namespace Ambri {

CStepSequencer* CFXVorlaneEditor::createSequencerView(const CRect& rect)
{
    return new CStepSequencer(rect, vorlane_, frame_);
}

CView* CFXVorlaneEditor::createCurvesDisplayView(const CRect& rect)
{
    auto* view = new CViewContainer(rect);
    view->setTransparency(true);
    return view;
}

// Only the grid shows the playing step.
void CFXVorlaneEditor::forwardSequencerStep()
{
    if (sequencer_ && sequencer_->isVisible())
        if (CView* grid = sequencer_->getGrid())
            grid->setDirty(true);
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
