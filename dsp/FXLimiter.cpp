#include "dsp/FXLimiter.h"

#include "dsp/MEMORY.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kDbPerNeper = 8.685889638065037; // 20 / ln 10
constexpr float kSilence = 1e-12f;
constexpr long kDefaultBlocksize = 512;
constexpr float kLongestLookAheadMs = 1000.0f;

typedef float v4f __attribute__((vector_size(16)));
typedef int v4i __attribute__((vector_size(16)));

inline v4f load4(const float* p)
{
    v4f v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store4(float* p, v4f v)
{
    std::memcpy(p, &v, sizeof v);
}

inline v4f splat(float x)
{
    return v4f{x, x, x, x};
}

inline v4f abs4(v4f v)
{
    return reinterpret_cast<v4f>(reinterpret_cast<v4i>(v) & 0x7FFFFFFF);
}

// Non-finite samples carry no level; treating them as silence keeps every follower finite.
inline float finiteMagnitude(float v)
{
    const float a = std::fabs(v);
    return a <= FLT_MAX ? a : 0.0f;
}

inline v4f finiteMagnitude4(v4f v)
{
    const v4f a = abs4(v);
    return a <= splat(FLT_MAX) ? a : splat(0.0f);
}

inline float finiteOrZero(float v)
{
    return std::fabs(v) <= FLT_MAX ? v : 0.0f;
}

inline v4f finiteOrZero4(v4f v)
{
    return abs4(v) <= splat(FLT_MAX) ? v : splat(0.0f);
}

inline float pairPeak(float l, float r)
{
    const float al = finiteMagnitude(l);
    const float ar = finiteMagnitude(r);
    return al > ar ? al : ar;
}

// One envelope step towards the look-ahead peak pk. The 1e-19 that keeps it out of denormals is added in
// double precision and rounded back; from 2^-38 up that changes nothing, so it is done only below.
inline float envelopeStep(float envelope, float pk, float attack, float release)
{
    const float e = pk > envelope ? envelope + (pk - envelope) * attack : pk + (envelope - pk) * release;
    return e >= 0x1p-38f ? e : static_cast<float>(static_cast<double>(e) + 1e-19);
}

// The pair peaks of a block into peaks[], and whether both channels are silent as the block's largest
// magnitudes measure it (ippsMax/ippsMin semantics: a NaN is skipped unless it is the first sample, where it
// makes the measure NaN and so not silent; an infinity is loud).
bool measurePeaks(const float* left, const float* right, long n, float* peaks)
{
    v4f loud = splat(0.0f);
    long i = 0;
    for (; i + 4 <= n; i += 4) {
        const v4f l = load4(left + i);
        const v4f r = load4(right + i);
        const v4f ml = finiteMagnitude4(l);
        const v4f mr = finiteMagnitude4(r);
        store4(peaks + i, ml > mr ? ml : mr);
        loud = abs4(l) >= splat(kSilence) ? splat(1.0f) : loud;
        loud = abs4(r) >= splat(kSilence) ? splat(1.0f) : loud;
    }
    bool silent = loud[0] == 0.0f && loud[1] == 0.0f && loud[2] == 0.0f && loud[3] == 0.0f;
    for (; i < n; ++i) {
        peaks[i] = pairPeak(left[i], right[i]);
        silent = silent && !(std::fabs(left[i]) >= kSilence) && !(std::fabs(right[i]) >= kSilence);
    }
    return silent && !std::isnan(left[0]) && !std::isnan(right[0]);
}

// Largest entry of the peak ring (finite magnitudes: never NaN, never -0).
float ringMax(const float* ring, long n)
{
    v4f m = splat(0.0f);
    long i = 0;
    for (; i + 4 <= n; i += 4) {
        const v4f v = load4(ring + i);
        m = v > m ? v : m;
    }
    float result = std::max(std::max(m[0], m[1]), std::max(m[2], m[3]));
    for (; i < n; ++i)
        result = ring[i] > result ? ring[i] : result;
    return result;
}

bool isConstant(const float* data, long n, float value)
{
    v4i differ = {0, 0, 0, 0};
    long i = 0;
    for (; i + 4 <= n; i += 4)
        differ |= load4(data + i) != splat(value);
    bool same = (differ[0] | differ[1] | differ[2] | differ[3]) == 0;
    for (; i < n && same; ++i)
        same = data[i] == value;
    return same;
}

// One channel of a settled stretch after the delay: non-finite samples silenced, the constant gain g and the
// output factor, in the order the sample-by-sample path applies them.
template <bool Unity>
void scaleSettled(float* x, long n, float g, float outGain)
{
    long i = 0;
    for (; i + 4 <= n; i += 4) {
        const v4f y = finiteOrZero4(load4(x + i));
        store4(x + i, Unity ? y : y * g * outGain);
    }
    for (; i < n; ++i)
        x[i] = Unity ? finiteOrZero(x[i]) : finiteOrZero(x[i]) * g * outGain;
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
    DSP::MEMORY::freeBuffer(peakBuffer_);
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
    float* peaks = DSP::MEMORY::getEmptyBufferFloat(n);
    if (!fresh || !peaks) {
        DSP::MEMORY::freeBuffer(fresh);
        DSP::MEMORY::freeBuffer(peaks);
        return;
    }
    DSP::MEMORY::freeBuffer(gainBuffer_);
    DSP::MEMORY::freeBuffer(peakBuffer_);
    gainBuffer_ = fresh;
    peakBuffer_ = peaks;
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

void FXLimiter::process(float* left, float* right, long n)
{
    if (!left || !right || n < 1 || !peakRing_ || !gainBuffer_ || !peakBuffer_)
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
        peakRing_[ringWrite_] = pairPeak(left[i], right[i]);
        if (++ringWrite_ >= ringLength_)
            ringWrite_ = 0;
        delay_.processReplace(left[i], right[i]);
    }
    // Rescan on the first active sample, so peaks still inside the delay are honoured.
    heldPeak_ = 0.0f;
    countdown_ = 0;
}

void FXLimiter::processActive(float* left, float* right, long n, bool autoRelease, float outGain)
{
    // Until the first look-ahead peak above the threshold the gain cannot leave its below-threshold value,
    // provided the envelope is not above the threshold now and no follower divides. The ring covers the
    // whole delay, so every sample leaving the delay there is at or below its look-ahead peak.
    const long delay = delay_.getDelayTimeSamples();
    const bool calm = settledPathEnabled_ && envelope_ <= threshold_ && safetyLeft_ <= 1.0f &&
                      safetyRight_ <= 1.0f && delay >= 1 && delay < ringLength_;
    long settled = 0;
    if (measurePeaks(left, right, n, peakBuffer_) && ringMax(peakRing_, ringLength_) < kSilence) {
        // Silence in and in the ring: the peak stage rests (ring and countdown stay).
        DSP::MEMORY::clearBuffer(gainBuffer_, n);
        if (calm) {
            settled = n;
            followEnvelope(gainBuffer_, n, autoRelease);
        }
    } else {
        settled = autoRelease ? trackPeaks<true>(n, calm) : trackPeaks<false>(n, calm);
    }
    if (settled > 0)
        processSettled(left, right, settled, outGain);
    if (settled < n)
        processLimiting(left + settled, right + settled, gainBuffer_ + settled, n - settled, autoRelease, outGain);
}

template <bool Auto>
long FXLimiter::trackPeaks(long n, bool calm)
{
    const float* peaks = peakBuffer_;
    float* gain = gainBuffer_;
    const float threshold = threshold_;
    const float attack = attackCoeff_;
    const float g = gainBelowThreshold_;
    float release = releaseCoeff_;
    float envelope = envelope_;
    AutoRelease timing(*this);

    // The held peak avoids a ring scan per sample: a full scan only when the countdown expires. While the
    // stretch is settled the envelope follows in the same pass (it is the only thing there that moves per
    // sample, exactly as in processLimiting).
    float held = heldPeak_;
    long countdown = countdown_;
    long write = ringWrite_;
    const auto enter = [&](long i) {
        peakRing_[write] = peaks[i];
        if (++write >= ringLength_)
            write = 0;
        if (--countdown <= 0) {
            held = ringMax(peakRing_, ringLength_);
            countdown = ringLength_;
        }
        gain[i] = held;
    };
    const auto raise = [&](long i) {
        if (peaks[i] > held) {
            held = peaks[i];
            countdown = ringLength_;
        }
    };
    long i = 0;
    long settled = 0;
    if (calm) {
        for (; i < n; ++i) {
            enter(i);
            if (held > threshold)
                break; // the first sample that can change the gain
            envelope = envelopeStep(envelope, held, attack, release);
            if (Auto && g != 0.0f)
                timing.step(g, release);
            raise(i);
        }
        settled = i;
        if (i < n)
            raise(i++);
    }
    for (; i < n; ++i) {
        enter(i);
        raise(i);
    }
    heldPeak_ = held;
    countdown_ = countdown;
    ringWrite_ = write;
    envelope_ = envelope;
    releaseCoeff_ = release;
    timing.store(*this);
    return settled;
}

void FXLimiter::processSettled(float* left, float* right, long n, float outGain)
{
    const float g = gainBelowThreshold_;
    float* channels[2] = {left, right};
    delay_.process(channels, channels, n);
    settledSamples_ += n;
    // x 1 leaves every finite sample as it is, so unity gains need no multiply.
    for (float* x : channels) {
        if (g == 1.0f && outGain == 1.0f)
            scaleSettled<true>(x, n, g, outGain);
        else
            scaleSettled<false>(x, n, g, outGain);
    }
    // The safety followers stay where they are. Both are at or below full scale here (the stretch is only
    // settled then) and every sample leaving the delay is too, so sample by sample they would stay there,
    // never dividing. A follower at or below full scale is never read except to be replaced outright by a
    // louder sample, so its exact value cannot reach the output and moving it on per sample (a recursion
    // through double precision) would only cost time.
    currentGain_.store(g, std::memory_order_relaxed);
}

void FXLimiter::followEnvelope(const float* peaks, long n, bool autoRelease)
{
    const float attack = attackCoeff_;
    float release = releaseCoeff_;
    float envelope = envelope_;
    if (!autoRelease) {
        // A steady peak with the envelope already resting on it moves nothing (digital silence, a held level).
        const float pk = peaks[0];
        if (envelopeStep(envelope, pk, attack, release) == envelope && isConstant(peaks, n, pk))
            return;
        for (long i = 0; i < n; ++i)
            envelope = envelopeStep(envelope, peaks[i], attack, release);
        envelope_ = envelope;
        return;
    }
    AutoRelease timing(*this);
    const float g = gainBelowThreshold_;
    for (long i = 0; i < n; ++i) {
        envelope = envelopeStep(envelope, peaks[i], attack, release);
        if (g != 0.0f)
            timing.step(g, release);
    }
    timing.store(*this);
    envelope_ = envelope;
    releaseCoeff_ = release;
}

FXLimiter::AutoRelease::AutoRelease(const FXLimiter& owner)
    : working_(owner.autoReleaseTime_), riseCoeff_(owner.riseCoeff_), fallCoeff_(owner.fallCoeff_),
      releaseScale_(static_cast<float>(-kLn2 / (0.001 * owner.sampleRate_)))
{
}

void FXLimiter::AutoRelease::step(float g, float& release)
{
    // 1.1 ms without reduction, 30.6 ms at 6 dB, 651.1 ms at 24 dB and more; single precision is ample for a
    // time constant. The target only moves with the gain and the coefficient only with the working time, so
    // both are recomputed only then (the same values, without a log and an exp per sample while the gain
    // holds).
    if (g != targetFor_) {
        const float dB = std::log(g) * static_cast<float>(kDbPerNeper);
        const float o = std::min(1.0f, std::max(0.0f, dB / -24.0f));
        const float u = 1.0f - o;
        target_ = (1.0f - 7.0f * u / (6.0f * u + 1.0f)) * 650.0f + 0.1f + 1.0f;
        targetFor_ = g;
    }
    const float t = target_;
    const float coeff = t > working_ ? riseCoeff_ : fallCoeff_;
    working_ = static_cast<float>(working_ + (t - working_) * coeff + 1e-19);
    if (!(working_ == releaseFor_)) {
        release = std::exp(releaseScale_ / working_);
        releaseFor_ = working_;
    }
}

void FXLimiter::AutoRelease::store(FXLimiter& owner) const
{
    owner.autoReleaseTime_ = working_;
}

void FXLimiter::processLimiting(float* left, float* right, const float* peaks, long n, bool autoRelease,
                                float outGain)
{
    const float attack = attackCoeff_;
    const float threshold = threshold_;
    const double exponent = static_cast<double>(k_) - 1.0;
    const double c = c_;
    float release = releaseCoeff_;
    float envelope = envelope_;
    float safetyL = safetyLeft_;
    float safetyR = safetyRight_;
    float g = currentGain_.load(std::memory_order_relaxed);
    AutoRelease timing(*this);

    for (long i = 0; i < n; ++i) {
        envelope = envelopeStep(envelope, peaks[i], attack, release);

        g = gainBelowThreshold_;
        if (envelope > threshold)
            g = static_cast<float>(std::pow(static_cast<double>(envelope), exponent) * c);

        float l = left[i];
        float r = right[i];
        delay_.processReplace(l, r);
        l = finiteOrZero(l);
        r = finiteOrZero(r);

        if (autoRelease && g != 0.0f)
            timing.step(g, release);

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
    timing.store(*this);
    currentGain_.store(g, std::memory_order_relaxed);
}
