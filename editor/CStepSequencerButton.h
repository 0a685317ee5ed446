#pragma once
// A small text button of the step sequencer: kind 0 the sequencer's on/off toggle (bound to its
// parameter), kind 1 the momentary button that clears the pattern.
//
// Threads: user-interface thread; parameterChanged may come from any thread and only stores the value
// and asks for a redraw.

#include "editor/CDisplayTextButton.h"
#include "effect/CFXVorlane.h"

namespace Ambri {

class CStepSequencerButton : public CDisplayTextButton {
public:
    struct BUTTON_INFO : CDisplayTextButton::CInfo {
        long kind = 0;  // 0 the on/off toggle, 1 clear the pattern; also the tag
        CFXVorlane::SEQUENCER_INFO* sequencer = nullptr;  // whose pattern kind 1 clears
    };

    explicit CStepSequencerButton(const BUTTON_INFO& info);
    CStepSequencerButton(const CStepSequencerButton& other) = default;
    ~CStepSequencerButton() override = default;

    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "CStepSequencerButton"; }
    void setValue(float value) override;

protected:
    // Kind 1 clears every step of the pattern.
    void pressed() override;

private:
    void readout();

    BUTTON_INFO info_;
};

} // namespace Ambri
