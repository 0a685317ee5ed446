/*
 * Draws a knob from a vertical film strip. The background bitmap holds frames of heightOfOneImage_
 * each, and draw copies the frame that FilmStrip::sourceTop picks for the current value. The frame
 * count comes from FilmStrip::countFromBitmap and is recomputed on construction, on copy and when
 * the frame height changes. isDirty compares the value's point with the one recorded at the last
 * draw.
 */
#include "gui/controls/CAnimKnob.h"

#include "gui/controls/FilmStrip.h"
#include "gui/drawing/CBitmap.h"

#include <cstring>

namespace Ambri {

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, long tag, int64_t imageCount,
                     double heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CKnob(size, listener, tag, background, nullptr, offset), imageCount_(imageCount)
{
    heightOfOneImage_ = heightOfOneImage;
    CBitmap* strip = getBackground();
    imageCount_ = FilmStrip::countFromBitmap(strip != nullptr, strip ? strip->getHeight() : 0, heightOfOneImage_,
                                             imageCount);
    inset_ = 0;
}

CAnimKnob::CAnimKnob(const CAnimKnob& other) : CKnob(other), IMultiBitmapControl(other), imageCount_(other.imageCount_)
{
    CBitmap* strip = getBackground();
    imageCount_ = FilmStrip::countFromBitmap(strip != nullptr, strip ? strip->getHeight() : 0, heightOfOneImage_,
                                             other.imageCount_);
}

CAnimKnob::~CAnimKnob() = default;

bool CAnimKnob::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "CAnimKnob") == 0 || CKnob::isTypeOf(name));
}

CView* CAnimKnob::newCopy() const
{
    return new CAnimKnob(*this);
}

void CAnimKnob::setHeightOfOneImage(const double& height)
{
    heightOfOneImage_ = height;
    CBitmap* strip = getBackground();
    // A zero height or a missing bitmap keeps the previous frame count.
    if (strip && height != 0)
        imageCount_ = FilmStrip::countFromBitmap(true, strip->getHeight(), height, imageCount_);
}

int64_t CAnimKnob::framesInBitmap() const
{
    CBitmap* strip = getBackground();
    // A knob with no bitmap has zero frames.
    return strip ? FilmStrip::framesInImage(strip->getHeight(), heightOfOneImage_) : 0;
}

double CAnimKnob::frameSourceTop() const
{
    return FilmStrip::sourceTop(getValue(), imageCount_, heightOfOneImage_, framesInBitmap());
}

void CAnimKnob::draw(CDrawContext* context)
{
    if (CBitmap* strip = getBackground()) {
        const CPoint source(0, frameSourceTop());
        if (getTransparency())
            strip->drawTransparent(context, size_, source);
        else
            strip->draw(context, size_, source);
    }
    // The drawn position is recorded for isDirty.
    valueToPoint(lastDrawnPoint_);
    setDirty(false);
}

bool CAnimKnob::isDirty() const
{
    CPoint p;
    valueToPoint(p);
    // The knob reports clean only when the flag is clear and the value maps to the same point as
    // at the last draw; otherwise the base control decides.
    if (!dirty_ && p.x == lastDrawnPoint_.x && p.y == lastDrawnPoint_.y)
        return false;
    return CControl::isDirty();
}

} // namespace Ambri
