/*
 * Shows limiter gain reduction on the LED meter. updateLevel keeps the level in dB at or below the
 * headroom and a peak that holds the deepest reduction. scalePositions maps the depth below 0 onto
 * the LEDs, and drawVU_Vert lays the parts down from the top edge. Value smoothing, extents and
 * redraw requests come from CLEDVUMeter.
 */
#include "editor/CLimiterGainReductionVU.h"

#include <algorithm>
#include <cmath>

namespace Ambri {

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}

CLimiterGainReductionVU::CLimiterGainReductionVU(const CRect& size, int channels, int step, int marginStart,
                                                 int marginEnd, CBitmap* bitmap, CBitmap* bitmap2)
    : CLEDVUMeter(size, channels, step, marginStart, marginEnd, bitmap, bitmap2)
{
    // A knee of 1 makes the whole column one linear scale with no headroom section.
    knee_ = 1.0f;
}

// The reduction in dB; the peak holds the deepest value and recovers by the fall step.
void CLimiterGainReductionVU::updateLevel(VU_INFO& info, int64_t now, float step)
{
    // A factor of 0 gives minus infinity and is clamped to -range, as NaN is.
    float level = 20.0f * std::log10(info.value.load(kRelaxed));
    if (!(level > -range_))
        level = -range_;
    else if (level > headroom_)
        level = headroom_;
    info.level.store(level, kRelaxed);
    const float peak = info.peak.load(kRelaxed);
    // A deeper or equal reduction replaces the peak and restarts the hold. After 1000 ms the peak
    // climbs back toward 0 by the fall step on each update.
    if (peak >= level) {
        info.peak.store(level, kRelaxed);
        info.peakTime.store(now, kRelaxed);
    } else if (info.peakTime.load(kRelaxed) + 1000 < now) {
        info.peak.store(peak + step, kRelaxed);
    }
}

void CLimiterGainReductionVU::scalePositions(const VU_INFO& info, float& pos, bool& bottom, float& peakPos,
                                             bool& peakBottom) const
{
    const float last = float(std::max(0, ledCount_ - 1));
    auto position = [&](float x, bool& atBottom) {
        // The depth is taken as a share of range: at range 24, -12 dB gives 0.5, so 15 LEDs put it
        // at 0.5 * 14 = 7.0. Zero or positive levels set the bottom flag.
        const float t = (range_ > 0.0f && x < 0.0f) ? x / -range_ : 0.0f;
        atBottom = !(t > 0.0f);
        return t * last * knee_;
    };
    pos = position(info.level.load(kRelaxed), bottom);
    peakPos = position(info.peak.load(kRelaxed), peakBottom);
}

void CLimiterGainReductionVU::drawVU_Vert(CDrawContext* context, VU_INFO* info)
{
    if (!context || !info)
        return;
    layOut(info);
    const CRect& r = info->rect;
    if (info->litLength > 0)
        blit(context, info, CRect(r.left, r.top, r.right, r.top - 1 + info->litLength), CPoint(0, 0), 255, true);
    if (info->partialAlpha > 0)
        blit(context, info, CRect(r.left, r.top + info->partialStart, r.right, r.top + info->partialEnd),
             CPoint(0, std::max(0, info->partialStart - 1)), info->partialAlpha, true);
    if (info->peakVisible)
        blit(context, info, CRect(r.left, r.top + info->peakStart, r.right, r.top + info->peakEnd),
             CPoint(0, std::max(0, info->peakStart - 1)), 128, true);
}

} // namespace Ambri
