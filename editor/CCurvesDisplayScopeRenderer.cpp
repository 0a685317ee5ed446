/*
 * Gives a CNewScopeRenderer one shared band style per data layer of the provider, and keeps a
 * visible time that the provider is told as well. Each draw paints a millisecond grid with labels
 * under a widened clip, then lets the renderer paint the scope above the 14-pixel label strip.
 * gridStep and pixels decide where the lines fall.
 */
#include "editor/CCurvesDisplayScopeRenderer.h"

#include "editor/EditorPalette.h"
#include "effect/CFXVorlane.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Ambri {

CCurvesDisplayScopeRenderer::CCurvesDisplayScopeRenderer(const CRect& size, CFXVorlane* effect)
    : CView(size), effect_(effect), provider_(effect ? &effect->getScopeDataProvider() : nullptr)
{
    setUp();
}

CCurvesDisplayScopeRenderer::CCurvesDisplayScopeRenderer(const CRect& size, CMultiLayerScopeDataProvider* provider)
    : CView(size), provider_(provider)
{
    setUp();
}

void CCurvesDisplayScopeRenderer::setUp()
{
    CColor middle = kDisplayColor3;
    middle.alpha = 30;
    const CNewScopeRenderer::layer_style_t style{kDisplayColor3, MakeCColor(40, 40, 40, 255), kDisplayColor3, middle,
                                                 kDisplayColor3, 0.4f, kDrawFilledAndStroked};
    std::vector<CNewScopeRenderer::layer_style_t> styles;
    // A negative layer count gives no styles, and an empty list hands null to initialize.
    if (provider_)
        styles.assign(size_t(std::max(0, provider_->getNumDataLayer())), style);
    renderer_.initialize(provider_, int(size_.width()), styles.empty() ? nullptr : styles.data());
    setVisibleTime(400.0f);
}

void CCurvesDisplayScopeRenderer::setVisibleTime(float ms)
{
    // The negated test also catches NaN: 0.3 becomes 1, while 0, -5 and NaN become 400.
    if (!(ms >= 1.0f))
        ms = ms > 0.0f ? 1.0f : 400.0f;
    visibleTime_ = std::min(ms, 60000.0f);
    if (provider_)
        provider_->setVisibleTime(visibleTime_);
    setDirty(true);
}

int CCurvesDisplayScopeRenderer::pixels(float s, float visibleTime, double width)
{
    // Truncates toward zero: 100 ms out of 400 over 300 pixels gives 75.
    return int(float(s / visibleTime) * float(width));
}

float CCurvesDisplayScopeRenderer::gridStep(float visibleTime, double width)
{
    if (pixels(1.0f, visibleTime, width) >= 25)
        return 1.0f;
    static const float kSteps[] = {1, 3, 6, 12, 25, 50, 125, 250, 500};
    // With 400 ms over 300 pixels, 25 ms spans 18 pixels and 50 ms spans 37, so the step is 50.
    for (float s : kSteps) {
        if (pixels(s, visibleTime, width) >= 25)
            return s;
    }
    // Reached only past 500 ms: with 60000 ms over 300 pixels, 1000 ms is 5 pixels, and the
    // doublings stop at 8000 (40 pixels).
    float s = 1000.0f;
    // Bounded: the visible time is at most 60 s, so a few doublings always reach 25 pixels.
    for (int i = 0; i < 32 && pixels(s, visibleTime, width) < 25; ++i)
        s *= 2.0f;
    return s;
}

void CCurvesDisplayScopeRenderer::draw(CDrawContext* context)
{
    if (!context)
        return;
    const double l = size_.left, t = size_.top, r = size_.right, b = size_.bottom;
    const double W = r - l;
    const float T = visibleTime_;
    const CRect oldClip = context->getClipRect();
    // The clip reaches 12 pixels below the view. It is built in context coordinates, bounded by
    // the current clip and turned back by toView.
    CRect clip(l + context->offset.x, t + context->offset.y, r + context->offset.x, b + 12 + context->offset.y);
    clip.bound(oldClip);
    auto toView = [&](CRect c) {
        c.offset(CPoint(-context->offset.x, -context->offset.y));
        return c;
    };
    context->setClipRect(toView(clip));

    if (W > 0) {
        const float step = gridStep(T, W);
        // Odd multiples fade in with the spacing: 25 pixels hides them, 37 gives 0.48, and 50 or
        // more shows them fully.
        const float fade = std::min(1.0f, float(pixels(step, T, W) - 25) / 25.0f);
        context->setLineWidth(0.5);
        context->setFont(kNormalFont, 9, 0);
        // Starts at the first step, not at 0 ms, and stops after the first mark at or past the
        // right edge.
        for (int k = 1; k < 100000; ++k) {
            const float value = float(k) * step;
            const int x0 = pixels(value, T, W);
            CColor line = kDisplayColor3;
            CColor label = kDisplayTextColorDARK;
            if (k % 2 == 1) {
                line.alpha = static_cast<uint8_t>(int(float(line.alpha) * fade));
                label.alpha = static_cast<uint8_t>(int(float(label.alpha) * fade));
            }
            // Floor plus half a pixel puts the 0.5-pixel line on a pixel centre.
            const double x = std::floor(l + x0) + 0.5;
            if (l < x && x < r) {
                context->setFrameColor(line);
                context->line(x, t + 1, x, b - 15);
            }
            char text[24];
            std::snprintf(text, sizeof text, "%i", int(value));
            const float w = float(context->getStringWidth(text)) + 2.0f;
            // Centred on the line, in the strip 2 to 14 pixels above the bottom, then bound to the
            // view, so a label at an edge is cut short or skipped when nothing is left of it.
            CRect box(x - w / 2, b - 14, x + w / 2, b - 2);
            box.bound(CRect(l, t, r - 1, b - 2));
            context->setFontColor(label);
            if (box.right > box.left)
                context->drawString(text, box, true, kTextAlignLeft);
            if (x0 >= W)
                break;
        }
    }
    context->setClipRect(toView(oldClip));
    renderer_.renderScope(context, CRect(l, t, r, b - 14));
    setDirty(false);
}

} // namespace Ambri
