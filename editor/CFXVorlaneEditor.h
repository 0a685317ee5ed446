#pragma once
// The effect panel as far as the effect drives it: the audio thread only stores values and dirty flags
// here; the window's idle picks them up. The views themselves come with the editor window.

#include <atomic>

#include "framework/CFXGenericEditor.h"

class CFXVorlane;

namespace Ambri {

class CFXVorlaneEditor : public CFXGenericEditor {
public:
    explicit CFXVorlaneEditor(CFXVorlane* effect);
    ~CFXVorlaneEditor() override;

    // Set while the editor window shows the panel's views.
    void setOpen(bool open) { mOpen.store(open, std::memory_order_release); }
    bool isOpen() const { return mOpen.load(std::memory_order_acquire); }

    // Audio thread: envelope position 0 ... 1 of the running power down or power up.
    void setEnvelopePosition(float position);
    // Audio thread: the step grid follows the current step.
    void updateSequencer();
    // Audio thread: the stop button shows the state a sequencer step or a transport stop set.
    void notifySeqTrigger(bool stopped);
    // Audio thread: new scope points are ready.
    void updateScope();
    // Any thread: every view of the panel is to be redrawn (after a state load, say).
    void setDirty(bool dirty) { mDirty.store(dirty, std::memory_order_release); }

    // Main thread (idle): the stored values; the take* calls clear their flag.
    float getEnvelopePosition() const { return mEnvelopePosition.load(std::memory_order_relaxed); }
    bool takeEnvelopeDirty() { return mEnvelopeDirty.exchange(false, std::memory_order_acq_rel); }
    bool takeSequencerDirty() { return mSequencerDirty.exchange(false, std::memory_order_acq_rel); }
    bool takeScopeDirty() { return mScopeDirty.exchange(false, std::memory_order_acq_rel); }
    bool takeDirty() { return mDirty.exchange(false, std::memory_order_acq_rel); }
    // -1 until a trigger arrived, else 0 or 1 (the stop button's value).
    int getStopButtonValue() const { return mStopButton.load(std::memory_order_relaxed); }
    bool takeStopButtonDirty() { return mStopButtonDirty.exchange(false, std::memory_order_acq_rel); }

    CFXVorlane* getEffect() const { return mVorlane; }

private:
    CFXVorlane* mVorlane;
    std::atomic<bool> mOpen{false};
    std::atomic<float> mEnvelopePosition{0.0f};
    std::atomic<bool> mEnvelopeDirty{false};
    std::atomic<bool> mSequencerDirty{false};
    std::atomic<bool> mScopeDirty{false};
    std::atomic<bool> mDirty{false};
    std::atomic<int> mStopButton{-1};
    std::atomic<bool> mStopButtonDirty{false};
};

} // namespace Ambri
