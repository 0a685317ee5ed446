#pragma once
// A small knob drawn with vectors (thin circle, thick pointer) in the editor palette, with an optional
// label and value text; for an on/off parameter it is a check box. It edits one parameter by vertical
// dragging (200 pixels for the range, 2000 with Shift or the right button), with an optional snap zone,
// optional steps and reset to the default on a middle click or Command-click.
//
// Threads: user-interface thread, except parameterChanged (any thread): it only marks the dial for the
// next idle.

#include "gui/controls/Ambri_ObjectConstructorInfoBase.h"
#include "gui/drawing/CColor.h"
#include "gui/views/CControl.h"

#include <cstdint>

namespace Ambri {

class Ambri_MiniDial : public CControl {
public:
    // Display flags.
    enum : int32_t {
        kShowLabel = 1,
        kShowValue = 2,
        kValueLeft = 4,
        kLabelLeft = 0x10,
        kValueWithoutName = 0x40,
    };

    class CInfo : public Ambri_ObjectConstructorInfoBase {
    public:
        CView* createObject() override;
        double fontSize = 10;
        Zentil::ParameterProperty* parameter = nullptr;
        int32_t displayFlags = 0;
        CRect knobRect;
        double knobOffsetX = 0;
        double knobOffsetY = 0;
        bool useSteps = false;
        int32_t numSteps = 0;
        bool useSnap = false;
        float snapPoint = 0.5f;
        float snapSize = 0.0f;
        CColor labelColor = kWhiteCColor;
        const char* labelText = nullptr;
    };

    explicit Ambri_MiniDial(CInfo* info);
    // A member-wise copy that shows the same parameter without listening to it.
    Ambri_MiniDial(const Ambri_MiniDial& other);
    ~Ambri_MiniDial() override;

    void draw(CDrawContext* context) override;
    bool isDirty() const override;
    void setEnabled(bool enabled) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    void setViewSize(CRect& size, bool invalid = true) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "Ambri_MiniDial"; }
    void beginEdit() override;
    void endEdit() override;
    using CControl::beginEdit;
    using CControl::endEdit;
    void setAttachedProperty(Zentil::ParameterProperty* parameter) override;
    void parameterChanged(Zentil::ParameterProperty* parameter) override;

    const CRect& getKnobRect() const { return knobRect_; }
    bool isDragging() const { return dragging_; }

private:
    void placeKnob();
    float valuePerPixel() const;

    Zentil::ParameterProperty* parameter_;
    int32_t displayFlags_;
    double fontSize_;
    double knobOffsetX_;
    double knobOffsetY_;
    CRect knobRect_;
    CColor labelColor_;
    bool dragging_ = false;
    CPoint pressPoint_;
    CPoint lastPoint_;
    float dragPixels_ = 200;
    float dragRange_ = 200;
    bool useSnap_;
    float snapPoint_;
    float snapSize_;
    float startValue_ = 0;
    float valuePerPixel_ = 0;
    int64_t dragButtons_ = 0;
    float fineFactor_ = 10;
    bool useSteps_;
    int32_t numSteps_;
    bool listening_ = false;
    const char* labelText_;
};

// Draws the knob (or, for an on/off parameter, the check box) of a parameter into rect.
void drawKnob(CRect rect, CDrawContext* context, Zentil::ParameterProperty* parameter, char* label, bool enabled);

} // namespace Ambri
