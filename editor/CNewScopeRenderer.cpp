/*
 * Draws the scope as a filled band for each data layer. initialize sizes one zeroed point buffer
 * per provider layer and must run before rendering. renderScope copies the provider's data into
 * those buffers only when it gets the lock without waiting. It then draws every enabled layer from
 * whatever the buffers hold. Each layer's outline runs along the maxima from left to right and
 * back along the minima, one point per pixel.
 */
#include "editor/CNewScopeRenderer.h"

#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CDrawPath.h"
#include "gui/drawing/DravixAGG.h"

namespace Ambri {

namespace {

// Row of a value: clamped to full scale (NaN on the middle line), truncated, on the pixel centre.
float rowOf(float v, float cy, float h)
{
    // NaN fails both comparisons and is drawn at 0, on the middle line.
    const float clamped = v >= -1.0f ? (v <= 1.0f ? v : 1.0f) : (v < -1.0f ? -1.0f : 0.0f);
    // With the area from 0 to 100, cy and h are both 50, so 0.5 lands on row 25.5 and -1 on row
    // 100.5.
    return float(int(cy - clamped * h)) + 0.5f;
}

} // namespace

const CNewScopeRenderer::layer_style_t& CNewScopeRenderer::defaultStyle()
{
    // Built once on the first call and shared by every layer initialized without styles.
    static const layer_style_t style{MakeCColor(255, 255, 255, 255), MakeCColor(40, 40, 40, 255),
                                     MakeCColor(40, 40, 40, 255),    MakeCColor(40, 40, 40, 255),
                                     MakeCColor(40, 40, 40, 255),    0.0f,
                                     0};
    return style;
}

void CNewScopeRenderer::initialize(IScopeDataProvider* provider, int points, const layer_style_t* styles)
{
    layers_.clear();
    provider_ = provider;
    points_ = points > 0 ? points : 0;
    if (!provider_)
        return;
    const int count = provider_->getNumDataLayer();
    provider_->setNumDataPoints(points_);
    layers_.resize(size_t(count > 0 ? count : 0));
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (points_ > 0)
            layers_[i].buffer.reset(new IScopeDataProvider::scope_data_point_t[size_t(points_)]());
        // A styles array must hold one entry per provider layer, since it is indexed up to the
        // layer count.
        layers_[i].style = styles ? styles[i] : defaultStyle();
    }
}

const IScopeDataProvider::scope_data_point_t* CNewScopeRenderer::getPoints(int layer) const
{
    return (layer >= 0 && layer < int(layers_.size())) ? layers_[size_t(layer)].buffer.get() : nullptr;
}

void CNewScopeRenderer::setLayerEnabled(int layer, bool enabled)
{
    if (layer >= 0 && layer < int(layers_.size()))
        layers_[size_t(layer)].enabled = enabled;
}

void CNewScopeRenderer::renderScope(CDrawContext* context, const CRect& area)
{
    if (!provider_)
        return;
    // When the lock is busy the buffers keep the previous data, so drawing never waits on the
    // provider.
    if (provider_->tryLock()) {
        for (size_t i = 0; i < layers_.size(); ++i) {
            if (layers_[i].buffer)
                provider_->getScopeData(int(i), layers_[i].buffer.get(), points_);
        }
        provider_->unlock();
    }
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].enabled)
            drawLayer(context, area, int(i));
    }
}

void CNewScopeRenderer::drawLayer(CDrawContext* context, const CRect& area, int layer)
{
    if (!context || layer < 0 || layer >= int(layers_.size()) || points_ <= 0 || !layers_[size_t(layer)].buffer)
        return;
    const Layer& l = layers_[size_t(layer)];
    const IScopeDataProvider::scope_data_point_t* p = l.buffer.get();
    const float cy = float((area.top + area.bottom) * 0.5);
    const float h = float(area.height() * 0.5);
    context->setLineWidth(l.style.lineWidth);
    context->setFrameColor(l.style.frameColor);
    context->setFillColor(l.style.fillColor);
    CDrawPath path(context);
    const float left = float(area.left);
    // The path starts on the first maximum, and the first lineTo repeats that point.
    path.moveTo(left, rowOf(p[0].maximum, cy, h));
    for (int j = 0; j < points_; ++j)
        path.lineTo(left + float(j), rowOf(p[j].maximum, cy, h));
    // Draw styles 1 and 2 also fill a three-colour vertical gradient over the whole area when an
    // AGG renderer is available; the gradient is shifted by the context offset.
    if (l.style.drawStyle == 1 || l.style.drawStyle == 2) {
        if (DravixAGG* r = context->getAGGRenderer()) {
            const double ox = context->offset.x, oy = context->offset.y;
            r->fillLinearGradient(area.left + ox, area.top + oy, area.left + ox, area.bottom + oy,
                                  aggColorFromCColor(l.style.gradientTop), aggColorFromCColor(l.style.gradientMiddle),
                                  aggColorFromCColor(l.style.gradientBottom));
        }
    }
    // Walking back along the minima closes the band between the two curves.
    for (int j = points_ - 1; j >= 0; --j)
        path.lineTo(left + float(j), rowOf(p[j].minimum, cy, h));
    path.closePath();
    path.finish(static_cast<CDrawStyle>(l.style.drawStyle));
    context->setFillColor(l.style.fillColor);
}

} // namespace Ambri
