#pragma once
// One of the effect's envelope shapes (pitch, filter or volume) in the curves display: a framed 0 % to
// 100 % graph, the curve from the graph's top left to a depth point on the right edge drawn with the
// engine's own shaping law, a shaded area, a handle at the end and a red dot at the envelope position.
// Dragging the curve bends it (the curvature parameter), dragging near its end sets the depth (the
// amount parameter); both are plain parameter writes on the user-interface thread.
//
// Threads: user-interface thread, except setEnvelopePosition (any thread: one atomic store and a redraw
// request) and parameterChanged (whichever thread set the parameter: only asks for a redraw).

#include "gui/views/CControl.h"

#include <atomic>
#include <vector>

class CFXVorlane;

namespace Ambri {

class CCurvesDisplayCurve : public CControl {
public:
    struct SSingleCurve {
        int startPoint = 0;
        int endPoint = 3;
        Zentil::ParameterProperty* curve = nullptr;
        Zentil::ParameterProperty* amount = nullptr;
        int handlePosition = 1;
    };

    // Without both parameters the view draws only its graph and ignores the mouse.
    CCurvesDisplayCurve(const CRect& size, CFXVorlane* effect, Zentil::ParameterProperty* curve,
                        Zentil::ParameterProperty* amount);
    CCurvesDisplayCurve(const CCurvesDisplayCurve& other);
    ~CCurvesDisplayCurve() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "CCurvesDisplayCurve"; }
    void parameterChanged(Zentil::ParameterProperty* parameter) override;

    // 0 (normal speed) ... 1 (stopped); NaN and values off the ends are clamped when drawn.
    void setEnvelopePosition(float position);
    float getEnvelopePosition() const { return envelopePosition_.load(std::memory_order_relaxed); }

    // Geometry of curve `index` (list order): start, raised end and curvature (-10 ... 10).
    bool curveGeometry(int index, CPoint& start, CPoint& end, float& curvature) const;
    // The point of curve `index` at u (0 ... 1).
    CPoint curvePoint(int index, float u) const;
    // The first curve under the pointer, or -1.
    int hitCurve(const CPoint& where) const;
    int getHotCurve() const { return hotCurve_; }
    int getDragCurve() const { return dragCurve_; }
    bool isDraggingAmount() const { return draggingAmount_; }

private:
    Zentil::ParameterProperty* target(int index, bool amount) const;
    void readout(Zentil::ParameterProperty* parameter, float value);

    CFXVorlane* effect_;
    CPoint points_[4];
    std::vector<SSingleCurve> curves_;
    int hotCurve_ = -1;
    int dragCurve_ = -1;
    bool draggingAmount_ = false;
    bool listening_ = false;
    CPoint dragStart_;
    float dragStartValue_ = 0.0f;
    CRect graphRect_;
    std::atomic<float> envelopePosition_{0.0f};
};

} // namespace Ambri
