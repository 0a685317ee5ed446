#include "dsp/FXLimiter.h"

#include "dsp/Analyse.h"
#include "dsp/MEMORY.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kDbPerNeper = 8.685889638065037; // 20 / ln 10
constexpr float kSilence = 1e-12f;
constexpr long kDefaultBlocksize = 512;
constexpr float kLongestLookAheadMs = 1000.0f;

// Non-finite samples carry no level; treating them as silence keeps every follower finite.
inline float finiteMagnitude(float v)
{
    const float a = std::fabs(v);
    return a <= FLT_MAX ? a : 0.0f;
}

inline float finiteOrZero(float v)
{
    return std::fabs(v) <= FLT_MAX ? v : 0.0f;
}

// Working-time smoothing: 50 ms at the current rate.
float fallCoefficient(float rate)
{
    const double c = 1.0 - std::pow(0.01, 1.0 / (50.0 * rate * 0.001));
    return static_cast<float>(std::min(1.0, c));
}
} // namespace

FXLimiter::FXLimiter()
{
    fallCoeff_ = fallCoefficient(sampleRate_);
    updateCoefficients();
    applyLookAhead();
    setBlocksize(kDefaultBlocksize);
}

FXLimiter::~FXLimiter()
{
    DSP::MEMORY::freeBuffer(gainBuffer_);
    DSP::MEMORY::freeBuffer(peakRing_);
}

void FXLimiter::updateCoefficients()
{
    const double rate = sampleRate_;
    const double release = releaseTime_.load(std::memory_order_relaxed);
    attackCoeff_ = attackTime_ == 0.0f ? 1.0f
                                       : static_cast<float>(1.0 - std::exp(-kLn2 / (attackTime_ * 0.001 * rate)));
    releaseCoeff_ = release == 0.0 ? 1.0f : static_cast<float>(std::exp(-kLn2 / (release * 0.001 * rate)));
    c_ = std::pow(threshold_, 1.0f - k_);
    makeUp_ = (1.0f / c_ + 1.0f) * 0.5f;
    gainBelowThreshold_ = 1.0f;
}

void FXLimiter::applyLookAhead()
{
    // The delay and the ring follow the time in ms at the current rate. The ring holds one entry more
    // than the delay, so a peak stays held until its sample has left the delay.
    const double ms = lookAheadMs_;
    const long n = static_cast<long>(ms * 0.001 * sampleRate_ + 1.0);
    const double plannedRate = std::max(sampleRate_, kLargestPlannedRate);
    const long planned = std::max(n, static_cast<long>(ms * 0.001 * plannedRate + 1.0));

    if (ringCapacity_ < planned + 1) {
        float* fresh = DSP::MEMORY::getEmptyBufferFloat(planned + 2);
        if (fresh) {
            DSP::MEMORY::freeBuffer(peakRing_);
            peakRing_ = fresh;
            ringCapacity_ = planned + 1;
        }
    }
    if (ringCapacity_ < n + 1)
        return; // allocation failed: keep the previous, consistent set-up
    DSP::MEMORY::clearBuffer(peakRing_, ringCapacity_);
    ringLength_ = n + 1;
    ringWrite_ = 0;
    heldPeak_ = 0.0f;
    countdown_ = 0;

    delay_.setDelaySamples(planned); // grows only beyond the current capacity
    delay_.setDelaySamples(n);
    delay_.reset();
}

void FXLimiter::setSampleRate(float rate)
{
    if (!(rate > 0.0f) || !std::isfinite(rate))
        return;
    sampleRate_ = rate;
    fallCoeff_ = fallCoefficient(rate);
    coefficientsDirty_.store(false, std::memory_order_relaxed);
    updateCoefficients();
    delay_.setSampleRate(rate);
    applyLookAhead();
}

void FXLimiter::reset()
{
    delay_.reset();
    DSP::MEMORY::clearBuffer(peakRing_, ringCapacity_);
    heldPeak_ = 0.0f;
    countdown_ = 0;
    safetyLeft_ = 0.0f;
    safetyRight_ = 0.0f;
    envelope_ = 1.0f;
    currentGain_.store(1.0f, std::memory_order_relaxed);
}

void FXLimiter::setBlocksize(long n)
{
    if (n < 1)
        return;
    float* fresh = DSP::MEMORY::getEmptyBufferFloat(n);
    if (!fresh)
        return;
    DSP::MEMORY::freeBuffer(gainBuffer_);
    gainBuffer_ = fresh;
    blockSize_ = n;
    heldPeak_ = 0.0f;
    countdown_ = 0; // rescan the ring on the next sample
}

void FXLimiter::setParameter(int id, float value)
{
    switch (id) {
    case kRelease:
        if (std::isfinite(value))
            releaseTime_.store(value < 0.0f ? 0.0f : value, std::memory_order_relaxed);
        break;
    case kOutput:
        if (std::isfinite(value))
            outputFactor_.store(value, std::memory_order_relaxed);
        break;
    case kPassThrough: {
        const bool on = value >= 0.5f;
        passThrough_.store(on, std::memory_order_relaxed);
        if (on)
            currentGain_.store(1.0f, std::memory_order_relaxed);
        break;
    }
    default:
        break;
    }
    // The audio thread owns the coefficients; it picks the change up at its next block.
    coefficientsDirty_.store(true, std::memory_order_release);
}

void FXLimiter::setLookAhead(float ms)
{
    if (!(ms >= 0.0f) || ms > kLongestLookAheadMs)
        return;
    lookAheadMs_ = ms;
    applyLookAhead();
}

inline float FXLimiter::enterPeak(float l, float r)
{
    const float al = finiteMagnitude(l);
    const float ar = finiteMagnitude(r);
    const float p = al > ar ? al : ar;
    peakRing_[ringWrite_] = p;
    if (++ringWrite_ >= ringLength_)
        ringWrite_ = 0;
    return p;
}

void FXLimiter::process(float* left, float* right, long n)
{
    if (!left || !right || n < 1 || !peakRing_ || !gainBuffer_)
        return;
    if (coefficientsDirty_.exchange(false, std::memory_order_acquire))
        updateCoefficients();

    if (passThrough_.load(std::memory_order_relaxed)) {
        processPassThrough(left, right, n);
        return;
    }
    // Settings as they stand when the block begins.
    const bool autoRelease = releaseTime_.load(std::memory_order_relaxed) <= 1.0f;
    const float outGain = outputFactor_.load(std::memory_order_relaxed) * makeUp_;
    for (long done = 0; done < n;) {
        const long part = std::min(n - done, blockSize_);
        processActive(left + done, right + done, part, autoRelease, outGain);
        done += part;
    }
}

void FXLimiter::processPassThrough(float* left, float* right, long n)
{
    for (long i = 0; i < n; ++i) {
        enterPeak(left[i], right[i]);
        delay_.processReplace(left[i], right[i]);
    }
    // Rescan on the first active sample, so peaks still inside the delay are honoured.
    heldPeak_ = 0.0f;
    countdown_ = 0;
}

void FXLimiter::processActive(float* left, float* right, long n, bool autoRelease, float outGain)
{
    float* gain = gainBuffer_;

    // Look-ahead peak: the largest peak still inside the delay, without a ring scan per sample.
    const bool silent = DSP::Analyse::getAbsMax(left, n) < kSilence &&
                        DSP::Analyse::getAbsMax(right, n) < kSilence &&
                        DSP::Analyse::getMax(peakRing_, ringLength_) < kSilence;
    if (silent) {
        DSP::MEMORY::clearBuffer(gain, n);
    } else {
        for (long i = 0; i < n; ++i) {
            const float p = enterPeak(left[i], right[i]);
            if (--countdown_ <= 0) {
                heldPeak_ = DSP::Analyse::getMax(peakRing_, ringLength_);
                countdown_ = ringLength_;
            }
            gain[i] = heldPeak_;
            if (p > heldPeak_) {
                heldPeak_ = p;
                countdown_ = ringLength_;
            }
        }
    }

    const float releaseScale = static_cast<float>(-kLn2 / (0.001 * sampleRate_));
    const float attack = attackCoeff_;
    const float threshold = threshold_;
    const double exponent = static_cast<double>(k_) - 1.0;
    const double c = c_;
    float release = releaseCoeff_;
    float envelope = envelope_;
    float safetyL = safetyLeft_;
    float safetyR = safetyRight_;
    float working = autoReleaseTime_;
    float g = currentGain_.load(std::memory_order_relaxed);
    float target = 0.0f;
    float targetFor = std::numeric_limits<float>::quiet_NaN();
    float releaseFor = std::numeric_limits<float>::quiet_NaN();

    for (long i = 0; i < n; ++i) {
        const float pk = gain[i];
        if (pk > envelope)
            envelope = static_cast<float>(static_cast<double>(envelope + (pk - envelope) * attack) + 1e-19);
        else
            envelope = static_cast<float>(static_cast<double>(pk + (envelope - pk) * release) + 1e-19);

        g = gainBelowThreshold_;
        if (envelope > threshold)
            g = static_cast<float>(std::pow(static_cast<double>(envelope), exponent) * c);

        float l = left[i];
        float r = right[i];
        delay_.processReplace(l, r);
        l = finiteOrZero(l);
        r = finiteOrZero(r);

        if (autoRelease && g != 0.0f) {
            // 1.1 ms without reduction, 30.6 ms at 6 dB, 651.1 ms at 24 dB and more; single precision
            // is ample for a time constant. The target only moves with the gain and the coefficient only
            // with the working time, so both are recomputed only then (the same values, without a log
            // and an exp per sample while the gain holds).
            if (g != targetFor) {
                const float dB = std::log(g) * static_cast<float>(kDbPerNeper);
                const float o = std::min(1.0f, std::max(0.0f, dB / -24.0f));
                const float u = 1.0f - o;
                target = (1.0f - 7.0f * u / (6.0f * u + 1.0f)) * 650.0f + 0.1f + 1.0f;
                targetFor = g;
            }
            const float t = target;
            const float coeff = t > working ? riseCoeff_ : fallCoeff_;
            working = static_cast<float>(working + (t - working) * coeff + 1e-19);
            if (!(working == releaseFor)) {
                release = std::exp(releaseScale / working);
                releaseFor = working;
            }
        }

        l *= g;
        r *= g;

        // Safety divider: whatever still exceeds full scale is divided by its own follower.
        const float al = std::fabs(l);
        safetyL = al > safetyL ? al : static_cast<float>(safetyL + 1e-24 + (al - safetyL) * 1e-4);
        if (safetyL > 1.0f)
            l /= safetyL;
        const float ar = std::fabs(r);
        safetyR = ar > safetyR ? ar : static_cast<float>(safetyR + 1e-24 + (ar - safetyR) * 1e-4);
        if (safetyR > 1.0f)
            r /= safetyR;

        left[i] = l * outGain;
        right[i] = r * outGain;
    }

    releaseCoeff_ = release;
    envelope_ = envelope;
    safetyLeft_ = safetyL;
    safetyRight_ = safetyR;
    autoReleaseTime_ = working;
    currentGain_.store(g, std::memory_order_relaxed);
}
