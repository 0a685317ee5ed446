#pragma once
// The tape-stop effect's panel: the dials, switches, stop button and display area in the middle of the
// window, each bound to a row of the effect's parameter table, and the display area switched between the
// step sequencer and the curves display by the two display buttons. The effect creates it once and keeps
// it; each editor window sizes it to the window and adds it to its frame.
//
// Threads: user-interface thread, except the four value-storing entry points setEnvelopePosition,
// updateSequencer, notifySeqTrigger and updateScope, which the effect calls on the audio thread while the
// open flag is set: they only store values and atomic flags; onIdle (the window's idle tick) picks them
// up and touches the views. The audio thread never touches a view.

#include "editor/CFXGenericEditor.h"
#include "effect/IVorlanePanel.h"
#include "gui/views/CControlListener.h"

#include <atomic>

class CFXVorlane;

namespace Ambri {

class CActionButton;
class CCurvesDisplay;
class CStepSequencer;
class CStopButton;

extern CBitmap* gStopButton;   // "StopButton.png": released image above pressed image, 110 x 220
extern CBitmap* gOnOffButton;  // "OnOff_Button.png": off above on, 29 pixels each
extern CBitmap* gSwitchCurves; // "ButtonCurves.png": off above on, 26 pixels each
extern CBitmap* gSwitchSeq;    // "ButtonSequencer.png": off above on, 26 pixels each
extern CBitmap* gMiniDial;     // "MiniDial.png": 65 frames of 15 x 15
extern CBitmap* gLED;          // "LongLED.png"

// Tags of the display buttons.
constexpr long kTagCurvesButton = ('B' << 24) | ('C' << 16) | ('R' << 8) | 'V';
constexpr long kTagSequencerButton = ('B' << 24) | ('S' << 16) | ('E' << 8) | 'Q';

class CFXVorlaneEditor : public CFXGenericEditor, public IVorlanePanel, public CControlListener {
public:
    explicit CFXVorlaneEditor(CFXVorlane* effect);
    ~CFXVorlaneEditor() override;
    CFXVorlaneEditor(const CFXVorlaneEditor&) = delete;
    CFXVorlaneEditor& operator=(const CFXVorlaneEditor&) = delete;

    // The display buttons: select the sequencer (BSEQ) or the curves display (BCRV).
    void valueChanged(CControl* control) override;
    // Every child takes the visibility; the display-area choice is applied again.
    void setVisible(bool visible) override;
    int getNumSyspageViews() override { return 1; }
    // Index 0: a new additional settings view for the system page (owned by the caller); else null.
    CView* getSyspageView(int index) override;
    void onIdle() override;

    bool isTypeOf(const char* name) const override;
    // A new panel on the same effect, with controls of its own.
    CView* newCopy() const override;
    const char* getClassName() const override { return "CFXVorlaneEditor"; }

    // Audio thread: envelope position 0 (normal speed) ... 1 (stopped) for the curves display.
    void setEnvelopePosition(float position) override;
    // Audio thread: the step grid follows the current step (redrawn at idle when visible).
    void updateSequencer() override;
    // Audio thread: the stop button shows the state a sequencer step or a transport stop set (no
    // parameter write, no gesture).
    void notifySeqTrigger(bool stopped) override;
    // Audio thread: new scope points are ready.
    void updateScope() override;
    // A loaded state: every view shows loaded values, not only the step grid; the idle redraws the panel.
    void showLoadedState() override
    {
        markDirtyFromAnyThread();
        updateSequencer();
    }
    // A mark from another thread (a state load, say) redraws every view of the panel.
    void applyDirtyFromAnyThread() override { invalid(); }

    // The stored values; the take* calls clear their flag (the idle tick uses them).
    float getEnvelopePosition() const { return envelopePosition_.load(std::memory_order_relaxed); }
    bool takeEnvelopeDirty() { return envelopeDirty_.exchange(false, std::memory_order_acq_rel); }
    bool takeSequencerDirty() { return sequencerDirty_.exchange(false, std::memory_order_acq_rel); }
    bool takeScopeDirty() { return scopeDirty_.exchange(false, std::memory_order_acq_rel); }
    // -1 until a trigger arrived, else 0 or 1 (the stop button's value).
    int getStopButtonValue() const { return stopButtonValue_.load(std::memory_order_relaxed); }
    bool takeStopButtonDirty() { return stopButtonDirty_.exchange(false, std::memory_order_acq_rel); }

    CFXVorlane* getEffect() const { return vorlane_; }
    CStepSequencer* getSequencer() const { return sequencer_; }
    CCurvesDisplay* getCurvesDisplay() const { return curvesDisplay_; }
    CActionButton* getCurvesButton() const { return curvesButton_; }
    CActionButton* getSequencerButton() const { return sequencerButton_; }
    CStopButton* getStopButton() const { return stopButton_; }
    bool showsSequencer() const { return showSequencer_ != 0; }

    // createDial with a 70 x 14 field; a beat-time field here is the one with the menu triangle.
    void createDial2(CView** dialOut, CView** fieldOut, int dialLeft, int dialTop, int fieldLeft, int fieldTop,
                     Zentil::ParameterProperty* parameter, bool snap, bool beatTime, bool triangleOnTheLeft);

private:
    void prepareControls();
    void selectDisplay(long tag);

    // The display area (CFXVorlaneEditorDisplays.cpp): the two views that share it and what the audio
    // thread stored for the curves display.
    CStepSequencer* createSequencerView(const CRect& rect);
    CCurvesDisplay* createCurvesDisplayView(const CRect& rect);
    void forwardSequencerStep();
    void forwardEnvelopePosition(float position);
    void forwardScope();

    CFXVorlane* vorlane_;
    CStepSequencer* sequencer_ = nullptr;
    CCurvesDisplay* curvesDisplay_ = nullptr;
    CActionButton* curvesButton_ = nullptr;
    CActionButton* sequencerButton_ = nullptr;
    int32_t showSequencer_ = 1;
    CStopButton* stopButton_ = nullptr;

    std::atomic<float> envelopePosition_{0.0f};
    std::atomic<bool> envelopeDirty_{false};
    std::atomic<bool> sequencerDirty_{false};
    std::atomic<bool> scopeDirty_{false};
    std::atomic<int> stopButtonValue_{-1};
    std::atomic<bool> stopButtonDirty_{false};
};

} // namespace Ambri
