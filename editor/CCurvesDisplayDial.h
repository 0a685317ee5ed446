#pragma once
// The curves display's "Zoom" dial: a control in the view tree that owns a mini dial kept outside it.
// It draws the inner dial, hands it the mouse (forwardMouseToInner: 0 without one) and redraws itself
// after each event; the inner dial writes the zoom parameter, whose listener (the display) applies it.
// The inner dial has no frame, so its edits send no gesture to the host.
//
// Threads: user-interface thread.

#include "gui/views/CControl.h"

namespace Ambri {

class Ambri_MiniDial;

class CCurvesDisplayDial : public CControl {
public:
    // Takes over the caller's reference on inner (which may be null).
    CCurvesDisplayDial(const CRect& size, Ambri_MiniDial* inner);
    // The copy gets a copy of the inner dial of its own.
    CCurvesDisplayDial(const CCurvesDisplayDial& other);
    ~CCurvesDisplayDial() override;
    CCurvesDisplayDial& operator=(const CCurvesDisplayDial&) = delete;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "CCurvesDisplayDial"; }

    Ambri_MiniDial* getInnerDial() const { return inner_; }

private:
    Ambri_MiniDial* inner_;
};

} // namespace Ambri
