#include "effect/CVorlaneEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/ipp/ipps.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

template <typename T>
T clampUnit(T v)
{
    return v < T(0) ? T(0) : (v > T(1) ? T(1) : v);
}

// Truncation toward zero into an int32, safe for any double (NaN gives 0).
int32_t truncToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// Samples of a millisecond length: the product in single precision, the scaling in double.
int32_t msToSamples(float rate, float ms)
{
    return truncToInt(double(rate * ms) * 0.001);
}

} // namespace

CVorlaneEngine::CVorlaneEngine()
{
    filter_.mode = 1;  // two-pole low-pass
    filter_.setSamplerate(sampleRate_);
    recomputeDerivedLengths();
}

CVorlaneEngine::~CVorlaneEngine()
{
    freeArrays();
}

void CVorlaneEngine::freeArrays()
{
    ippsFree(ringBaseL_);
    ippsFree(ringBaseR_);
    ippsFree(captureBaseL_);
    ippsFree(captureBaseR_);
    ringBaseL_ = ringBaseR_ = captureBaseL_ = captureBaseR_ = nullptr;
    ringL_ = ringR_ = captureL_ = captureR_ = nullptr;
}

// New cleared arrays of used + 2 x kGuard floats for both channels; the old ones are released afterwards.
void CVorlaneEngine::replaceGuardedPair(int used, float*& left, float*& right)
{
    const int total = used + 2 * kGuard;
    float* l = ippsMalloc_32f(total);
    float* r = ippsMalloc_32f(total);
    ippsZero_32f(l, total);
    ippsZero_32f(r, total);
    ippsFree(left);
    ippsFree(right);
    left = l;
    right = r;
}

float CVorlaneEngine::quantiseSteps(float x, float q)
{
    const float levels = (1.0f - q) * 255.0f;
    if (levels <= 0.0f)
        return x > 0.5f ? 1.0f : 0.0f;
    const float h = float(std::floor(double(x * levels)) / double(levels));
    if (h == 0.0f && x > 0.0f)
        return 1.0f / 255.0f;
    return h;
}

float CVorlaneEngine::powerDownNormalised(float ms)
{
    const float u = (ms - 5.0f) / 4995.0f;
    return 21.0f * u / (1.0f + 20.0f * u);
}

void CVorlaneEngine::setSampleRate(float rate)
{
    if (!(rate > 0.0f) || !std::isfinite(rate))
        return;
    sampleRate_ = rate;
    inverseSampleRate_ = 1.0 / double(rate);

    const uint32_t newRing = uint32_t(std::max<int32_t>(kGuard, msToSamples(rate, kMaxPowerDownMs * 1.2f)));
    if (newRing != ringSize_ || ringBaseL_ == nullptr) {
        replaceGuardedPair(int(newRing), ringBaseL_, ringBaseR_);
        ringL_ = ringBaseL_ + kGuard;
        ringR_ = ringBaseR_ + kGuard;
        ringSize_ = newRing;
        writeIndex_ = 0;
        readPosition_ = 0.0;
    }

    captureLength_ = uint32_t(std::max<int32_t>(1, msToSamples(rate, kCaptureMs)));
    replaceGuardedPair(int(captureLength_), captureBaseL_, captureBaseR_);
    captureL_ = captureBaseL_ + kGuard;
    captureR_ = captureBaseR_ + kGuard;
    captureActive_ = false;
    captureCount_ = 0;

    filter_.setSamplerate(rate);
    // Lengths in samples follow the rate, so a power down keeps its time and never outgrows
    // the ring or the capture.
    recomputeDerivedLengths();
}

void CVorlaneEngine::recomputeDerivedLengths()
{
    STATE_INFO& s = state;
    const float sr = sampleRate_;

    const int32_t pd = std::max<int32_t>(1, msToSamples(sr, s.powerDownMs));
    s.downStep = 1.0 / pd;

    const int32_t tenMs = std::max<int32_t>(1, msToSamples(sr, 10.0f));
    if (pd >= tenMs) {
        s.endFadeStart = pd - tenMs;
        s.endFadeStep = 1.0 / tenMs;
    } else {
        s.endFadeStart = 0;
        s.endFadeStep = 1.0 / pd;
    }

    s.powerUpSamples = std::max<int32_t>(0, msToSamples(sr, s.powerUpMs));
    s.upStep = 1.0 / std::max<int32_t>(1, s.powerUpSamples);

    const int32_t fadeIn = msToSamples(sr, s.fadeInMs);
    // A zero-length fade-in completes within one sample.
    s.fadeInStep = fadeIn > 0 ? 1.0 / fadeIn : 1.0;

    float crossMs = float(truncToInt(double(s.powerUpMs * s.xFadeAmount)));
    crossMs = std::clamp(crossMs, 0.0f, kMaxCrossFadeMs);
    s.xFadeSamples = std::max<int32_t>(0, msToSamples(sr, crossMs));
}

void CVorlaneEngine::recomputeQuantiser(float stepSize)
{
    STATE_INFO& s = state;
    const float b = std::max(0.0f, 0.98f - 0.98f * s.powerDownNorm);
    if (stepSize > 0.01f) {
        const float q = (b + (1.0f - b) * stepSize) * 0.1f;
        s.quantiser = float(double(q) * 0.8 + 0.8999999985098839);
    } else {
        s.quantiser = 0.0f;
    }
}

void CVorlaneEngine::setNumSincTaps(int taps)
{
    numSincTaps_ = (taps == 4 || taps == 8 || taps == 16) ? taps : 16;
    sinc_.setTapsPerSide(numSincTaps_);
}

void CVorlaneEngine::resetState()
{
    if (ringBaseL_ != nullptr) {
        std::memset(ringBaseL_, 0, sizeof(float) * (ringSize_ + 2 * kGuard));
        std::memset(ringBaseR_, 0, sizeof(float) * (ringSize_ + 2 * kGuard));
    }
    state.envelope = 0.0;
    filterEnvelope_ = 0.0;
    envelopeCounter_ = 0;
    state.stopped = false;
    state.running = true;
    writeIndex_ = 0;
    readPosition_ = 0.0;
    state.fadeVolume = 1.0;
    state.fadeInActive = false;
    captureActive_ = false;
    speedSlipPhase_ = volumeSlipPhase_ = filterSlipPhase_ = 0.0;
}

void CVorlaneEngine::switchStopState(bool stop)
{
    STATE_INFO& s = state;
    const bool old = s.stopped;
    s.stopped = stop;
    s.running = !stop;
    if (old == stop)
        return;

    bool interrupted = false;
    int32_t count = 0;
    if (stop) {
        s.fadeInActive = false;
        interrupted = s.envelope > 0.0;
        // The power down continues from the current envelope.
        envelopeCounter_ = truncToInt(s.envelope / s.downStep);
        count = truncToInt((1.0 - s.envelope) * s.powerUpSamples);
        captureActive_ = false;
    } else {
        interrupted = s.envelope < 1.0;
        const int32_t done = truncToInt((1.0 - s.envelope) * s.powerUpSamples);
        if (int64_t(s.powerUpSamples) - s.xFadeSamples - done < 0) {
            s.xFadeStart = done;
            s.xFadeLength = s.powerUpSamples - done;
        } else {
            s.xFadeStart = s.powerUpSamples - s.xFadeSamples;
            s.xFadeLength = s.xFadeSamples;
        }
        count = truncToInt(s.envelope / s.downStep);
    }

    if (interrupted && s.xFadeSamples > 0 && ringL_ != nullptr && captureL_ != nullptr) {
        // Only real input is captured: no more than the old path has ahead of it up to the
        // newest written sample, and no more than the capture holds.
        const int64_t start = int64_t(std::floor(readPosition_)) % int64_t(ringSize_);
        const uint32_t first = uint32_t(start < 0 ? start + ringSize_ : start);
        int64_t ahead = int64_t(writeIndex_) - int64_t(first);
        if (ahead < 0)
            ahead += ringSize_;
        int64_t m = std::min<int64_t>(s.xFadeSamples, count);
        m = std::min<int64_t>(m, ahead);
        m = std::min<int64_t>(m, captureLength_);
        if (m > 0) {
            const uint32_t tail = uint32_t(std::min<int64_t>(m, int64_t(ringSize_) - first));
            std::memcpy(captureL_, ringL_ + first, sizeof(float) * tail);
            std::memcpy(captureR_, ringR_ + first, sizeof(float) * tail);
            if (tail < m) {
                std::memcpy(captureL_ + tail, ringL_, sizeof(float) * size_t(m - tail));
                std::memcpy(captureR_ + tail, ringR_, sizeof(float) * size_t(m - tail));
            }
            captureCount_ = int32_t(m);
            // The old path fades out within what was captured (it reads at most one sample
            // per output sample).
            captureFadeLength_ = int32_t(m);
            captureRemaining_ = captureFadeLength_;
            capturePosition_ = 0.0;
            captureActive_ = true;
        }
    }

    // The new path starts at the newest input.
    readPosition_ = double(writeIndex_);
    speedSlipPhase_ = volumeSlipPhase_ = filterSlipPhase_ = 0.0;
}

void CVorlaneEngine::writeRing(float** in, long n)
{
    if (ringL_ == nullptr || n <= 0)
        return;
    const float* srcL = in[0];
    const float* srcR = in[1];
    long count = n;
    if (count > long(ringSize_)) {
        // Only the newest ring-full survives anyway.
        const long skip = count - long(ringSize_);
        srcL += skip;
        srcR += skip;
        writeIndex_ = uint32_t((writeIndex_ + uint64_t(skip)) % ringSize_);
        count = long(ringSize_);
    }
    const uint32_t first = uint32_t(std::min<long>(count, long(ringSize_ - writeIndex_)));
    std::memcpy(ringL_ + writeIndex_, srcL, sizeof(float) * first);
    std::memcpy(ringR_ + writeIndex_, srcR, sizeof(float) * first);
    const bool wrapped = first < uint32_t(count);
    if (wrapped) {
        std::memcpy(ringL_, srcL + first, sizeof(float) * size_t(count - first));
        std::memcpy(ringR_, srcR + first, sizeof(float) * size_t(count - first));
    }
    const uint32_t start = writeIndex_;
    writeIndex_ = uint32_t((uint64_t(writeIndex_) + uint64_t(count)) % ringSize_);

    // Keep the guards mirroring the other end of the ring.
    const bool touchesHead = wrapped || start < uint32_t(kGuard);
    const bool touchesTail = wrapped || start + uint32_t(count) > ringSize_ - uint32_t(kGuard);
    if (touchesHead) {
        std::memcpy(ringL_ + ringSize_, ringL_, sizeof(float) * kGuard);
        std::memcpy(ringR_ + ringSize_, ringR_, sizeof(float) * kGuard);
    }
    if (touchesTail) {
        std::memcpy(ringL_ - kGuard, ringL_ + ringSize_ - kGuard, sizeof(float) * kGuard);
        std::memcpy(ringR_ - kGuard, ringR_ + ringSize_ - kGuard, sizeof(float) * kGuard);
    }
}

void CVorlaneEngine::captureFade(float speed, float& share, float& left, float& right)
{
    const float h = float(captureRemaining_) / float(captureFadeLength_);
    share = 1.0f - h;
    const int32_t ci = int32_t(capturePosition_);
    float cL = 0.0f, cR = 0.0f;
    if (ci >= 0 && ci < captureCount_) {
        cL = captureL_[ci];
        cR = captureR_[ci];
        if (ci + 1 < captureCount_) {
            const float t = float(capturePosition_ - ci);
            cL += (captureL_[ci + 1] - cL) * t;
            cR += (captureR_[ci + 1] - cR) * t;
        }
    } else if (captureCount_ > 0) {
        cL = captureL_[captureCount_ - 1];
        cR = captureR_[captureCount_ - 1];
    }
    left = h * cL;
    right = h * cR;
    capturePosition_ += speed;
    if (--captureRemaining_ <= 0)
        captureActive_ = false;
}

double CVorlaneEngine::slipWobble(double phase) const
{
    return (1.0 - slipDepth) + (std::sin(kPi * phase) + 1.0) * 0.5 * slipDepth;
}

bool CVorlaneEngine::fx_process(float** in, float** out, long n)
{
    if (n <= 0)
        return false;
    writeRing(in, n);
    const Mode mode = blockMode();
    const double inc = inverseSampleRate_ * slipRate;
    if (mode == kIdle)
        passIdle(in, out, n);
    else
        runPower(in, out, n, mode == kDown, inc);
    runFilter(out, n, mode, inc);
    return mode != kIdle;
}

CVorlaneEngine::Mode CVorlaneEngine::blockMode() const
{
    const STATE_INFO& s = state;
    if (ringL_ == nullptr)
        return kIdle;  // not sized yet: nothing to read from
    if (s.stopped && s.envelope < 1.0)
        return kDown;
    if (!s.stopped && (s.envelope > 0.0 || s.fadeInActive))
        return kUp;
    return kIdle;
}

void CVorlaneEngine::passIdle(float** in, float** out, long n)
{
    // Stopped: silence. Running: the input.
    STATE_INFO& s = state;
    for (int c = 0; c < 2; ++c) {
        if (s.stopped)
            std::memset(out[c], 0, sizeof(float) * size_t(n));
        else if (out[c] != in[c])
            std::memmove(out[c], in[c], sizeof(float) * size_t(n));
    }
    s.fadeVolume = s.stopped ? 0.0 : 1.0;
}

// Samples go in chunks: a first pass walks the envelope and read position, a second reduces every gain
// and fade of a sample to out = read x gain + offset, a third does the reads, which are independent of
// each other and keep the vector unit busy.
void CVorlaneEngine::runPower(float** in, float** out, long n, bool down, double inc)
{
    static_assert(Chunk::kLength <= CSincInterpolator::kMaxHeadRun, "a chunk fits the near-head copy");
    Motion m = startMotion();
    Chunk chunk;
    for (long base = 0; base < n; base += Chunk::kLength) {
        chunk.base = base;
        chunk.count = std::min(Chunk::kLength, n - base);
        // The fast reads need every tap on real input (the read position at least N behind the newest
        // sample for the whole chunk; it moves at most one sample per sample).
        int64_t ahead = int64_t(writeIndex_) - int64_t(m.readPosition);
        if (ahead <= 0)
            ahead += ringSize_;
        chunk.clearOfHead = m.readPosition >= 0.0 && ahead - chunk.count > numSincTaps_;
        walkEnvelope(m, chunk, down, inc);
        reduceLevels(m, chunk, in[0] + base, in[1] + base, down, inc);
        readChunk(chunk, out[0] + base, out[1] + base);
    }
    finishMotion(m, n, inc);
}

CVorlaneEngine::Motion CVorlaneEngine::startMotion() const
{
    Motion m;
    m.env = state;
    m.readPosition = readPosition_;
    m.speedPhase = speedSlipPhase_;
    m.volumePhase = volumeSlipPhase_;
    m.counter = envelopeCounter_;
    m.slipValue = slipValue_;
    m.volumeSteps = 0;
    return m;
}

bool CVorlaneEngine::volumeWobbles(const STATE_INFO& env) const
{
    // The wobble phases move per sample only while they are heard; otherwise they jump at the end.
    return slipDepth != 0.0f && env.volumeModifier != 0.0f && env.volumeSlipOn;
}

void CVorlaneEngine::finishMotion(Motion& m, long n, double inc)
{
    if (slipDepth == 0.0f)
        m.speedPhase = std::fmod(m.speedPhase + inc * double(n), 2.0);
    if (!volumeWobbles(m.env))
        m.volumePhase = std::fmod(m.volumePhase + inc * double(m.volumeSteps), 2.0);
    state.envelope = m.env.envelope;
    state.fadeVolume = m.env.fadeVolume;
    state.fadeInActive = m.env.fadeInActive;
    readPosition_ = m.readPosition;
    speedSlipPhase_ = m.speedPhase;
    volumeSlipPhase_ = m.volumePhase;
    envelopeCounter_ = m.counter;
    slipValue_ = m.slipValue;
}

void CVorlaneEngine::walkEnvelope(Motion& m, Chunk& chunk, bool down, double inc) const
{
    // Compiled per direction and for the plain case (no curve, no steps, no wobble), where the envelope
    // value is float(E) and the speed 1 - e x range.
    const STATE_INFO& env = m.env;
    const bool plain = slipDepth == 0.0f && !env.stepsSlip && env.quantiser == 0.0f &&
                       (down ? env.downCurve : env.upCurve) == 0.0f;
    if (down)
        plain ? walk<true, true>(m, chunk, inc) : walk<true, false>(m, chunk, inc);
    else
        plain ? walk<false, true>(m, chunk, inc) : walk<false, false>(m, chunk, inc);
}

// Speed: the envelope step, the wobble and the steps give the read position per sample.
template <bool Down, bool Plain>
void CVorlaneEngine::walk(Motion& m, Chunk& chunk, double inc) const
{
    // Locals (a copy of the record included) so that what moves stays in registers; only E moves in it here.
    STATE_INFO env = m.env;
    const bool slipping = slipDepth != 0.0f;
    const double ring = double(ringSize_);
    double readPosition = m.readPosition;
    double speedPhase = m.speedPhase;
    float slipValue = m.slipValue;
    float lowSpeed = 1.0f, highSpeed = 0.0f;
    long reads = 0;
    for (long c = 0; c < chunk.count; ++c) {
        float e;
        if constexpr (!Plain) {
            e = Down ? getEnvelopeValue_fade_out(env) : getEnvelopeValue_fade_in(env);
        } else if constexpr (Down) {
            // getEnvelopeValue_fade_out() with curve(x, 0) = quantise(x, 0) = x
            if (env.envelope >= 1.0) {
                env.envelope = 1.0;
                e = 1.0f;
            } else {
                env.envelope += env.downStep;
                e = float(env.envelope);
            }
        } else {
            // getEnvelopeValue_fade_in() likewise
            env.envelope = env.envelope <= 0.0 ? 0.0 : clampUnit(env.envelope - env.upStep);
            e = float(env.envelope);
        }
        chunk.shaped[c] = e;
        chunk.envelopeAfter[c] = env.envelope;
        if constexpr (Plain) {
            slipValue = e * env.range;  // the same as through double: the product is exact there
        } else if (slipping) {
            const double p = speedPhase;
            speedPhase += inc;
            if (speedPhase >= 2.0)
                speedPhase -= 2.0;
            slipValue = float(slipWobble(p) * e * env.range);
        } else {
            slipValue = e * env.range;
        }
        float v = 1.0f - slipValue;
        if (!Plain && env.stepsSlip)
            v = quantise(1.0f - slipValue, env.quantiser);
        chunk.speed[c] = v;

        if (!(e > 0.0f && e < 1.0f)) {
            // Standstill (silence) or the end of a power up (the input, fading in): no read.
            chunk.position[c] = -1.0;
            chunk.gain[c] = 0.0f;
            continue;
        }
        chunk.position[c] = readPosition;
        chunk.gain[c] = 1.0f;
        ++reads;
        lowSpeed = std::min(lowSpeed, v);
        highSpeed = std::max(highSpeed, v);
        readPosition += v;
        if (readPosition >= ring)
            readPosition -= ring;
    }
    m.env.envelope = env.envelope;
    m.readPosition = readPosition;
    m.speedPhase = speedPhase;
    m.slipValue = slipValue;
    chunk.reads = reads;
    chunk.lowSpeed = lowSpeed;
    chunk.highSpeed = highSpeed;
}

// Levels: every gain and fade of a sample reduced to out = read x gain + offset (inL and inR at the
// chunk's first sample).
void CVorlaneEngine::reduceLevels(Motion& m, Chunk& chunk, const float* inL, const float* inR, bool down,
                                  double inc)
{
    const STATE_INFO env = m.env;  // a local copy: the loop's reads stay in registers
    const long count = chunk.count;
    const float volumeModifier = env.volumeModifier;
    const bool volumeShaped = volumeModifier != 0.0f;
    const bool volumeWobble = volumeWobbles(env);
    // Before the end fade of a power down, with no volume shaping and no cross-fade, every read has gain 1.
    if (down && !captureActive_ && !volumeShaped && int64_t(m.counter) + count < env.endFadeStart) {
        std::fill_n(chunk.offsetL, count, 0.0f);
        std::fill_n(chunk.offsetR, count, 0.0f);
        if (chunk.reads > 0)
            m.env.fadeVolume = 1.0;
        m.volumeSteps += chunk.reads;
        m.counter += int32_t(chunk.reads);
        return;
    }
    // What moves, in locals while the chunk runs.
    double fadeVolume = env.fadeVolume;
    bool fadeInActive = env.fadeInActive;
    int32_t counter = m.counter;
    double volumePhase = m.volumePhase;
    long volumeSteps = m.volumeSteps;
    for (long c = 0; c < count; ++c) {
        const float e = chunk.shaped[c];
        if (chunk.position[c] < 0.0) {
            chunk.gain[c] = 0.0f;
            if (down) {
                chunk.offsetL[c] = chunk.offsetR[c] = 0.0f;
            } else {
                const float g = clampUnit(float(fadeVolume + env.fadeInStep));
                fadeVolume = g;
                fadeInActive = g < 1.0f;
                chunk.offsetL[c] = inL[c] * g;
                chunk.offsetR[c] = inR[c] * g;
            }
            continue;
        }

        float g0 = 1.0f;  // share of the new path
        float oL = 0.0f, oR = 0.0f;
        if (captureActive_)
            captureFade(chunk.speed[c], g0, oL, oR);

        double wv = 1.0;
        if (volumeWobble) {
            wv = slipWobble(volumePhase);
            volumePhase += inc;
            if (volumePhase >= 2.0)
                volumePhase -= 2.0;
        } else {
            ++volumeSteps;
        }
        float vol = 1.0f;
        if (volumeShaped) {
            const float gv = curve(1.0f - e, -volumeCurve);
            vol = (1.0f - volumeModifier) + gv * volumeModifier;
            if (env.volumeSlipOn)
                vol *= 1.0f - float(wv * e * volumeModifier);
            if (volumeCurve > 0.0f)
                vol *= vol;
        }

        float g;
        if (down) {
            g = counter >= env.endFadeStart ? float(fadeVolume - env.endFadeStep) : 1.0f;
            g = clampUnit(g);
            fadeVolume = g;
        } else {
            g = clampUnit(float(fadeVolume + env.fadeInStep));
            fadeVolume = g;
            fadeInActive = g < 1.0f;
        }
        const float level = vol * g;
        g0 *= level;
        oL *= level;
        oR *= level;
        if (!down && env.xFadeLength > 0) {
            // Cross-fade to the input near the end of the power up.
            const int32_t j = truncToInt((1.0 - chunk.envelopeAfter[c]) * env.powerUpSamples);
            if (j > env.xFadeStart) {
                const float t = float(j - env.xFadeStart) / float(env.xFadeLength);
                if (t < 1.0f) {
                    g0 *= 1.0f - t;
                    oL = oL * (1.0f - t) + inL[c] * t;
                    oR = oR * (1.0f - t) + inR[c] * t;
                }
            }
        }
        chunk.gain[c] = g0;
        chunk.offsetL[c] = oL;
        chunk.offsetR[c] = oR;
        if (counter < std::numeric_limits<int32_t>::max())
            ++counter;
    }
    m.env.fadeVolume = fadeVolume;
    m.env.fadeInActive = fadeInActive;
    m.counter = counter;
    m.volumePhase = volumePhase;
    m.volumeSteps = volumeSteps;
}

// The reads of a chunk into outL and outR (at the chunk's first sample).
void CVorlaneEngine::readChunk(Chunk& chunk, float* outL, float* outR)
{
    const int count = int(chunk.count);
    // Index one past the newest written sample: taps at or beyond it hold no real input.
    const int64_t writeEnd = int64_t(writeIndex_);
    if (chunk.lowSpeed >= 0.0f && chunk.highSpeed <= 1.0f) {
        if (chunk.clearOfHead) {
            sinc_.readRun(ringL_, ringR_, chunk.position, count, chunk.gain, chunk.offsetL, chunk.offsetR, outL, outR);
            return;
        }
        // Within the kernel's reach of the newest sample (the first milliseconds of a power down): the same
        // kernel on a copy where taps past the newest sample repeat it.
        if (sinc_.readRunNearHead(ringL_, ringR_, ringSize_, writeEnd, chunk.position, count, chunk.gain,
                                  chunk.offsetL, chunk.offsetR, outL, outR, headScratch_))
            return;
    }
    for (int c = 0; c < count; ++c) {
        float readL = 0.0f, readR = 0.0f;
        if (chunk.gain[c] != 0.0f) {  // no read, or one that would not be heard
            const int64_t ip = int64_t(chunk.position[c]);
            int64_t ahead = writeEnd - ip;
            if (ahead <= 0)
                ahead += ringSize_;
            double sl = 0.0, sr = 0.0;
            sinc_.read(ringL_ + ip, ringR_ + ip, chunk.position[c] - double(ip), chunk.speed[c],
                       int(std::min<int64_t>(ahead, CSincInterpolator::kMaxTaps)), sl, sr);
            readL = float(sl);
            readR = float(sr);
        }
        outL[c] = readL * chunk.gain[c] + chunk.offsetL[c];
        outR[c] = readR * chunk.gain[c] + chunk.offsetR[c];
    }
}

void CVorlaneEngine::runFilter(float** out, long n, Mode mode, double inc)
{
    const STATE_INFO& s = state;
    if (filterAmount == 0.0f) {
        // Nothing to filter: only the envelope and the wobble phase move on.
        double f;
        if (mode == kIdle)
            f = s.stopped ? 0.0 : 1.0;
        else if (mode == kDown)
            f = filterEnvelope_ - s.downStep * double(n);
        else
            f = filterEnvelope_ + s.upStep * double(n);
        filterEnvelope_ = clampUnit(float(f));
        filterSlipPhase_ = std::fmod(filterSlipPhase_ + inc * double(n), 2.0);
        filterResting_ = true;
        return;
    }
    const bool slipping = slipDepth != 0.0f;
    for (long i = 0; i < n; ++i) {
        double f0;
        if (mode == kIdle)
            f0 = s.stopped ? 0.0 : 1.0;
        else if (mode == kDown)
            f0 = filterEnvelope_ - s.downStep;
        else
            f0 = filterEnvelope_ + s.upStep;
        float f = clampUnit(float(f0));
        filterEnvelope_ = f;

        const double p = filterSlipPhase_;
        filterSlipPhase_ += inc;
        if (filterSlipPhase_ >= 2.0)
            filterSlipPhase_ -= 2.0;
        if (s.filterSlipOn) {
            const double w = slipping ? slipWobble(p) : 1.0;
            f = f + (1.0f - f) * float(w * f * filterAmount);
        }

        // depth 0 is the fully open filter; the filtered signal is blended in with the depth so
        // the open filter is exactly the input at every rate, without a click when it engages.
        const float depth = filterAmount == 0.0f ? 0.0f : filterAmount * (1.0f - curve(f, -3.0f * filterCurve));
        const float blend = std::min(1.0f, depth * 20.0f);

        if (!(depth > 0.0f)) {
            // Fully open: the output is the input. The filter rests and starts afresh when it next
            // engages (its blend is then still tiny, so the fresh start is inaudible).
            filterResting_ = true;
            continue;
        }
        if (filterResting_) {
            filter_.resetModule();
            filterResting_ = false;
        }
        float l = out[0][i];
        float r = out[1][i];
        float* pair[2] = {&l, &r};
        filter_.setParameter(0, (1.0f - depth) * 0.95f + 0.05f);
        filter_.setParameter(1, depth);
        filter_.update(0);
        filter_.process(pair, 1, 0);
        out[0][i] += (l - out[0][i]) * blend;
        out[1][i] += (r - out[1][i]) * blend;
    }
}
