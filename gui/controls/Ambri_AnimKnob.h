#pragma once
// The dial every editor page uses: vertical drag over a pixel range with a fine mode, a snap point with a
// flat zone, a stepped mode for integer parameters, a round hit area, spring-back to the default on
// release, the wheel, and a film strip cross-faded between neighbouring frames into a private buffer,
// with the shown value easing towards the value. Every drag, wheel turn and reset is one closed edit
// gesture; a second press inside a drag does not open another.
//
// Threads: user-interface thread, except parameterChanged, which may run on whichever thread set the
// parameter: it only stores the value and marks the dial dirty (atomics), and leaves a drag alone.

#include "gui/controls/Ambri_ObjectConstructorInfoBase.h"
#include "gui/controls/CAnimKnob.h"
#include "gui/controls/VerticalDrag.h"

#include <memory>
#include <vector>

class DravixAGG;

namespace Ambri {

// The share of the gap the shown value closes per redraw.
constexpr float gFadetime = 0.5f;

// A new bitmap (one reference, the caller's) from the entry of that name in the current resources.
CBitmap* getCBitmap(const char* name);

class CMultiBMPControlInfo : public Ambri_ObjectConstructorInfoBase {
public:
    Zentil::ParameterProperty* enabledProperty = nullptr;
    int64_t imageCount = 0;
    double heightOfOneImage = 0;
    CBitmap* bitmap = nullptr;
    CPoint offset;
};

class Ambri_AnimKnob : public CAnimKnob {
public:
    class CInfo : public CMultiBMPControlInfo {
    public:
        CView* createObject() override;

        bool useSnap = false;
        float snapSize = 0.03f;
        float snapPoint = 0.5f;
        float fineFactor = 10;
        float hitRadius = 0; // 0: half the view width
        bool roundHit = true;
        bool springBack = false;
        bool useSteps = false;
        int32_t numSteps = 0;
        bool easedDisplay = false;
        Zentil::ParameterProperty* secondProperty = nullptr;
    };

    Ambri_AnimKnob(const CRect& size, CControlListener* listener, long tag, int64_t imageCount, double heightOfOneImage,
                   CBitmap* filmStrip, const CPoint& offset, Zentil::ParameterProperty* parameter);
    explicit Ambri_AnimKnob(CInfo* info);
    // Own render object, buffer and mouse-over reference; listens to no parameter; drag state clean.
    Ambri_AnimKnob(const Ambri_AnimKnob& other);
    ~Ambri_AnimKnob() override;

    void draw(CDrawContext* context) override;
    void setVisible(bool visible) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool hitTest(const CPoint& where, long buttons = -1) override;
    using CKnob::onWheel;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    // The arrows step a focused, enabled dial as the wheel does, parameter and gesture included.
    long onKeyDown(AmbriKeyCode& key) override;
    // Resizing also replaces the private buffer; radius and hit radius stay.
    void setViewSize(CRect& size, bool invalid = true) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "Ambri_AnimKnob"; }
    void setValue(float value) override;
    void setAttachedProperty(Zentil::ParameterProperty* parameter) override;
    void parameterChanged(Zentil::ParameterProperty* parameter) override;

    virtual void setSnapPoint(float point) { snapPoint_ = point; }
    virtual void setSnapSize(float size) { snapSize_ = size; }
    virtual void setUseSnap(bool use) { useSnap_ = use; }
    // Pixels for the whole value range; 0 means 200.
    virtual void setRange(float pixels) { pixelRange_ = pixels; }
    // Keeps one reference on the bitmap (the previous one is released).
    virtual void setMouseOverBitmap(CBitmap* bitmap);
    virtual void setUseSteps(bool use);
    // At least 2 while steps are on; fewer steps leave the dial unstepped.
    virtual void setNumSteps(int32_t count) { numSteps_ = count; }
    virtual double getMouseMoveDelta(const CPoint& first, const CPoint& current) const { return first.y - current.y; }

    float getDisplayedValue() const { return displayedValue_; }
    bool isPressed() const { return pressed_; }
    void setEasedDisplay(bool eased) { easedDisplay_ = eased; }
    void setSpringBack(bool spring) { springBack_ = spring; }
    void setRoundHit(bool round) { roundHit_ = round; }
    int32_t getHitRadius() const { return hitRadius_; }
    // The private buffer (BGRA premultiplied, stride 4 x width).
    const uint8_t* getPixels() const { return pixels_.data(); }

protected:
    // What the argument constructor does with its parameter (nothing for null): listen to it, take its
    // number as tag and its value. A derived dial passes no parameter to that constructor and calls this
    // last in its own, so that no notification from another thread meets an object still being built.
    void attachParameter(Zentil::ParameterProperty* parameter);

private:
    void allocateBuffer();
    bool stepped() const { return useSteps_ && numSteps_ >= 2; }
    CMouseEventResult closeUnhandledPress();
    // A wheel or key step: written to the parameter in a gesture of its own, or in the drag's.
    void stepBy(float step);

    float snapPoint_ = 0.5f;
    float snapSize_ = 0.03f;
    bool useSnap_ = false;
    VerticalDrag drag_;
    CPoint firstDragPoint_;
    CPoint lastDragPoint_{-1, -1};
    float pixelRange_ = 200;
    bool pressed_ = false;
    int32_t hitRadius_ = 0;
    bool roundHit_ = true;
    bool springBack_ = false;
    CBitmap* mouseOverBitmap_ = nullptr;
    Zentil::ParameterProperty* secondProperty_ = nullptr;
    std::vector<uint8_t> pixels_;
    int32_t imageWidth_ = 0;
    int32_t imageHeight_ = 0;
    std::unique_ptr<DravixAGG> renderer_;
    float displayedValue_ = 0;
    bool useSteps_ = false;
    int32_t numSteps_ = 0;
    bool easedDisplay_ = false;
};

} // namespace Ambri
