/*
 * Applies a smoothed gain to a stereo block in place and keeps per-channel running extremes.
 * setGainCoeff stores the target in an atomic, and processReplaceMinMax reads it once per block.
 * That block either glides current_ toward the target sample by sample or, when settled, scales at
 * the target in a four-lane pass. Each block's minimum and maximum are then merged into the atomic
 * extremes. getAbsMin and getAbsMax read those, resetMinMax zeroes them, and reset also jumps the
 * gain to the target.
 */
#include "dsp/CGain.h"

#include "platform/ipp/ipps.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace DSP {

namespace {
// Each sample covers 0.5 % of the remaining distance: gliding from 0 to 1, one sample reaches
// 0.005 and 64 samples about 0.27.
constexpr double kGlide = 0.005;
// A block takes the settled path once the gain is within this distance of the target.
constexpr double kSettled = 1e-4;
} // namespace

void CGain::setGainCoeff(float gain)
{
    target_.store(gain, std::memory_order_relaxed);
}

void CGain::processReplaceMinMax(float** channels, long n)
{
    if (!channels || !channels[0] || !channels[1] || n < 1)
        return;
    float* left = channels[0];
    float* right = channels[1];
    const float target = target_.load(std::memory_order_relaxed);
    // The extremes start at 0, so a block's minimum is never above 0 and its maximum never below
    // it; an all-positive block reports a minimum of 0.
    float minL = 0.0f, maxL = 0.0f, minR = 0.0f, maxR = 0.0f;
    // Scales one frame and keeps its extremes.
    const auto scale = [&](long i, float gain) {
        const float l = left[i] * gain;
        const float r = right[i] * gain;
        left[i] = l;
        right[i] = r;
        minL = l < minL ? l : minL;
        maxL = l > maxL ? l : maxL;
        minR = r < minR ? r : minR;
        maxR = r > maxR ? r : maxR;
    };

    // Decided once per block: a block that starts gliding glides to its end.
    if (std::fabs(static_cast<double>(target) - 1e-19 - static_cast<double>(current_)) >= kSettled) {
        float current = current_;
        for (long i = 0; i < n; ++i) {
            current = static_cast<float>(current + static_cast<double>(target - current) * kGlide);
            scale(i, current);
        }
        // current_ is written back only here, and the settled path leaves it as it is, so it can
        // stay up to kSettled from the target while the target itself is applied.
        current_ = current;
    } else {
        // One pass: scale both channels and keep their extremes, four lanes at a time.
        typedef float v4f __attribute__((vector_size(16)));
        v4f mnL = {0, 0, 0, 0}, mxL = mnL, mnR = mnL, mxR = mnL;
        const v4f g = {target, target, target, target};
        long i = 0;
        // At unity (the gains' default) x 1 changes no sample: the pass only measures.
        const auto pass = [&](auto unity) {
            // Whole groups of four go through the vector loop; the remaining n % 4 frames are
            // handled at the end by scale.
            for (; i + 4 <= n; i += 4) {
                v4f l, r;
                std::memcpy(&l, left + i, sizeof l);
                std::memcpy(&r, right + i, sizeof r);
                // The unity branch skips the multiply and the stores; the measured lanes are the
                // unchanged input.
                if constexpr (!decltype(unity)::value) {
                    l *= g;
                    r *= g;
                    std::memcpy(left + i, &l, sizeof l);
                    std::memcpy(right + i, &r, sizeof r);
                }
                mnL = l < mnL ? l : mnL;
                mxL = l > mxL ? l : mxL;
                mnR = r < mnR ? r : mnR;
                mxR = r > mxR ? r : mxR;
            }
        };
        if (target == 1.0f)
            pass(std::true_type());
        else
            pass(std::false_type());
        // Folds the four lanes into the scalar extremes before the tail frames add theirs.
        for (int k = 0; k < 4; ++k) {
            minL = mnL[k] < minL ? mnL[k] : minL;
            maxL = mxL[k] > maxL ? mxL[k] : maxL;
            minR = mnR[k] < minR ? mnR[k] : minR;
            maxR = mxR[k] > maxR ? mxR[k] : maxR;
        }
        for (; i < n; ++i)
            scale(i, target);
    }
    // Per-block extremes are merged only after the whole block, so the shared atomics are touched
    // four times per call.
    mergeExtremes(minL, maxL, minR, maxR);
}

void CGain::mergeExtremes(float minL, float maxL, float minR, float maxR)
{
    // Only the audio thread raises the extremes; a concurrent reset may lose one block's worth.
    if (minL < minLeft_.load(std::memory_order_relaxed))
        minLeft_.store(minL, std::memory_order_relaxed);
    // Each stored extreme only widens: a block's value replaces it only if it is further from
    // zero.
    if (maxL > maxLeft_.load(std::memory_order_relaxed))
        maxLeft_.store(maxL, std::memory_order_relaxed);
    if (minR < minRight_.load(std::memory_order_relaxed))
        minRight_.store(minR, std::memory_order_relaxed);
    if (maxR > maxRight_.load(std::memory_order_relaxed))
        maxRight_.store(maxR, std::memory_order_relaxed);
}

void CGain::getAbsMin(float& left, float& right) const
{
    // Magnitude of the most negative sample seen: a minimum of -0.8 reads as 0.8.
    left = std::fabs(minLeft_.load(std::memory_order_relaxed));
    right = std::fabs(minRight_.load(std::memory_order_relaxed));
}

void CGain::getAbsMax(float& left, float& right) const
{
    left = std::fabs(maxLeft_.load(std::memory_order_relaxed));
    right = std::fabs(maxRight_.load(std::memory_order_relaxed));
}

void CGain::resetMinMax()
{
    minLeft_.store(0.0f, std::memory_order_relaxed);
    maxLeft_.store(0.0f, std::memory_order_relaxed);
    minRight_.store(0.0f, std::memory_order_relaxed);
    maxRight_.store(0.0f, std::memory_order_relaxed);
}

void CGain::reset()
{
    // The gain jumps to the target, so the next block takes the settled path at once instead of
    // gliding.
    current_ = target_.load(std::memory_order_relaxed);
    resetMinMax();
}

} // namespace DSP
