#pragma once
// A curve selector of the curves display ("Pitch", "Filter", "Volume"): a small text button bound to
// one of the display's selector parameters. A press sets its selector to 1, which makes the display
// choose that curve and clear the other two selectors; the button is lit while its selector is on.
//
// Threads: user-interface thread; parameterChanged may come from any thread and only stores the lit
// state and asks for a redraw.

#include "editor/CDisplayTextButton.h"

namespace Ambri {

class CCurvesDisplayButton : public CDisplayTextButton {
public:
    struct BUTTON_INFO : CDisplayTextButton::CInfo {
        long tag = 0;  // the selector's four-character code
    };

    explicit CCurvesDisplayButton(const BUTTON_INFO& info);
    // A member-wise copy; it does not listen to the selector.
    CCurvesDisplayButton(const CCurvesDisplayButton& other) = default;
    ~CCurvesDisplayButton() override = default;

    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "CCurvesDisplayButton"; }

    const BUTTON_INFO& getInfo() const { return info_; }

protected:
    // A selector lights on every press; it goes dark only when another curve is chosen.
    bool litAfterPress() const override { return true; }

private:
    void showReadout();

    BUTTON_INFO info_;
};

} // namespace Ambri
