#pragma once
// The step sequencer: the step grid, the length and offset sliders, the resolution menu, the "On" toggle
// and the "Reset" button over the effect's sequencer record and its four sequencer parameters. The
// settings are parameter writes the effect hears as a listener; the pattern is edited by the grid and
// the Reset button as atomic stores into the effect's record on this thread.
//
// A change of a sequencer parameter from any side (the host's automation or generic controls, a load, the
// editor's own controls) redraws the grid and both sliders, whose texts count steps of the length and the
// resolution.
//
// Threads: user-interface thread, except parameterChanged, which runs on whichever thread set the
// parameter and only marks the sequencer for the next idle. The effect's current step reaches the grid
// through the editor's idle.

#include "editor/CStepSequencerMatrix.h"
#include "framework/params/ParameterChangeListener.h"
#include "gui/views/CControlListener.h"
#include "gui/views/CViewContainer.h"

namespace Ambri {

class CStepSequencerButton;
class CStepSequencerDropdown;
class CStepSequencerSlider;

class CStepSequencer : public CViewContainer, public CControlListener, public Zentil::ParameterChangeListener {
public:
    // effect may be null: the grid then has no record and the controls no parameters.
    CStepSequencer(const CRect& size, CFXVorlane* effect, CFrame* frame);
    ~CStepSequencer() override;
    CStepSequencer(const CStepSequencer&) = delete;
    CStepSequencer& operator=(const CStepSequencer&) = delete;

    void setVisible(bool visible) override;
    void valueChanged(CControl* control) override;
    void parameterChanged(Zentil::ParameterProperty* parameter) override;
    void applyDirtyFromAnyThread() override;

    CStepSequencerMatrix* getGrid() const { return grid_; }
    CStepSequencerSlider* getLengthSlider() const { return lengthSlider_; }
    CStepSequencerSlider* getOffsetSlider() const { return offsetSlider_; }
    CStepSequencerDropdown* getResolutionMenu() const { return resolutionMenu_; }
    CStepSequencerButton* getOnButton() const { return onButton_; }

private:
    void createControls();
    void showOnState();
    void broadcast(const char* message);

    CFXVorlane* effect_;
    CFXVorlane::SEQUENCER_INFO* sequencer_ = nullptr;
    CStepSequencerSlider* offsetSlider_ = nullptr;
    CStepSequencerSlider* lengthSlider_ = nullptr;
    CStepSequencerMatrix* grid_ = nullptr;
    CStepSequencerDropdown* resolutionMenu_ = nullptr;
    CStepSequencerButton* onButton_ = nullptr;
    Zentil::ParameterProperty* onProperty_ = nullptr;
    // The sequencer parameters listened to: length, offset, on/off, resolution.
    Zentil::ParameterProperty* settings_[4] = {};
};

} // namespace Ambri
