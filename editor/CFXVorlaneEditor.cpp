#include "editor/CFXVorlaneEditor.h"

#include "effect/CFXVorlane.h"

namespace Ambri {

CFXVorlaneEditor::CFXVorlaneEditor(CFXVorlane* effect) : CFXGenericEditor(effect), mVorlane(effect) {}

CFXVorlaneEditor::~CFXVorlaneEditor() = default;

void CFXVorlaneEditor::setEnvelopePosition(float position)
{
    mEnvelopePosition.store(position, std::memory_order_relaxed);
    mEnvelopeDirty.store(true, std::memory_order_release);
}

void CFXVorlaneEditor::updateSequencer()
{
    mSequencerDirty.store(true, std::memory_order_release);
}

void CFXVorlaneEditor::notifySeqTrigger(bool stopped)
{
    mStopButton.store(stopped ? 1 : 0, std::memory_order_relaxed);
    mStopButtonDirty.store(true, std::memory_order_release);
}

void CFXVorlaneEditor::updateScope()
{
    mScopeDirty.store(true, std::memory_order_release);
}

} // namespace Ambri
