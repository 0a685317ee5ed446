/*
 * Wraps a renderer and its target surface for drawing views. Every coordinate passed in is local
 * and is shifted by offset before it reaches the renderer, while the clip is stored already
 * shifted. With a host (only when a frame is given) the renderer and offscreen come from the host;
 * otherwise the context makes and owns a surface and renderer of its default clip's size. Colours,
 * line width and font are kept here and pushed to the renderer as they are set.
 */
#include "gui/drawing/CDrawContext.h"

#include "gui/drawing/CFontDesc.h"
#include "gui/drawing/CMACBitmap.h"
#include "gui/drawing/DravixAGG.h"

#include <cstring>
#include <string>

namespace Ambri {

namespace {
constexpr double kDegToRad = 0.017453292519943295;
}

CDrawContext::CDrawContext(CFrame* frameIn, void* systemContextIn, void* windowIn, IDrawContextHost* host)
    : systemContext(systemContextIn), window(windowIn), frame(frameIn), lineWidth(0), host_(frameIn ? host : nullptr)
{
    clipRect = defaultClip();
    // A host supplies the global offset, renderer and offscreen. Without a frame host_ is null and
    // none of this runs.
    if (host_) {
        CRect platformSize;
        if (host_->getPlatformFrameSize(platformSize))
            globalOffset = platformSize.getTopLeft();
        renderer = host_->getAGGRenderer();
        surface = host_->getOffscreen();
    }
    // Lacking a host renderer, the context makes its own surface sized to the default clip (1000
    // by 1000 with no host) and frees both in releaseOwned.
    if (!renderer) {
        auto* own = new CMACBitmap();
        own->setSize(static_cast<unsigned>(static_cast<int>(clipRect.right - clipRect.left)),
                     static_cast<unsigned>(static_cast<int>(clipRect.bottom - clipRect.top)));
        surface = own;
        renderer = new DravixAGG();
        renderer->attach(static_cast<unsigned char*>(own->getPixelPtr()), own->getWidth(), own->getHeight(),
                         own->getStride());
        ownsSurface = true;
    }
    setFrameColor(kWhiteCColor);
    setLineWidth(1);
    setFillColor(kBlackCColor);
    setFontColor(kWhiteCColor);

    // The shared normal font is reset to style 0 by every new context. Its data reaches the
    // renderer only when the font has any.
    font = kNormalFont;
    font->setStyle(0);
    fontSize = font->getSize();
    const char* data = nullptr;
    long size = 0;
    font->getFont(data, size);
    if (data)
        renderer->font(font->getName(), data, size, fontSize,
                       static_cast<DravixAGG::FontCacheType>(font->getGlyphCacheType()), 0.0);
    drawMode = 0;
    renderer->blendMode(DravixAGG::BlendAlpha);
}

CDrawContext::~CDrawContext()
{
    releaseOwned();
}

void CDrawContext::releaseOwned()
{
    // Only a surface and renderer made here are freed; a host's or caller's are left alone.
    // Pointers are nulled, so a second call does nothing.
    if (!ownsSurface)
        return;
    if (surface) {
        surface->destroy();
        delete surface;
        surface = nullptr;
    }
    delete renderer;
    renderer = nullptr;
    ownsSurface = false;
}

CRect CDrawContext::defaultClip() const
{
    if (host_)
        return host_->getViewSize();
    return CRect(0, 0, 1000, 1000);
}

void CDrawContext::blit(void* context)
{
    if (!surface)
        return;
    // A null context falls back to the system context given at construction.
    surface->drawToContext(context ? context : systemContext, nullptr, nullptr);
}

void CDrawContext::line(double x1, double y1, double x2, double y2)
{
    if (renderer)
        renderer->line(x1 + offset.x, y1 + offset.y, x2 + offset.x, y2 + offset.y);
}

void CDrawContext::moveTo(const CPoint& p)
{
    // The pen is stored already offset, so lineTo uses it as is and shifts only its target.
    penPosition = CPoint(p.x + offset.x, p.y + offset.y);
}

void CDrawContext::lineTo(const CPoint& p)
{
    const CPoint to(p.x + offset.x, p.y + offset.y);
    if (renderer)
        renderer->line(penPosition.x, penPosition.y, to.x, to.y);
    // The pen moves even when there is no renderer.
    penPosition = to;
}

void CDrawContext::drawPolygon(const CPoint* points, long count, CDrawStyle style, bool closed, bool align)
{
    if (!renderer || !points || count <= 0)
        return;
    // The path is reset before and after, so points never carry into another shape. Colours are
    // whatever the renderer holds, since no style colours are applied here.
    renderer->resetPath();
    for (long i = 0; i < count; ++i) {
        double x = points[i].x + offset.x;
        double y = points[i].y + offset.y;
        if (align)
            renderer->alignPoint(x, y);
        if (i == 0)
            renderer->moveTo(x, y);
        else
            renderer->lineTo(x, y);
    }
    if (closed)
        renderer->closePolygon();
    // An unknown style builds the path but draws nothing.
    if (style == kDrawStroked)
        renderer->drawPath(DravixAGG::StrokeOnly);
    else if (style == kDrawFilled)
        renderer->drawPath(DravixAGG::FillOnly);
    else if (style == kDrawFilledAndStroked)
        renderer->drawPath(DravixAGG::FillAndStroke);
    renderer->resetPath();
}

void CDrawContext::applyStyleColors(CDrawStyle style)
{
    // Stroked turns the fill off and filled turns the line off. These settings stay on the
    // renderer for later drawing.
    switch (style) {
    case kDrawStroked:
        renderer->noFill();
        renderer->lineColor(aggColorFromCColor(frameColor));
        break;
    case kDrawFilled:
        renderer->noLine();
        renderer->fillColor(aggColorFromCColor(fillColor));
        break;
    case kDrawFilledAndStroked:
        renderer->fillColor(aggColorFromCColor(fillColor));
        renderer->lineColor(aggColorFromCColor(frameColor));
        break;
    default:
        break;
    }
}

void CDrawContext::drawRect(const CRect& r, CDrawStyle style)
{
    if (!renderer)
        return;
    applyStyleColors(style);
    renderer->rectangle(r.left + offset.x, r.top + offset.y, r.right + offset.x, r.bottom + offset.y);
}

void CDrawContext::drawRoundRect(const CRect& r, float radius, CDrawStyle style)
{
    if (!renderer)
        return;
    applyStyleColors(style);
    renderer->roundedRect(r.left + offset.x, r.top + offset.y, r.right + offset.x, r.bottom + offset.y, radius);
}

void CDrawContext::drawRoundRect(const CRect& r, float r1, float r2, float r3, float r4, CDrawStyle style)
{
    if (!renderer)
        return;
    applyStyleColors(style);
    double x1 = r.left + offset.x, y1 = r.top + offset.y;
    double x2 = r.right + offset.x, y2 = r.bottom + offset.y;
    // Only this overload snaps the corners to the pixel grid.
    renderer->alignPoint(x1, y1);
    renderer->alignPoint(x2, y2);
    renderer->roundedRect(x1, y1, x2, y2, r1, r2, r3, r4);
}

void CDrawContext::drawArc(const CRect& r, float startAngle, float sweep, CDrawStyle style)
{
    if (!renderer)
        return;
    applyStyleColors(style);
    // The ellipse is centred in the box and degrees are converted to radians. A box from 10 to 30
    // gives radius 10 centred at 20.
    const double rx = (r.right - r.left) / 2, ry = (r.bottom - r.top) / 2;
    renderer->arc(r.left + rx + offset.x, r.top + ry + offset.y, rx, ry, startAngle * kDegToRad, sweep * kDegToRad);
}

void CDrawContext::drawEllipse(const CRect& r, CDrawStyle style)
{
    if (!renderer)
        return;
    applyStyleColors(style);
    const double rx = (r.right - r.left) / 2, ry = (r.bottom - r.top) / 2;
    renderer->ellipse(r.left + rx + offset.x, r.top + ry + offset.y, rx, ry);
}

void CDrawContext::setLineWidth(double w)
{
    lineWidth = w;
    if (renderer)
        renderer->lineWidth(w);
}

void CDrawContext::setDrawMode(int mode)
{
    drawMode = mode;
    if (renderer)
        renderer->blendMode(mode == kDrawModeAdditive ? DravixAGG::BlendAdd : DravixAGG::BlendAlpha);
}

void CDrawContext::setClipRect(const CRect& r)
{
    clipRect = r;
    // r is local: at offset (5,5), a clip of (0,0,10,10) is stored and applied as (5,5,15,15).
    clipRect.offset(offset);
    if (renderer)
        renderer->clipBox(clipRect.left, clipRect.top, clipRect.right, clipRect.bottom);
}

void CDrawContext::resetClipRect()
{
    // The default clip passes through setClipRect, so it is offset like any other clip.
    setClipRect(defaultClip());
}

void CDrawContext::setFillColor(CColor c)
{
    if (!renderer)
        return;
    // Without a renderer the colour is not stored either.
    fillColor = c;
    renderer->fillColor(aggColorFromCColor(c));
}

void CDrawContext::setFrameColor(CColor c)
{
    if (!renderer)
        return;
    frameColor = c;
    renderer->lineColor(aggColorFromCColor(c));
}

void CDrawContext::setFont(CFontDesc* newFont, const double& size, const long& style)
{
    if (!renderer || !newFont)
        return;
    font = newFont;
    font->setStyle(style);
    // A size of 0 keeps the font's own size. Style and size are set on the shared font object
    // itself.
    if (size != 0) {
        font->setSize(size);
        fontSize = size;
    } else {
        fontSize = font->getSize();
    }
    const char* data = nullptr;
    long bytes = 0;
    font->getFont(data, bytes);
    if (data)
        renderer->font(font->getName(), data, bytes, fontSize,
                       static_cast<DravixAGG::FontCacheType>(font->getGlyphCacheType()), 0.0);
}

double CDrawContext::getStringWidth(const char* text)
{
    return renderer && text ? renderer->textWidth(text) : 0.0;
}

void CDrawContext::drawStringInBox(const char* text, int length, const CRect& r, bool useFontColor, CHoriTxtAlign align)
{
    // Requires a renderer and text, which both callers check. The saved clip is turned back into
    // local coordinates so r can be bound to it.
    CRect saved = clipRect;
    saved.offset(CPoint(-offset.x, -offset.y));
    CRect t = r;
    t.bound(saved);
    t.bottom -= 1;
    clipRect = t;
    clipRect.offset(offset);
    renderer->clipBox(clipRect.left, clipRect.top, clipRect.right, clipRect.bottom);
    if (!t.isEmpty()) {
        agg::rgba8 oldFill, oldLine;
        if (useFontColor) {
            // The stored colours already carry the master alpha: they are put back as they are.
            oldFill = renderer->fillColor();
            oldLine = renderer->lineColor();
            renderer->fillColor(aggColorFromCColor(fontColor));
            renderer->lineColor(aggColorFromCColor(fontColor));
        }
        // Text is anchored at the box's vertical middle and at its left edge, centre or right
        // edge, as align chooses.
        DravixAGG::TextAlignment h = DravixAGG::AlignLeft;
        double x = r.left;
        if (align == kTextAlignCenter) {
            h = DravixAGG::AlignCenter;
            x = r.left + (r.right - r.left) / 2;
        } else if (align == kTextAlignRight) {
            h = DravixAGG::AlignRight;
            x = r.right;
        }
        renderer->textAlignment(h, DravixAGG::AlignCenter);
        const double y = r.top + (r.bottom - r.top) / 2 + offset.y;
        // A negative length draws the whole string; otherwise the prefix is copied so the renderer
        // gets a terminated string.
        if (length < 0) {
            renderer->text(x + offset.x, y, text, false, 0, 0);
        } else {
            std::string line(text, static_cast<size_t>(length));
            renderer->text(x + offset.x, y, line.c_str(), false, 0, 0);
        }
        if (useFontColor) {
            const double master = renderer->masterAlpha();
            // Master alpha is held at 1 only while the two colours are set back, then restored.
            renderer->masterAlpha(1.0);
            renderer->fillColor(oldFill);
            renderer->lineColor(oldLine);
            renderer->masterAlpha(master);
        }
    }
    clipRect = saved;
    clipRect.offset(offset);
    renderer->clipBox(clipRect.left, clipRect.top, clipRect.right, clipRect.bottom);
}

void CDrawContext::drawString(const char* text, const CRect& r, bool useFontColor, CHoriTxtAlign align)
{
    if (!text || !renderer)
        return;
    drawStringInBox(text, -1, r, useFontColor, align);
}

void CDrawContext::drawStringMultiline(const char* text, const CRect& r, bool useFontColor, CHoriTxtAlign align)
{
    if (!text || !renderer)
        return;
    // Lines are counted as newlines plus one, so text with two newlines has three lines.
    long n = 1;
    for (const char* p = text; *p; ++p)
        if (*p == '\n')
            ++n;
    const int h = static_cast<int>(renderer->fontHeight());
    if (h < 1)
        return;
    // This is the number of lines that fit the box height: a 50-high box with a 10-high font fits
    // 5.
    const long fit = static_cast<long>((r.bottom - r.top) / h);
    double top = r.top;
    double bottom = top + h + 2;
    // When all lines fit, the block is centred. For example, 3 lines in that box shift down by 10.
    if (n <= fit) {
        const float shift = static_cast<float>(r.bottom - r.top - static_cast<double>(n) * h) / 2.0f;
        top += shift;
        bottom += shift;
    }
    // Lines past fit are dropped. Each line box is h+2 tall, bound to r, and steps down by h.
    const long count = n < fit ? n : fit;
    const char* lineStart = text;
    for (long i = 0; i < count; ++i) {
        const char* end = std::strchr(lineStart, '\n');
        const int length = end ? static_cast<int>(end - lineStart) : static_cast<int>(std::strlen(lineStart));
        CRect box(r.left, top, r.right, bottom);
        box.bound(r);
        drawStringInBox(lineStart, length, box, useFontColor, align);
        top += h;
        bottom += h;
        if (!end)
            break;
        lineStart = end + 1;
    }
}

void CDrawContext::setAGGRenderer(DravixAGG* newRenderer)
{
    // Frees any surface and renderer this context made; the new renderer is never owned. An owned
    // surface pointer is cleared, so the caller sets its own afterwards.
    releaseOwned();
    renderer = newRenderer;
    ownsSurface = false;
}

void CDrawContext::setMasterAlpha_32f(float alpha)
{
    if (renderer)
        renderer->masterAlpha(alpha);
}

} // namespace Ambri
