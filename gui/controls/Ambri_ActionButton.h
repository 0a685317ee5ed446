#pragma once
// The two-state bitmap button: the background holds an "off" image above an "on" image. A press toggles
// the state or holds it on while down (momentary); the change is written to a boolean parameter inside
// an edit gesture and reported to the listener. The on image can fade in and out over redraws.
//
// Threads: user-interface thread, except parameterChanged, which may run on whichever thread set the
// parameter: it only stores the state and marks the button dirty (atomics).

#include "gui/views/CControl.h"

#include <atomic>

namespace Ambri {

class Ambri_ActionButton : public CControl {
public:
    Ambri_ActionButton(const CRect& size, Zentil::ParameterProperty* parameter, CBitmap* bitmap, int32_t heightOfOneImage,
                       bool fade, float fadeSpeed);
    Ambri_ActionButton(const CRect& size, CControlListener* listener, long tag, CBitmap* bitmap,
                       int32_t heightOfOneImage, bool fade, float fadeSpeed);
    // Same settings and state; listens to no parameter.
    Ambri_ActionButton(const Ambri_ActionButton& other);
    ~Ambri_ActionButton() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    void setViewSize(CRect& size, bool invalid = true) override;
    // A press still held when the button leaves its frame ends its gesture here.
    bool removed(CView* parent) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "Ambri_ActionButton"; }
    void setValue(float value) override;
    // Only the host's side of the gesture: no listener call, no focus change.
    void beginEdit() override;
    void endEdit() override;
    using CControl::beginEdit;
    using CControl::endEdit;
    void setAttachedProperty(Zentil::ParameterProperty* parameter) override;
    void parameterChanged(Zentil::ParameterProperty* parameter) override;

    virtual void setOffset(const CPoint& offset) { offset_ = offset; }
    // 0 momentary, 1 toggle; other values leave the state alone.
    void setKnobActionStyle(long style) { pressStyle_ = style; }

    bool getState() const { return state_.load(std::memory_order_relaxed); }
    float getFadeAlpha() const { return fadeAlpha_; }
    const CRect& getImageArea() const { return imageArea_; }
    int32_t getHeightOfOneImage() const { return heightOfOneImage_; }
    // For the fade clock: when the state last changed or the fade last advanced.
    void setTimeStamp(int64_t stamp) { timeStamp_ = stamp; }

protected:
    // The fade step, then the off image (plainly, or with offAlpha when >= 0) and the faded on image.
    void drawImages(CDrawContext* context, bool crossFade);

private:
    void computeImageArea();
    void setState(bool on);

    CRect imageArea_;
    std::atomic<bool> state_{false};
    long pressStyle_ = 1;
    int32_t heightOfOneImage_;
    float fadeAlpha_ = 255;
    int64_t timeStamp_ = 0;
    bool fade_;
    float fadeSpeed_;
    CPoint offset_;
    // The press opened a gesture that the release closes.
    bool pressGesture_ = false;
};

} // namespace Ambri
