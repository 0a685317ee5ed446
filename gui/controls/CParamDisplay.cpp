/*
 * Implements the display control's setters, its default value-to-text conversion and its drawing.
 * Most setters request a redraw only when the value really changes, while setFont always does.
 * draw turns the current value into text with getValueText and passes it to drawText. drawText
 * paints the background, an optional frame or bevel, and then the shadow and text, clipped to the
 * view. Subclasses call drawText with their own text instead.
 */
#include "gui/controls/CParamDisplay.h"

#include "gui/drawing/CBitmap.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"

#include <cstdio>
#include <cstring>

namespace Ambri {

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, long style)
    : CControl(size, nullptr, 0, background), style_(style), font_(kNormalFont)
{
    // Displays with kDisplayNoDraw never paint, so the view starts clean and drawText returns at
    // once for them.
    if (style_ & kDisplayNoDraw)
        setDirty(false);
}

CParamDisplay::CParamDisplay(const CParamDisplay& other)
    : CControl(other),
      valueToString_(other.valueToString_),
      valueToStringUserData_(other.valueToStringUserData_),
      stringToValue_(other.stringToValue_),
      userData_(other.userData_),
      horiTxtAlign_(other.horiTxtAlign_),
      style_(other.style_),
      font_(other.font_),
      txtFace_(other.txtFace_),
      fontColor_(other.fontColor_),
      backColor_(other.backColor_),
      frameColor_(other.frameColor_),
      shadowColor_(other.shadowColor_),
      textTransparency_(other.textTransparency_),
      antialias_(other.antialias_),
      fontSize_(10)
{
}

CParamDisplay::~CParamDisplay() = default;

bool CParamDisplay::isTypeOf(const char* name) const
{
    // A null name never matches. Otherwise the test also accepts any name CControl accepts, so a
    // type check walks up the chain.
    return name && (std::strcmp(name, "CParamDisplay") == 0 || CControl::isTypeOf(name));
}

CView* CParamDisplay::newCopy() const
{
    return new CParamDisplay(*this);
}

void CParamDisplay::setFont(CFontDesc* font, int size)
{
    setDirty(true);
    font_ = font;
    fontSize_ = size;
}

void CParamDisplay::setFontColor(CColor color)
{
    // Only a real change requests a redraw; the field is written either way.
    if (color != fontColor_)
        setDirty(true);
    fontColor_ = color;
}

void CParamDisplay::setBackColor(CColor color)
{
    if (color != backColor_)
        setDirty(true);
    backColor_ = color;
}

void CParamDisplay::setFrameColor(CColor color)
{
    if (color != frameColor_)
        setDirty(true);
    frameColor_ = color;
}

void CParamDisplay::setShadowColor(CColor color)
{
    if (color != shadowColor_)
        setDirty(true);
    shadowColor_ = color;
}

void CParamDisplay::setHoriAlign(CHoriTxtAlign align)
{
    if (align != horiTxtAlign_)
        setDirty(true);
    horiTxtAlign_ = align;
}

void CParamDisplay::setStringConvert(CParamDisplayValueToStringUserData convert, void* userData)
{
    // getValueText checks this converter before the plain one, so it overrides a converter set
    // through the other overload. userData_ is passed back to it on each call.
    valueToStringUserData_ = convert;
    userData_ = userData;
}

void CParamDisplay::setStyle(long style)
{
    if (style == style_)
        return;
    style_ = style;
    setDirty(true);
}

void CParamDisplay::setTxtFace(CTxtFace face)
{
    if (face != txtFace_)
        setDirty(true);
    txtFace_ = face;
}

void CParamDisplay::getValueText(char* text) const
{
    text[0] = 0;
    // The user-data converter wins over the plain one. Without either, the value is printed with
    // two decimals, so 0.5 becomes "0.50".
    if (valueToStringUserData_)
        valueToStringUserData_(getValue(), text, userData_);
    else if (valueToString_)
        valueToString_(getValue(), text);
    else
        std::snprintf(text, 256, "%2.2f", static_cast<double>(getValue()));
    // Converters get no buffer length, so the last byte is forced to a terminator. This relies on
    // the 256-byte buffer the header asks for.
    text[255] = 0;
}

void CParamDisplay::draw(CDrawContext* context)
{
    setDirty(false);
    char text[256] = {};
    getValueText(text);
    setDirty(false);
    drawText(context, text);
}

void CParamDisplay::drawText(CDrawContext* context, const char* text, CBitmap* bitmap)
{
    setDirty(false);
    if ((style_ & kDisplayNoDraw) || !context)
        return;
    const CRect& r = size_;
    // A bitmap passed by the caller replaces the view's background for this call only.
    CBitmap* back = bitmap ? bitmap : getBackground();
    // With a bitmap, it is drawn, transparently when the view is transparent. Without one, an
    // opaque view is filled with backColor_ and framed unless a no-frame or bevel bit is set. A
    // transparent view with no bitmap gets no background.
    if (back) {
        if (getTransparency())
            back->drawTransparent(context, r, backOffset_);
        else
            back->draw(context, r, backOffset_);
    } else if (!getTransparency()) {
        context->setFillColor(backColor_);
        context->drawRect(r, kDrawFilled);
        if (!(style_ & (kDisplayNoFrame | kDisplayBevel | kDisplayBevelInverted))) {
            context->setLineWidth(1);
            context->setFrameColor(frameColor_);
            context->drawRect(r, kDrawStroked);
        }
    }
    // The left and top edges take one colour and the right and bottom the other. The inverted bit
    // swaps frameColor_ and backColor_, so the box looks pressed in instead of raised.
    if (style_ & (kDisplayBevel | kDisplayBevelInverted)) {
        const bool inverted = (style_ & kDisplayBevelInverted) != 0;
        context->setLineWidth(1);
        context->setFrameColor(inverted ? backColor_ : frameColor_);
        context->moveTo(CPoint(r.left, r.bottom));
        context->lineTo(CPoint(r.left, r.top + 1));
        context->lineTo(CPoint(r.right - 1, r.top + 1));
        context->setFrameColor(inverted ? frameColor_ : backColor_);
        context->moveTo(CPoint(r.right - 1, r.top + 1));
        context->lineTo(CPoint(r.right - 1, r.bottom));
        context->lineTo(CPoint(r.left, r.bottom));
    }
    // The background and bevel are still drawn when the text is skipped.
    if ((style_ & kDisplayNoText) || !text || !*text)
        return;

    // The context's clip is kept in offset coordinates. Subtracting the offset puts it in the same
    // space as r so the two can be intersected. The same value restores the clip at the end.
    CRect saved = context->getClipRect();
    saved.offset(CPoint(-context->offset.x, -context->offset.y));
    CRect clip = r;
    clip.bound(saved);
    context->setClipRect(clip);
    context->setFont(font_, fontSize_, txtFace_);
    // The shadow is the same string one pixel right and down, drawn first so the main text lies on
    // top of it.
    if (style_ & kDisplayShadowText) {
        context->setFontColor(shadowColor_);
        CRect shadow = r;
        shadow.offset(CPoint(1, 1));
        context->drawString(text, shadow, !textTransparency_, horiTxtAlign_);
    }
    context->setFontColor(fontColor_);
    context->drawString(text, r, true, horiTxtAlign_);
    context->setClipRect(saved);
}

} // namespace Ambri
