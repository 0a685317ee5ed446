#pragma once
// A horizontal drag slider of the step sequencer (length, offset): a bar with the value text and a
// caption under it. Dragging writes the bound parameter directly; the offset slider has a dead zone that
// holds the centre.
//
// Threads: user-interface thread; parameterChanged may come from any thread and only stores the value
// and asks for a redraw (the text is rendered when drawing).

#include "gui/views/CControl.h"

#include <string>

namespace Ambri {

class CStepSequencerSlider : public CControl {
public:
    struct SLIDER_INFO {
        CRect rect;
        CRect barRect;
        std::string label;
        bool bipolar = false;
        Zentil::ParameterProperty* property = nullptr;
        bool wholeSteps = false;
        long tag = 0;
        bool centreDetent = false;
    };

    explicit CStepSequencerSlider(const SLIDER_INFO& info);
    CStepSequencerSlider(const CStepSequencerSlider& other);
    ~CStepSequencerSlider() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "CStepSequencerSlider"; }
    void parameterChanged(Zentil::ParameterProperty* parameter) override;

    // The shown fraction: with whole steps, the position of the whole part of the plain value.
    float shownFraction(float value) const;

private:
    SLIDER_INFO info_;
    CPoint dragStart_;
    bool dragging_ = false;
    bool listening_ = false;
    float dragStartValue_ = 0.0f;
    float detent_ = 0.1f;
};

} // namespace Ambri
