/*
 * Checks the look-ahead limiter from outside, through its setters, process calls and state
 * getters. Helpers build stereo test signals (seeded noise, square waves, spikes, tone mixtures)
 * and feed them to process in pieces of mixed size. Most tests first call prepare, which sets
 * rate, look-ahead and block size in a fixed order and clears the state. Parameterised suites
 * cover latency per rate, the full-scale ceiling, exact delayed pass-through, automatic and fixed
 * release, non-finite input and block splitting. The last suite runs a limiter with its settled
 * path and one without it on the same pieces, and requires bit-identical output and state after
 * every piece.
 */
#include "dsp/FXLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Samples = std::vector<float>;

// Used both as sample rates the limiter must ignore and as samples it must treat as silence.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Set up as the shell does: 44.1 kHz, 2 ms look-ahead, 512-sample blocks, then the host's rate.
void prepare(FXLimiter& lim, float rate, long block = 512)
{
    // The look-ahead is set while the rate is 44.1 kHz, and the host's rate comes last; the
    // latency table below shows the look-ahead is re-derived from milliseconds at each rate
    // change, so prepare(lim, 96000) gives 193 samples, not 89. reset then gives every test a
    // cleared delay and unity gain.
    lim.setSampleRate(44100.0f);
    lim.setLookAhead(2.0f);
    lim.setBlocksize(block);
    lim.setSampleRate(rate);
    lim.reset();
}

// Two zero-filled channels; size() reads only the left one, so l and r must keep the same length.
struct Stereo {
    Samples l, r;
    explicit Stereo(size_t n = 0) : l(n, 0.0f), r(n, 0.0f) {}
    size_t size() const { return l.size(); }
};

// Processes in pieces of varying size, some larger than the prepared block size.
void run(FXLimiter& lim, Stereo& s, const std::vector<long>& pieces = {1, 37, 512, 700, 2048, 5})
{
    size_t done = 0;
    for (size_t k = 0; done < s.size(); ++k) {
        // Cycles through pieces and clips the last one to what is left; 700 and 2048 exceed the
        // 512-sample block, so the limiter must split them itself. Every piece must be positive,
        // or done never advances and the loop never ends.
        const long part = std::min<long>(pieces[k % pieces.size()], static_cast<long>(s.size() - done));
        lim.process(s.l.data() + done, s.r.data() + done, part);
        done += static_cast<size_t>(part);
    }
}

// Deterministic noise, so each seed gives the same signal on every run. The multiply-add wraps,
// which is defined for unsigned; shifting a 32-bit state right by 8 leaves 24 bits (0 to
// 16777215), and dividing by 8388608 maps them to 0 up to just under 2, so the result lies in [-1,
// 1).
struct Lcg {
    unsigned state;
    float next() // -1 ... 1
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// Left and right take alternate draws from one generator, so the channels differ; amplitude 4
// gives peaks up to about 12 dB over full scale.
Stereo randomSignal(size_t n, float amplitude, unsigned seed)
{
    Stereo s(n);
    Lcg g{seed};
    for (size_t i = 0; i < n; ++i) {
        s.l[i] = g.next() * amplitude;
        s.r[i] = g.next() * amplitude;
    }
    return s;
}

Stereo squareSignal(size_t n, float amplitude, size_t period)
{
    Stereo s(n);
    for (size_t i = 0; i < n; ++i) {
        s.l[i] = (i / (period / 2)) % 2 ? -amplitude : amplitude;
        s.r[i] = -0.5f * s.l[i];
    }
    return s;
}

// Silence with one left sample at height and the opposite height on the right 7 samples later; at
// + 7 must be below n.
Stereo spikeSignal(size_t n, float height, size_t at)
{
    Stereo s(n);
    s.l[at] = height;
    s.r[at + 7] = -height;
    return s;
}

// rates are applied in order after a 2 ms look-ahead at 44.1 kHz; latency is the expected delay in
// samples.
struct LatencyCase {
    std::vector<float> rates;
    long latency;
};

class LimiterLatency : public ::testing::TestWithParam<LatencyCase> {};

TEST_P(LimiterLatency, LookAheadIsTwoMillisecondsAtEveryRate)
{
    FXLimiter lim;
    lim.setSampleRate(44100.0f);
    lim.setLookAhead(2.0f);
    for (float rate : GetParam().rates)
        lim.setSampleRate(rate);
    EXPECT_EQ(lim.getLatencySamples(), GetParam().latency);
    // One peak entry more than the delay, so a peak is held until its sample has left.
    EXPECT_EQ(lim.getPeakRingLength(), GetParam().latency + 1);
}

// Each expected value is one more than the whole samples in 2 ms: 44100 × 0.002 = 88.2 gives 89,
// and 48000 × 0.002 = 96 gives 97. Ending on 44100 after another rate gives 89 again, so the rate
// set last decides.
INSTANTIATE_TEST_SUITE_P(Rates, LimiterLatency,
                         ::testing::Values(LatencyCase{{}, 89}, LatencyCase{{48000}, 97},
                                           LatencyCase{{48000, 44100}, 89}, LatencyCase{{88200}, 177},
                                           LatencyCase{{96000}, 193}, LatencyCase{{192000}, 385},
                                           LatencyCase{{384000}, 769}, LatencyCase{{768000, 44100}, 89},
                                           // Rates that are not positive and finite change nothing.
                                           LatencyCase{{48000, 0, -1, kNaN, kInf}, 97}));

TEST(Limiter, DefaultLookAheadIsFiveMilliseconds)
{
    FXLimiter lim;
    // 5 ms at 44100 is 220.5 samples, and 221 is expected before any setter is called; the gain is
    // at unity before any audio.
    EXPECT_EQ(lim.getLatencySamples(), 221);
    EXPECT_EQ(lim.getCurrentGain(), 1.0f);
}

struct SignalCase {
    const char* name;
    // Factory that returns a fresh signal, so each case processes its own copy.
    Stereo (*make)();
};

Stereo makeRandom() { return randomSignal(48000, 4.0f, 7); }
Stereo makeSquareSlow() { return squareSignal(48000, 3.0f, 4000); }
// Period 6 flips sign every 3 samples, far faster than the look-ahead.
Stereo makeSquareFast() { return squareSignal(48000, 3.0f, 6); }
Stereo makeSpike() { return spikeSignal(8000, 2.0f, 3000); }
Stereo makeHugeSpike() { return spikeSignal(8000, 1000.0f, 3000); }
// Quiet noise with two overloads: 300 left samples raised 40 times to peaks near 12, and 3 right
// samples at exactly 9.
Stereo makeBursts()
{
    Stereo s = randomSignal(48000, 0.3f, 11);
    for (size_t i = 10000; i < 10300; ++i)
        s.l[i] *= 40.0f;
    for (size_t i = 30000; i < 30003; ++i)
        s.r[i] = 9.0f;
    return s;
}

const SignalCase kSignals[] = {{"random", makeRandom},     {"squareSlow", makeSquareSlow},
                               {"squareFast", makeSquareFast}, {"spike", makeSpike},
                               {"hugeSpike", makeHugeSpike}, {"bursts", makeBursts}};

struct CeilingCase {
    SignalCase signal;
    float rate;
    float release;
};

class LimiterCeiling : public ::testing::TestWithParam<CeilingCase> {};

// Checks every output sample, including the first latency's worth (zeros after reset), then
// requires the final gain to lie in (0, 1].
TEST_P(LimiterCeiling, OutputNeverExceedsFullScaleAfterTheLatency)
{
    const CeilingCase& c = GetParam();
    FXLimiter lim;
    prepare(lim, c.rate);
    lim.setParameter(FXLimiter::kRelease, c.release);
    Stereo s = c.signal.make();
    run(lim, s);
    for (size_t i = 0; i < s.size(); ++i) {
        ASSERT_LE(std::fabs(s.l[i]), 1.0f) << c.signal.name << " at " << i;
        ASSERT_LE(std::fabs(s.r[i]), 1.0f) << c.signal.name << " at " << i;
    }
    EXPECT_GT(lim.getCurrentGain(), 0.0f);
    EXPECT_LE(lim.getCurrentGain(), 1.0f);
}

std::vector<CeilingCase> ceilingCases()
{
    // 6 signals × 3 rates × 2 release settings give 36 cases.
    std::vector<CeilingCase> cases;
    for (const SignalCase& s : kSignals)
        for (float rate : {44100.0f, 48000.0f, 96000.0f})
            for (float release : {50.0f, 0.5f})
                cases.push_back({s, rate, release});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, LimiterCeiling, ::testing::ValuesIn(ceilingCases()),
                         [](const ::testing::TestParamInfo<CeilingCase>& info) {
                             // Names follow the rule these tests use for kRelease: values above 1
                             // are a fixed time in ms, and values up to 1 select automatic
                             // release.
                             return std::string(info.param.signal.name) + "_" +
                                    std::to_string(static_cast<int>(info.param.rate)) +
                                    (info.param.release > 1.0f ? "_fixed" : "_auto");
                         });

// Amplitude 4 is over full scale and is used only with pass-through; 0.95 stays below it, so the
// active limiter must leave the gain at 1.
struct DelayedCase {
    float rate;
    float amplitude;
    bool passThrough;
    float outputFactor;
};

class LimiterDelayed : public ::testing::TestWithParam<DelayedCase> {};

TEST_P(LimiterDelayed, OutputIsTheInputDelayedByExactlyTheLatency)
{
    // Pass-through at any level, and the active limiter below full scale, only delay the signal.
    const DelayedCase& c = GetParam();
    FXLimiter lim;
    prepare(lim, c.rate, 256);
    // kPassThrough counts as on from 0.5 upward, as the next test shows.
    lim.setParameter(FXLimiter::kPassThrough, c.passThrough ? 1.0f : 0.0f);
    lim.setParameter(FXLimiter::kOutput, c.outputFactor);
    const Stereo in = randomSignal(20000, c.amplitude, 3);
    Stereo out = in;
    run(lim, out);
    const size_t L = static_cast<size_t>(lim.getLatencySamples());
    // Pass-through leaves out the output factor too.
    const float factor = c.passThrough ? 1.0f : c.outputFactor;
    for (size_t i = 0; i < out.size(); ++i) {
        // Output must equal the input shifted by exactly L samples, bit for bit; the first L
        // samples are the zeros the cleared delay held after reset.
        const float el = i < L ? 0.0f : in.l[i - L] * factor;
        const float er = i < L ? 0.0f : in.r[i - L] * factor;
        ASSERT_EQ(out.l[i], el) << i;
        ASSERT_EQ(out.r[i], er) << i;
    }
    EXPECT_EQ(lim.getCurrentGain(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, LimiterDelayed,
                         ::testing::Values(DelayedCase{44100.0f, 4.0f, true, 1.0f},
                                           DelayedCase{48000.0f, 4.0f, true, 1.0f},
                                           DelayedCase{96000.0f, 4.0f, true, 0.5f},
                                           DelayedCase{44100.0f, 0.95f, false, 1.0f},
                                           DelayedCase{48000.0f, 0.95f, false, 0.5f},
                                           DelayedCase{96000.0f, 0.95f, false, 1.0f}));

TEST(Limiter, PassThroughSwitchesAtOneHalf)
{
    for (float value : {0.0f, 0.49f, 0.5f, 1.0f}) {
        FXLimiter lim;
        prepare(lim, 44100.0f);
        lim.setParameter(FXLimiter::kPassThrough, value);
        const Stereo in = randomSignal(2000, 3.0f, 5);
        Stereo out = in;
        run(lim, out);
        const size_t L = static_cast<size_t>(lim.getLatencySamples());
        bool unchanged = true;
        for (size_t i = L; i < out.size(); ++i)
            unchanged = unchanged && out.l[i] == in.l[i - L];
        // 0.49 must still limit, while 0.5 and above pass the delayed left channel bit for bit;
        // amplitude 3 makes any limiting visible.
        EXPECT_EQ(unchanged, value >= 0.5f) << value;
    }
}

TEST(Limiter, PeakIsHeldUntilItsSampleHasLeftTheDelay)
{
    // Per sample: from the spike's entry until its delayed sample is output the envelope keeps rising.
    for (const std::vector<float>& rates :
         {std::vector<float>{44100}, {48000}, {96000}, {48000, 44100}, {44100, 96000, 48000}}) {
        FXLimiter lim;
        prepare(lim, 44100.0f);
        for (float rate : rates)
            lim.setSampleRate(rate);
        const long L = lim.getLatencySamples();
        const long spikeAt = 500;
        float previous = 0.0f;
        for (long i = 0; i <= spikeAt + L; ++i) {
            float l = i == spikeAt ? 2.0f : 0.1f;
            float r = 0.0f;
            // One sample per call, so the envelope can be read after each one; process works in
            // place, so l holds the output afterwards.
            lim.process(&l, &r, 1);
            if (i > spikeAt) {
                ASSERT_GT(lim.getEnvelope(), previous) << "rate " << rates.back() << " sample " << i;
            }
            previous = lim.getEnvelope();
            if (i == spikeAt + L) {
                EXPECT_LE(std::fabs(l), 1.0f);
                // The 2.0 spike needs a gain of at most 0.5 to come out at 1.0, so the gain must
                // be well below 0.6 by the call that outputs it.
                EXPECT_LT(lim.getCurrentGain(), 0.6f);
            }
        }
    }
}

TEST(Limiter, NegativePeakActsLikePositive)
{
    float envelopes[2];
    for (int k = 0; k < 2; ++k) {
        FXLimiter lim;
        prepare(lim, 48000.0f);
        // Fresh limiters with +1.5 and with -1.5; the right channel carries the opposite sign 7
        // samples later.
        Stereo s = spikeSignal(300, k ? -1.5f : 1.5f, 100);
        run(lim, s);
        envelopes[k] = lim.getEnvelope();
    }
    // The sign alone must not change the envelope at all, and a 1.5 peak must push it above 1.
    EXPECT_EQ(envelopes[0], envelopes[1]);
    EXPECT_GT(envelopes[0], 1.0f);
}

TEST(Limiter, SilenceGivesSilenceAtUnityGain)
{
    FXLimiter lim;
    prepare(lim, 44100.0f);
    // A non-unity output factor must not add anything to silence.
    lim.setParameter(FXLimiter::kOutput, 0.7f);
    Stereo s(44100);
    run(lim, s);
    for (size_t i = 0; i < s.size(); ++i)
        ASSERT_EQ(s.l[i], 0.0f);
    EXPECT_EQ(lim.getCurrentGain(), 1.0f);
    // The envelope is 1.0 after reset and must decay below 0.01 within one second of zeros.
    EXPECT_LT(lim.getEnvelope(), 0.01f);
}

struct AutoReleaseCase {
    float level;
    float rate;
    float expectedMs;
};

class LimiterAutoRelease : public ::testing::TestWithParam<AutoReleaseCase> {};

TEST_P(LimiterAutoRelease, WorkingTimeFollowsTheReduction)
{
    const AutoReleaseCase& c = GetParam();
    FXLimiter lim;
    prepare(lim, c.rate);
    lim.setParameter(FXLimiter::kRelease, 0.5f);
    Stereo s(static_cast<size_t>(c.rate)); // one second of a constant level
    std::fill(s.l.begin(), s.l.end(), c.level);
    // Left at +level and right at -level, so both channels peak at the same magnitude.
    std::fill(s.r.begin(), s.r.end(), -c.level);
    run(lim, s);
    // The same times are expected at 44.1 and 96 kHz, so the time follows the reduction, not the
    // rate: 0.5 needs no reduction and gives 1.1 ms, 1.99526 needs 6 dB, and 20 needs about 26 dB
    // (20 log10 20).
    EXPECT_NEAR(lim.getAutoReleaseTime_ms(), c.expectedMs, 0.3f);
}

// 20 log10(1.99526) = 6 dB of reduction.
INSTANTIATE_TEST_SUITE_P(Levels, LimiterAutoRelease,
                         ::testing::Values(AutoReleaseCase{0.5f, 44100.0f, 1.1f},
                                           AutoReleaseCase{1.99526f, 44100.0f, 30.6f},
                                           AutoReleaseCase{20.0f, 44100.0f, 651.1f},
                                           AutoReleaseCase{0.5f, 96000.0f, 1.1f},
                                           AutoReleaseCase{1.99526f, 96000.0f, 30.6f},
                                           AutoReleaseCase{20.0f, 96000.0f, 651.1f}));

TEST(Limiter, HeavyReductionRaisesTheWorkingTimeAtOnce)
{
    FXLimiter lim;
    prepare(lim, 44100.0f);
    // 1.0 still counts as automatic release.
    lim.setParameter(FXLimiter::kRelease, 1.0f);
    Stereo s(4000);
    // 3000 samples at 0.2, then 1000 zeros: nothing is reduced, so the working time sits at 1.1
    // ms.
    for (size_t i = 0; i < 3000; ++i)
        s.l[i] = 0.2f;
    run(lim, s);
    EXPECT_NEAR(lim.getAutoReleaseTime_ms(), 1.1f, 1e-3f);
    Stereo loud(300);
    std::fill(loud.l.begin(), loud.l.end(), 100.0f);
    // 300 samples at 100, 40 dB over full scale, must take it to 651.1 ms within this one call,
    // which is about 6.8 ms of audio at 44.1 kHz.
    run(lim, loud);
    EXPECT_NEAR(lim.getAutoReleaseTime_ms(), 651.1f, 1e-2f);
}

struct ReleaseCase {
    float releaseMs;
    float rate;
};

class LimiterRelease : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(LimiterRelease, EnvelopeHalvesInTheReleaseTime)
{
    const ReleaseCase& c = GetParam();
    FXLimiter lim;
    prepare(lim, c.rate);
    // Values from 10 to 200 are above 1, so release is fixed.
    lim.setParameter(FXLimiter::kRelease, c.releaseMs);
    Stereo loud(2000);
    std::fill(loud.l.begin(), loud.l.end(), 4.0f);
    run(lim, loud);
    // Let the peak leave the ring first.
    Stereo quiet(static_cast<size_t>(3 * lim.getPeakRingLength()));
    run(lim, quiet);
    const float start = lim.getEnvelope();
    // Release time in samples, computed in double: 10 ms at 44100 is 441 samples, and 45 ms at
    // 192000 is 8640.
    Stereo wait(static_cast<size_t>(std::lround(c.releaseMs * 0.001 * c.rate)));
    run(lim, wait);
    // The envelope must fall to half of its starting value within 0.005, and a fixed release
    // reports an automatic time of 0.
    EXPECT_NEAR(lim.getEnvelope() / start, 0.5f, 0.005f);
    EXPECT_EQ(lim.getAutoReleaseTime_ms(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Times, LimiterRelease,
                         ::testing::Values(ReleaseCase{10.0f, 44100.0f}, ReleaseCase{50.0f, 48000.0f},
                                           ReleaseCase{200.0f, 96000.0f}, ReleaseCase{45.0f, 192000.0f}));

struct NaNCase {
    float rate;
    float release;
    // The non-finite value written into the hit signal.
    float bad;
};

class LimiterNonFinite : public ::testing::TestWithParam<NaNCase> {};

TEST_P(LimiterNonFinite, RecoversOnTheNextFiniteSamples)
{
    // A burst of non-finite samples acts exactly like silence in their place.
    const NaNCase& c = GetParam();
    FXLimiter hit, reference;
    prepare(hit, c.rate);
    prepare(reference, c.rate);
    hit.setParameter(FXLimiter::kRelease, c.release);
    reference.setParameter(FXLimiter::kRelease, c.release);
    Stereo a = randomSignal(20000, 3.0f, 9), b = a;
    // Left samples 5000–5039, plus those right samples whose index divides by 3 (5001, 5004, ...),
    // are bad in a and zero in b; -kInf on the right becomes +inf.
    for (size_t i = 5000; i < 5040; ++i) {
        a.l[i] = c.bad;
        b.l[i] = 0.0f;
        if (i % 3 == 0) {
            a.r[i] = -c.bad;
            b.r[i] = 0.0f;
        }
    }
    run(hit, a);
    run(reference, b);
    // Bit-identical everywhere, including after the delay, so a non-finite sample must enter both
    // the delay and the level detection exactly as a zero would.
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a.l[i], b.l[i]) << i;
        ASSERT_EQ(a.r[i], b.r[i]) << i;
    }
    EXPECT_TRUE(std::isfinite(hit.getEnvelope()));
    EXPECT_TRUE(std::isfinite(hit.getCurrentGain()));
}

INSTANTIATE_TEST_SUITE_P(Cases, LimiterNonFinite,
                         ::testing::Values(NaNCase{44100.0f, 50.0f, kNaN}, NaNCase{96000.0f, 0.5f, kNaN},
                                           NaNCase{48000.0f, 50.0f, kInf}, NaNCase{44100.0f, 0.5f, -kInf}));

TEST(Limiter, NonFiniteSamplesLeftInTheDelayByPassThroughDoNotPoisonActiveMode)
{
    FXLimiter lim;
    prepare(lim, 44100.0f);
    lim.setParameter(FXLimiter::kPassThrough, 1.0f);
    // 200 samples through pass-through with 89 samples of latency: samples 111–199, including the
    // NaN at 150 and the infinity at 160, are still in the delay when active mode starts.
    Stereo s = randomSignal(200, 0.5f, 4);
    s.l[150] = kNaN;
    s.r[160] = kInf;
    run(lim, s);
    lim.setParameter(FXLimiter::kPassThrough, 0.0f);
    Stereo t = randomSignal(4000, 2.0f, 8);
    run(lim, t);
    // Amplitude 2 forces reduction while those samples come out; every output must be finite and
    // the left channel within full scale.
    for (size_t i = 0; i < t.size(); ++i) {
        ASSERT_TRUE(std::isfinite(t.l[i]) && std::isfinite(t.r[i])) << i;
        ASSERT_LE(std::fabs(t.l[i]), 1.0f);
    }
    EXPECT_TRUE(std::isfinite(lim.getEnvelope()));
}

TEST(Limiter, LongCallsAreWorkedThroughInBlockSizedPieces)
{
    FXLimiter whole, pieces;
    prepare(whole, 44100.0f, 64);
    prepare(pieces, 44100.0f, 64);
    whole.setBlocksize(0); // ignored: the 64-sample work buffer stays
    EXPECT_EQ(whole.getBlocksize(), 64);
    Stereo a = randomSignal(5000, 2.5f, 21), b = a;
    // 5000 samples in one call must match 64-sample calls exactly (78 full pieces and one of 8),
    // so a long call behaves like a run of block-sized calls.
    whole.process(a.l.data(), a.r.data(), static_cast<long>(a.size()));
    run(pieces, b, {64});
    EXPECT_EQ(a.l, b.l);
    EXPECT_EQ(a.r, b.r);
}

TEST(Limiter, ResetClearsTheDelayAndRestartsTheEnvelopeAtFullScale)
{
    FXLimiter lim;
    prepare(lim, 44100.0f);
    Stereo loud = randomSignal(1000, 5.0f, 2);
    // Loud input at 5.0 moves the envelope and gain far from rest, so the checks after reset are
    // meaningful.
    run(lim, loud);
    lim.reset();
    EXPECT_EQ(lim.getEnvelope(), 1.0f);
    EXPECT_EQ(lim.getCurrentGain(), 1.0f);
    // Nothing of the loud past comes out, and quiet audio passes unchanged.
    const Stereo in = randomSignal(1000, 0.5f, 6);
    Stereo out = in;
    run(lim, out);
    const size_t L = static_cast<size_t>(lim.getLatencySamples());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out.l[i], i < L ? 0.0f : in.l[i - L]) << i;
}

// ---- the settled path against the sample-by-sample path -------------------------------------------

// Music-like stereo (a few partials) under a level curve.
template <typename Level>
Stereo tones(size_t n, Level level)
{
    Stereo s(n);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i);
        const float a = level(i);
        // Left weights 0.55 + 0.3 + 0.15 and right weights 0.6 + 0.4 each sum to 1, so no sample
        // exceeds level(i) in magnitude.
        s.l[i] = a * (0.55f * std::sin(0.031f * t) + 0.3f * std::sin(0.0071f * t + 1.0f) + 0.15f * std::sin(0.19f * t));
        s.r[i] = a * (0.6f * std::sin(0.027f * t + 2.0f) + 0.4f * std::sin(0.11f * t));
    }
    return s;
}

// Quiet, then a swell far above full scale and back, digital silence, quiet again.
Stereo makeSwell()
{
    // Below 30000, u runs from 0 to 1 and 1 - |2u - 1| is a triangle peaking at i = 15000, so the
    // level climbs from 0.1 to 3.0 and back; from 30000 on it is 0.3.
    Stereo s = tones(40000, [](size_t i) {
        const float u = static_cast<float>(i) / 30000.0f;
        return i >= 30000 ? 0.3f : 0.1f + 2.9f * (1.0f - std::fabs(2.0f * u - 1.0f));
    });
    // Samples 32000–35999 are zeroed in both channels after the tones are built.
    std::fill(s.l.begin() + 32000, s.l.begin() + 36000, 0.0f);
    std::fill(s.r.begin() + 32000, s.r.begin() + 36000, 0.0f);
    return s;
}

// A level wobbling around full scale: the gain keeps leaving and regaining its resting value.
Stereo makeHovering()
{
    // The level swings from 0.77 to 1.07 with a period of about 6981 samples (2π / 0.0009),
    // roughly four swings over the signal.
    return tones(30000, [](size_t i) { return 0.92f + 0.15f * std::sin(0.0009f * static_cast<float>(i)); });
}

// Quiet music with single loud samples, one exactly at full scale, and stretches of silence.
Stereo makeSpikes()
{
    Stereo s = tones(30000, [](size_t) { return 0.35f; });
    // Every 1777 samples from 700; 1777 is odd, so even and odd indices alternate: 700 gets -1.0,
    // 2477 gets 1.6, and so on.
    for (size_t i = 700; i < s.size(); i += 1777)
        s.l[i] = i % 2 ? 1.6f : -1.0f;
    s.r[5000] = 1.0f;
    // Filled after the spikes, so the spikes at 13139, 14916, 16693 and 18470 are wiped; only the
    // left sample at 16000 breaks this silence.
    std::fill(s.l.begin() + 12000, s.l.begin() + 20000, 0.0f);
    std::fill(s.r.begin() + 12000, s.r.begin() + 20000, 0.0f);
    s.l[16000] = 0.2f;
    return s;
}

// Non-finite samples in quiet passages, some on the first sample of a call; levels around the silence test.
Stereo makeOddSamples()
{
    // Levels of 3e-13 up to sample 6000 and 2e-12 up to 9000, then music at 0.4.
    Stereo s = tones(20000, [](size_t i) { return i < 6000 ? 3e-13f : (i < 9000 ? 2e-12f : 0.4f); });
    // Odd indices get infinity and even ones NaN; index 0 is the first sample of the first call.
    for (size_t i : {0ul, 1ul, 38ul, 550ul, 6000ul, 9001ul, 12345ul, 15000ul})
        s.l[i] = i % 2 ? kInf : kNaN;
    s.r[13000] = -kInf;
    return s;
}

struct SettledCase {
    const char* name;
    Stereo (*make)();
    float rate;
    float release;
    float outputFactor;
    bool limits; // the signal also needs the sample-by-sample path
};

class LimiterSettledPath : public ::testing::TestWithParam<SettledCase> {};

TEST_P(LimiterSettledPath, GivesTheSameOutputAndStateAsSampleBySample)
{
    const SettledCase& c = GetParam();
    FXLimiter fast, reference;
    // Both limiters get identical setup; only reference then has the settled path switched off.
    for (FXLimiter* lim : {&fast, &reference}) {
        prepare(*lim, c.rate);
        lim->setParameter(FXLimiter::kRelease, c.release);
        lim->setParameter(FXLimiter::kOutput, c.outputFactor);
    }
    reference.setSettledPathEnabled(false);
    Stereo a = c.make(), b = a;
    const std::vector<long> pieces = {64, 1, 37, 512, 700, 5, 64, 64, 300};
    size_t done = 0;
    for (size_t k = 0; done < a.size(); ++k) {
        const long part = std::min<long>(pieces[k % pieces.size()], static_cast<long>(a.size() - done));
        fast.process(a.l.data() + done, a.r.data() + done, part);
        reference.process(b.l.data() + done, b.r.data() + done, part);
        // Compared after every piece, together with envelope, gain and automatic release time, so
        // a divergence is reported at the piece where it first appears.
        for (size_t i = done; i < done + static_cast<size_t>(part); ++i) {
            ASSERT_EQ(a.l[i], b.l[i]) << c.name << " left " << i;
            ASSERT_EQ(a.r[i], b.r[i]) << c.name << " right " << i;
        }
        ASSERT_EQ(fast.getEnvelope(), reference.getEnvelope()) << c.name << " after " << done + part;
        ASSERT_EQ(fast.getCurrentGain(), reference.getCurrentGain()) << c.name << " after " << done + part;
        ASSERT_EQ(fast.getAutoReleaseTime_ms(), reference.getAutoReleaseTime_ms()) << c.name;
        done += static_cast<size_t>(part);
    }
    // Both paths really ran.
    EXPECT_EQ(reference.getSettledSampleCount(), 0);
    // The settled path must have handled over a quarter of the samples and, for signals that
    // limit, under nine tenths: for swell's 40000 samples, more than 10000 and fewer than 36000.
    EXPECT_GT(fast.getSettledSampleCount(), static_cast<long long>(a.size() / 4)) << c.name;
    if (c.limits) {
        EXPECT_LT(fast.getSettledSampleCount(), static_cast<long long>(a.size() * 9 / 10)) << c.name;
    }
}

std::vector<SettledCase> settledCases()
{
    const struct {
        const char* name;
        Stereo (*make)();
        bool limits;
    } signals[] = {{"swell", makeSwell, true},
                   {"hovering", makeHovering, true},
                   {"spikes", makeSpikes, true},
                   {"oddSamples", makeOddSamples, false}};
    // 4 signals × 3 rates × 2 releases give 24 cases; only the 48 kHz cases also use output factor
    // 0.6.
    std::vector<SettledCase> cases;
    for (const auto& s : signals)
        for (float rate : {44100.0f, 48000.0f, 96000.0f})
            for (float release : {45.0f, 0.5f})
                cases.push_back({s.name, s.make, rate, release, rate == 48000.0f ? 0.6f : 1.0f, s.limits});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, LimiterSettledPath, ::testing::ValuesIn(settledCases()),
                         [](const ::testing::TestParamInfo<SettledCase>& info) {
                             return std::string(info.param.name) + "_" +
                                    std::to_string(static_cast<int>(info.param.rate)) +
                                    (info.param.release > 1.0f ? "_fixed" : "_auto");
                         });

} // namespace

