#pragma once
// A rotary knob: a handle line (or handle bitmap) over a background bitmap, the angle model, circular
// and linear (Option) mouse drags with a fine factor, arrow keys and the wheel.
//
// Threads: user-interface thread only.

#include "gui/controls/KnobAngleModel.h"
#include "gui/drawing/CColor.h"
#include "gui/views/CControl.h"

namespace Ambri {

class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background, CBitmap* handle = nullptr,
          const CPoint& offset = CPoint(0, 0));
    // Retains the handle bitmap; the drag state starts clean.
    CKnob(const CKnob& other);
    ~CKnob() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    using CControl::onWheel;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    long onKeyDown(AmbriKeyCode& key) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "CKnob"; }

    virtual void setStartAngle(float angle);
    virtual float getStartAngle() const { return model_.getStartAngle(); }
    virtual void setRangeAngle(float angle);
    virtual float getRangeAngle() const { return model_.getRangeAngle(); }
    // Relative to the view's top-left corner.
    virtual void valueToPoint(CPoint& point) const;
    virtual float valueFromPoint(CPoint& point) const;
    virtual long getInsetValue() const { return static_cast<long>(inset_); }
    virtual void setInsetValue(long inset) { inset_ = inset; }
    virtual CColor getColorShadowHandle() const { return colorShadowHandle_; }
    virtual void setColorShadowHandle(CColor color);
    virtual CColor getColorHandle() const { return colorHandle_; }
    virtual void setColorHandle(CColor color);
    virtual CBitmap* getHandleBitmap() const { return handleBitmap_; }
    virtual void setHandleBitmap(CBitmap* bitmap);
    virtual void setZoomFactor(float factor) { zoomFactor_ = factor; }
    virtual float getZoomFactor() const { return zoomFactor_; }
    virtual void drawHandle(CDrawContext* context);

    const KnobAngleModel& getAngleModel() const { return model_; }

protected:
    // The step an arrow key asks of the focused knob: one wheel step down or up, a tenth of it with Shift.
    // False for any other key, and for a knob without the focus.
    bool keyStep(const AmbriKeyCode& key, float& step) const;

    CPoint offset_;
    CColor colorHandle_;
    CColor colorShadowHandle_;
    CBitmap* handleBitmap_ = nullptr;
    int64_t inset_ = 3;
    KnobAngleModel model_;
    float zoomFactor_ = 10;

    // Drag state.
    CPoint firstPoint_;
    CPoint lastPoint_{-1, -1};
    float entryValue_ = 0;
    float startValue_ = 0;
    float pixelRange_ = 200;
    float valuePerPixel_ = 0;
    int64_t dragButtons_ = 0;
    bool linear_ = false;

private:
    float linearRange(long buttons) const;
    // Wheel and key steps: the value moves, and the listener hears it inside a gesture.
    void stepValue(float increment);
};

} // namespace Ambri
