#pragma once
// A knob whose picture is one frame of a film strip chosen from the value. The frame is always one the
// strip holds: values outside 0..1 and NaN are pinned to the ends.
//
// Threads: user-interface thread only.

#include "gui/controls/CKnob.h"
#include "gui/views/IMultiBitmapControl.h"

namespace Ambri {

class CAnimKnob : public CKnob, public IMultiBitmapControl {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, int64_t imageCount, double heightOfOneImage,
              CBitmap* background, const CPoint& offset = CPoint(0, 0));
    // Clears the drag state and the last drawn point and takes the image count from the background again.
    CAnimKnob(const CAnimKnob& other);
    ~CAnimKnob() override;

    void draw(CDrawContext* context) override;
    bool isDirty() const override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "CAnimKnob"; }

    void setHeightOfOneImage(const double& height) override;

    int64_t getImageCount() const { return imageCount_; }
    // Frames the background can show in full (the image count is not trusted for drawing).
    int64_t framesInBitmap() const;
    // Source top of the frame the value shows.
    double frameSourceTop() const;

protected:
    int64_t imageCount_;
    CPoint lastDrawnPoint_;
};

} // namespace Ambri
