/*
 * Turns linear amplitudes per channel into a lit LED column and draws it. setVUValueAt sanitises
 * each value, smooths it, turns it into a dB level with a held peak in updateLevel, and derives
 * the LED extents through scalePositions and computeExtents. A packed summary of those extents
 * decides whether a redraw is requested. draw later recomputes the same extents from the stored
 * atomics in layOut and cuts each lit part from the channel's bitmap in blit. Each bitmap is
 * remembered on construction or copy and forgotten in the destructor, so the counts stay paired.
 */
#include "editor/CLEDVUMeter.h"

#include "gui/drawing/CBitmap.h"
#include "gui/drawing/CColor.h"
#include "gui/drawing/CDrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ambri {

namespace {

// Each atomic is read and written whole, and nothing here orders one atomic against another.
constexpr auto kRelaxed = std::memory_order_relaxed;

// Silence for NaN and anything not above 0; a ceiling far above the scale for huge values.
float sanitiseAmplitude(float v)
{
    // The comparison is negated so that NaN, which fails every comparison, also becomes silence.
    if (!(v > 0.0f))
        return 0.0f;
    return v > 1.0e6f ? 1.0e6f : v;
}

} // namespace

CLEDVUMeter::CLEDVUMeter(const CRect& size, int channels, int step, int marginStart, int marginEnd, CBitmap* bitmap,
                         CBitmap* bitmap2)
    : CView(size),
      bitmap_(bitmap),
      bitmap2_(bitmap2 ? bitmap2 : bitmap),
      channels_(std::clamp(channels, 1, 2)),
      marginStart_(marginStart),
      marginEnd_(marginEnd),
      ledStep_(step > 0 ? float(step) : 1.0f)
{
    if (bitmap_)
        bitmap_->remember();
    if (bitmap2_)
        bitmap2_->remember();
    // LEDs fit between the two margins: a height of 100, margins 5 and 5 and a step of 6 give 90 /
    // 6 = 15 LEDs. A height below the margins gives 0.
    const double usable = size.height() - double(marginStart + marginEnd);
    ledCount_ = std::max(0, int(usable / ledStep_));
    // A bitmap that did not load leaves the plain column of half the view's width (all of it for one
    // channel), so the level still shows.
    const bool loaded0 = bitmap_ && bitmap_->isLoaded();
    const bool loaded1 = bitmap2_ && bitmap2_->isLoaded();
    const double plainWidth = channels_ == 2 ? size.width() / 2 : size.width();
    const double w0 = loaded0 ? bitmap_->getWidth() : plainWidth;
    const double h0 = loaded0 ? bitmap_->getHeight() : size.height();
    const double w1 = loaded1 ? bitmap2_->getWidth() : w0;
    vuInfo_[0].rect = CRect(size.left, size.top, size.left + w0, size.top + h0);
    // Channel 1 is moved right so that a column of width w1 ends at the view's right edge. With a
    // width of 20, two channels and no bitmaps, both columns are 10 wide and channel 1 starts 10
    // pixels in.
    const double shift = size.width() - w1;
    vuInfo_[1].rect = CRect(size.left + shift, size.top, size.left + shift + w0, size.top + h0);
    vuInfo_[0].channelBitmap = bitmap_;
    vuInfo_[1].channelBitmap = bitmap2_;
}

CLEDVUMeter::CLEDVUMeter(const CLEDVUMeter& other)
    : CView(other),
      bitmap_(other.bitmap_),
      bitmap2_(other.bitmap2_),
      release_(other.release_),
      ledCount_(other.ledCount_),
      channels_(other.channels_),
      marginStart_(other.marginStart_),
      marginEnd_(other.marginEnd_),
      range_(other.range_),
      headroom_(other.headroom_),
      ledStep_(other.ledStep_),
      knee_(other.knee_),
      orientation_(other.orientation_)
{
    if (bitmap_)
        bitmap_->remember();
    if (bitmap2_)
        bitmap2_->remember();
    // Atomics cannot be copied, so each value is carried over by a load and a store. shownLeds_
    // keeps its initial all-ones value, so the copy's first update asks for a redraw.
    lastTick_.store(other.lastTick_.load(kRelaxed), kRelaxed);
    for (int i = 0; i < 2; ++i) {
        VU_INFO& to = vuInfo_[i];
        const VU_INFO& from = other.vuInfo_[i];
        to.value.store(from.value.load(kRelaxed), kRelaxed);
        to.peak.store(from.peak.load(kRelaxed), kRelaxed);
        to.level.store(from.level.load(kRelaxed), kRelaxed);
        to.peakTime.store(from.peakTime.load(kRelaxed), kRelaxed);
        to.rect = from.rect;
        to.channelBitmap = from.channelBitmap;
    }
}

CLEDVUMeter::~CLEDVUMeter()
{
    if (bitmap_)
        bitmap_->forget();
    if (bitmap2_)
        bitmap2_->forget();
}

bool CLEDVUMeter::isTypeOf(const char* name) const
{
    // A null name never matches.
    return name && (std::strcmp(name, "CLEDVUMeter") == 0 || CView::isTypeOf(name));
}

CView* CLEDVUMeter::newCopy() const
{
    return new CLEDVUMeter(*this);
}

float CLEDVUMeter::fallStep(int64_t now) const
{
    const int64_t last = lastTick_.load(kRelaxed);
    // A last tick of 0 means no update has happened yet, so the first update falls by a single dB.
    if (last == 0 && now > 0)
        return 1.0f;
    // A clock that went back (or wrapped) gives no fall rather than a rise.
    const double seconds = double(now - last + 40) * 0.001;
    // lastTick_ holds the previous tick plus 40, so now - last + 40 is the time since the previous
    // update. The peak falls half the range per second: 100 ms at range 90 gives 0.1 * 45 = 4.5
    // dB.
    return seconds > 0.0 ? float(seconds * (0.5 * double(range_))) : 0.0f;
}

void CLEDVUMeter::smooth(VU_INFO& info, float v) const
{
    float value = info.value.load(kRelaxed);
    // A rise is taken at once. A fall moves the fraction release_ of the way to the input on each
    // update, so with release 0.3 a value of 1.0 meeting silence goes 0.7, 0.49, 0.343.
    if (v > value)
        value = v;
    else
        value = float(double(value) + 1e-19 + double(v - value) * double(release_));
    // Within 0.0001 of the input the value snaps onto it, so a fall ends exactly instead of
    // approaching forever.
    if (std::fabs(v - value) < 0.0001f)
        value = v;
    info.value.store(value, kRelaxed);
}

void CLEDVUMeter::setVUValue(float* values, int count)
{
    setVUValueAt(values, count, int64_t(Ambri_getTicks()));
}

void CLEDVUMeter::setVUValueAt(const float* values, int count, int64_t now)
{
    // A null array changes nothing, not even the tick.
    if (!values)
        return;
    const float step = fallStep(now);
    // A count below the channel count leaves the other channels as they were. A count of 0 or less
    // updates no channel but still stores the tick and an empty summary.
    const int n = std::min(channels_, count);
    uint64_t leds = 0;
    for (int i = 0; i < n; ++i) {
        smooth(vuInfo_[i], sanitiseAmplitude(values[i]));
        updateLevel(vuInfo_[i], now, step);
        // 28 bits a channel: LEDs lit (pixels), the partial LED in eighths, the peak LED.
        const Extents e = extentsOf(vuInfo_[i]);
        const uint64_t channel = uint64_t(e.litLength & 0xFFF) | uint64_t(e.partialAlpha >> 5) << 12 |
                                 uint64_t(e.peakVisible) << 15 | uint64_t(e.peakStart & 0xFFF) << 16;
        // Channel 1 lands at bit 28, so the summary uses at most 56 bits. The initial shownLeds_
        // has bit 63 set and can never equal a summary, so the first update asks for a redraw.
        leds |= channel << (28 * i);
    }
    lastTick_.store(now + 40, kRelaxed);
    // exchange returns the previous summary, so a redraw is requested only when the lit LEDs
    // change, not on every value.
    if (shownLeds_.exchange(leds, kRelaxed) != leds)
        markDirtyFromAnyThread();
}

void CLEDVUMeter::updateLevel(VU_INFO& info, int64_t now, float step)
{
    // The level is in dB above the bottom of the scale: a value of 0.1 at range 90 gives -20 + 90
    // = 70. A value of 0 gives minus infinity and so ends at 0.
    float level = 20.0f * std::log10(info.value.load(kRelaxed)) + range_;
    if (!(level > 0.0f))
        level = 0.0f;
    else if (level > range_ + headroom_)
        level = range_ + headroom_;
    // Orientation 1 measures the level from the other end of the scale.
    if (orientation_ == 1)
        level = range_ - level;
    info.level.store(level, kRelaxed);
    const float peak = info.peak.load(kRelaxed);
    // The peak follows any rise at once and restarts its hold. After 1000 ms without a new peak it
    // drops by the fall step on each update, never below 0.
    if (level >= peak) {
        info.peak.store(level, kRelaxed);
        info.peakTime.store(now, kRelaxed);
    } else if (info.peakTime.load(kRelaxed) + 1000 < now) {
        info.peak.store(std::max(0.0f, peak - step), kRelaxed);
    }
}

CLEDVUMeter::Extents CLEDVUMeter::computeExtents(float pos, bool bottom, float peakPos, bool peakBottom) const
{
    Extents e;
    // last is the index of the top LED; with no LEDs it is 0.
    const float last = float(std::max(0, ledCount_ - 1));
    // Positions off the ends (NaN included) land on the first or the last LED.
    pos = pos > 0.0f ? std::min(pos, last) : 0.0f;
    peakPos = peakPos > 0.0f ? std::min(peakPos, last) : 0.0f;
    const int step = int(ledStep_);
    const int n = int(pos);
    if (!bottom) {
        // The lit length covers whole LEDs up to and including LED n, plus the start margin. Pos
        // 3.5 with margin 4 and step 6 gives 4 + 4 * 6 = 28 pixels, and the fraction 0.5 gives a
        // partial alpha of 127.
        e.litLength = int(float(marginStart_) + float(n + 1) * ledStep_);
        e.partialAlpha = int((pos - float(n)) * 255.0f);
    }
    if (e.partialAlpha > 0) {
        // The partial LED is the next step after the lit length (28 to 33 in that example); at n 0
        // the margin is left out.
        e.partialStart = n == 0 ? (n + 1) * step : marginStart_ + (n + 1) * step;
        e.partialEnd = e.partialStart - 1 + step;
    }
    if (!peakBottom) {
        const int pn = int(peakPos);
        // The peak moves to the LED above pn once its fraction reaches 1/255, so any visible
        // fraction moves it up.
        const int k = pn + ((peakPos - float(pn)) * 255.0f >= 1.0f ? 1 : 0);
        e.peakVisible = true;
        // A peak on LED 0 starts at pixel 0, with no margin.
        e.peakStart = k == 0 ? 0 : marginStart_ + k * step;
        e.peakEnd = e.peakStart - 1 + step;
    }
    return e;
}

void CLEDVUMeter::blit(CDrawContext* context, VU_INFO* info, const CRect& destination, const CPoint& source,
                       int alpha, bool blend) const
{
    // An empty or inverted destination draws nothing.
    if (destination.width() <= 0 || destination.height() <= 0)
        return;
    CBitmap* bitmap = info->channelBitmap;
    if (bitmap && bitmap->isLoaded()) {
        if (blend)
            bitmap->drawAlphaBlend(context, destination, source, static_cast<unsigned char>(alpha));
        else
            bitmap->draw(context, destination, source);
        return;
    }
    // No image: plain green LEDs, so a missing resource still shows the level.
    context->setFillColor(MakeCColor(60, 200, 80, static_cast<uint8_t>(alpha)));
    context->drawRect(destination, kDrawFilled);
}

void CLEDVUMeter::draw(CDrawContext* context)
{
    if (!context)
        return;
    // Additive mode adds the lit parts onto the background that shows the unlit LEDs. The mode is
    // set back to normal before returning.
    context->setDrawMode(kDrawModeAdditive);
    for (int i = 0; i < channels_; ++i) {
        if (orientation_ == 0)
            drawVU_Vert(context, &vuInfo_[i]);
        else
            drawVU_Horiz(context, &vuInfo_[i]);
    }
    context->setDrawMode(kDrawModeNormal);
    // Clearing the flag ends the current redraw request; the next one comes from a later change.
    setDirty(false);
}

namespace {

// Position on the LED scale of a level in dB above the bottom; bottom is set when nothing lights.
float scalePosition(float x, float range, float headroom, float knee, int leds, bool& bottom)
{
    const float last = float(std::max(0, leds - 1));
    bottom = false;
    // Levels above range use the part of the column above the knee. With range 90, headroom 6,
    // knee 0.857 and 15 LEDs, 93 dB gives (0.857 + 0.5 * 0.143) * 14, about 13.0. A headroom of 0
    // or less puts any such level at the top.
    if (x - range > 0.0f) {
        const float over = headroom > 0.0f ? std::min(1.0f, (x - range) / headroom) : 1.0f;
        return (knee + over * (1.0f - knee)) * last;
    }
    // Below range the scale is linear up to the knee: 45 dB of 90 gives 0.5 * 14 * 0.857, about
    // 6.0. A level of 0 or less, or a range of 0 or less, sets bottom.
    const float t = range > 0.0f ? x / range : 0.0f;
    bottom = !(t > 0.0f);
    return t * last * knee;
}

} // namespace

void CLEDVUMeter::scalePositions(const VU_INFO& info, float& pos, bool& bottom, float& peakPos, bool& peakBottom) const
{
    pos = scalePosition(info.level.load(kRelaxed), range_, headroom_, knee_, ledCount_, bottom);
    peakPos = scalePosition(info.peak.load(kRelaxed), range_, headroom_, knee_, ledCount_, peakBottom);
}

CLEDVUMeter::Extents CLEDVUMeter::extentsOf(const VU_INFO& info) const
{
    float pos = 0;
    float peakPos = 0;
    bool bottom = false;
    bool peakBottom = false;
    scalePositions(info, pos, bottom, peakPos, peakBottom);
    return computeExtents(pos, bottom, peakPos, peakBottom);
}

void CLEDVUMeter::layOut(VU_INFO* info) const
{
    // Assigning through the Extents base copies only the extent fields; the atomics, the rect and
    // the bitmap stay as they are.
    static_cast<Extents&>(*info) = extentsOf(*info);
}

void CLEDVUMeter::drawVU_Vert(CDrawContext* context, VU_INFO* info)
{
    if (!context || !info)
        return;
    // Extents are recomputed from the current atomics rather than taken from the summary, so a
    // drawing shows the newest values.
    layOut(info);
    const CRect& r = info->rect;
    // The column grows up from the rect's bottom. The source offset picks the same rows of the
    // bitmap, so the lit image lines up with the background.
    if (info->litLength > 0)
        blit(context, info, CRect(r.left, r.bottom + 1 - info->litLength, r.right, r.bottom),
             CPoint(0, std::max(0.0, r.bottom - info->litLength - r.top)), 255, true);
    if (info->partialAlpha > 0)
        blit(context, info, CRect(r.left, r.bottom - info->partialEnd, r.right, r.bottom - info->partialStart),
             CPoint(0, std::max(0.0, r.bottom - info->partialEnd - 1 - r.top)), info->partialAlpha, true);
    if (info->peakVisible)
        blit(context, info, CRect(r.left, r.bottom - info->peakEnd, r.right, r.bottom - info->peakStart),
             CPoint(0, std::max(0.0, r.bottom - info->peakEnd - 1 - r.top)), 128, true);
}

void CLEDVUMeter::drawVU_Horiz(CDrawContext* context, VU_INFO* info)
{
    if (!context || !info)
        return;
    layOut(info);
    const CRect& r = info->rect;
    // Without a bitmap, the rect's width stands in for the source width.
    const double bw = info->channelBitmap ? info->channelBitmap->getWidth() : r.width();
    // A part longer than the bitmap starts one pixel in, at the bitmap's left edge.
    auto part = [&](double left, double right, double sourceX, int alpha, bool blend) {
        if (sourceX < 0) {
            sourceX = 0;
            left += 1;
        }
        blit(context, info, CRect(left, r.top, right, r.bottom), CPoint(sourceX, 0), alpha, blend);
    };
    if (info->litLength > 0)
        part(r.right - info->litLength, r.right, bw - info->litLength, 255, false);
    if (info->partialAlpha > 0)
        part(r.right - 1 - info->partialEnd, r.right - 1 - info->partialStart, bw - 1 - info->partialEnd,
             info->partialAlpha, true);
    if (info->peakVisible)
        part(r.right - 1 - info->peakEnd, r.right - 1 - info->peakStart, bw - 1 - info->peakEnd, 128, true);
}

} // namespace Ambri
