// The panel's display area: the step sequencer and the curves display share the rectangle (170, 93,
// 355 x 101). What the audio thread stored reaches them at the idle tick.
#include "editor/CFXVorlaneEditor.h"

#include "editor/CCurvesDisplay.h"
#include "editor/CStepSequencer.h"

namespace Ambri {

CStepSequencer* CFXVorlaneEditor::createSequencerView(const CRect& rect)
{
    return new CStepSequencer(rect, vorlane_, frame_);
}

CCurvesDisplay* CFXVorlaneEditor::createCurvesDisplayView(const CRect& rect)
{
    return new CCurvesDisplay(rect, vorlane_, frame_);
}

// Only the grid shows the playing step.
void CFXVorlaneEditor::forwardSequencerStep()
{
    if (sequencer_ && sequencer_->isVisible())
        if (CView* grid = sequencer_->getGrid())
            grid->setDirty(true);
}

void CFXVorlaneEditor::forwardEnvelopePosition(float position)
{
    if (curvesDisplay_)
        curvesDisplay_->setEnvelopePosition(position);
}

void CFXVorlaneEditor::forwardScope()
{
    if (curvesDisplay_)
        curvesDisplay_->updateScope();
}

} // namespace Ambri
