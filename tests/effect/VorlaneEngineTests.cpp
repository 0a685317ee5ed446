// Power down, power up, shaping and the read path of the tape-stop engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "tests/effect/EngineTestSupport.h"

using namespace VorlaneTest;

namespace {

// Speeds per sample, measured from the read position while processing one sample at a time.
std::vector<double> measureSpeeds(CVorlaneEngine& e, const std::vector<float>& input)
{
    std::vector<double> speeds;
    float l = 0, r = 0, ol = 0, orr = 0;
    for (float x : input) {
        l = r = x;
        float* in[2] = {&l, &r};
        float* out[2] = {&ol, &orr};
        const double before = e.getReadPosition();
        e.fx_process(in, out, 1);
        double d = e.getReadPosition() - before;
        if (d < 0)
            d += e.getRingSize();
        speeds.push_back(d);
    }
    return speeds;
}

std::vector<float> noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(gen);
    return v;
}

} // namespace

struct StandstillCase {
    float rate;
    float ms;
    int expected;
};

class StandstillTest : public ::testing::TestWithParam<StandstillCase> {};

TEST_P(StandstillTest, OutputIsSilentFromTheLastPowerDownSample)
{
    const StandstillCase c = GetParam();
    CVorlaneEngine e;
    Settings s;
    s.powerDownMs = c.ms;
    s.rate = 44100.0f;
    apply(e, s);
    // A later rate change recomputes every length.
    e.setSampleRate(c.rate);

    const std::vector<float> in = sine(size_t(c.expected) + 2000, 440.0, c.rate);
    e.switchStopState(true);
    const std::vector<float> out = run(e, in, 100);
    const int pd = c.expected;
    EXPECT_NE(out[size_t(pd) - 3], 0.0f);
    for (size_t i = size_t(pd) - 1; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0f) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Rates, StandstillTest,
                         ::testing::Values(StandstillCase{44100.0f, 150.0f, 6615}, StandstillCase{48000.0f, 150.0f, 7200},
                                           StandstillCase{96000.0f, 150.0f, 14400}, StandstillCase{44100.0f, 5.0f, 220},
                                           StandstillCase{22050.0f, 5000.0f, 110250}));

TEST(VorlaneEngine, EndFadeIsLinearOverTheLastTenMilliseconds)
{
    struct Case {
        float ms;
        int pd;
        int fadeLength;  // 10 ms, or the whole power down when it is shorter
    };
    for (const Case c : {Case{150.0f, 6615, 441}, Case{5.0f, 220, 220}}) {
        CVorlaneEngine e;
        Settings s;
        s.powerDownMs = c.ms;
        s.range = 0.0f;  // speed stays 1: the read reproduces the input, only the gain acts
        apply(e, s);
        std::vector<float> in(size_t(c.pd) + 100, 1.0f);
        e.switchStopState(true);
        const std::vector<float> out = run(e, in, 37);
        const int start = c.pd - c.fadeLength;
        for (int i = 0; i < c.pd - 1; ++i) {
            const double expected = i < start ? 1.0 : 1.0 - double(i - start + 1) / c.fadeLength;
            ASSERT_NEAR(out[size_t(i)], expected, 2e-5) << "ms " << c.ms << " sample " << i;
        }
    }
}

TEST(VorlaneEngine, SpeedProfileFollowsTheCurve)
{
    struct Case {
        float curveParam;
        double consumed;  // input read during the power down, as a fraction of its length
    };
    for (const Case c : {Case{-1.0f, 0.197}, Case{0.0f, 0.5}, Case{1.0f, 0.803}}) {
        CVorlaneEngine e;
        Settings s;
        s.downCurve = c.curveParam;
        apply(e, s);
        const int pd = 6615;
        e.switchStopState(true);
        const std::vector<double> speeds = measureSpeeds(e, sine(pd + 10, 1000.0, 44100.0));
        const std::vector<double> ref = refDownSpeeds(pd, c.curveParam, 1.0, 0.0);
        double total = 0;
        for (size_t i = 0; i < ref.size(); ++i) {
            ASSERT_NEAR(speeds[i], ref[i], 1e-6) << "curve " << c.curveParam << " sample " << i;
            total += speeds[i];
        }
        for (size_t i = ref.size(); i < speeds.size(); ++i)
            ASSERT_EQ(speeds[i], 0.0);
        EXPECT_NEAR(total / pd, c.consumed, 0.002);
    }
}

TEST(VorlaneEngine, SineSlowsDownAsItIsRead)
{
    // The number of zero crossings in the output tells how much of the sine was read.
    for (const float curveParam : {-1.0f, 0.0f, 1.0f}) {
        CVorlaneEngine e;
        Settings s;
        s.downCurve = curveParam;
        apply(e, s);
        const int pd = 6615;
        run(e, sine(4096, 1000.0, 44100.0), 64);  // ring holds the sine
        e.switchStopState(true);
        const std::vector<float> out = run(e, sine(size_t(pd), 1000.0, 44100.0, 0.5, 4096), 64);
        int crossings = 0;
        for (int i = 1; i < pd - 441; ++i)  // before the end fade
            crossings += (out[size_t(i - 1)] < 0) != (out[size_t(i)] < 0);
        double consumedBeforeFade = 0;
        const std::vector<double> ref = refDownSpeeds(pd, curveParam, 1.0, 0.0);
        for (int i = 0; i < pd - 441; ++i)
            consumedBeforeFade += ref[size_t(i)];
        const double expectedCrossings = consumedBeforeFade * 2.0 * 1000.0 / 44100.0;
        EXPECT_NEAR(crossings, expectedCrossings, 2.0) << "curve " << curveParam;
    }
}

TEST(VorlaneEngine, QuantiserStepsTheSpeed)
{
    struct Case {
        float stepSize;
        double levels;  // (1 - q) * 255
    };
    const double q05 = refQuantiserFor(0.5, 150.0);
    for (const Case c : {Case{1.0f, 5.1}, Case{0.5f, (1 - q05) * 255}}) {
        CVorlaneEngine e;
        Settings s;
        s.stepSize = c.stepSize;
        apply(e, s);
        EXPECT_NEAR(e.state.quantiser, 1.0 - c.levels / 255.0, 1e-6);
        e.switchStopState(true);
        const std::vector<double> speeds = measureSpeeds(e, std::vector<float>(6615, 0.0f));
        std::set<long> seen;
        for (double v : speeds)
            if (v > 0)
                seen.insert(std::lround(v * 1e5));
        std::set<long> allowed{std::lround((1.0 - 1.0 / 255.0) * 1e5)};
        for (int k = 1; k < 30; ++k)
            allowed.insert(std::lround((1.0 - k / c.levels) * 1e5));
        for (long v : seen)
            EXPECT_TRUE(allowed.count(v) || allowed.count(v - 1) || allowed.count(v + 1)) << "speed " << v * 1e-5;
        EXPECT_EQ(seen.size(), size_t(std::ceil(c.levels)) + 0u) << "step size " << c.stepSize;
        EXPECT_EQ(*seen.begin(), std::lround((1.0 - std::floor(c.levels) / c.levels) * 1e5));
    }
    // At or below 0.01 the speed moves smoothly.
    CVorlaneEngine e;
    Settings s;
    s.stepSize = 0.01f;
    apply(e, s);
    EXPECT_EQ(e.state.quantiser, 0.0f);
}

TEST(VorlaneEngine, VolumeFollowsItsCurve)
{
    for (const float volumeCurve : {-1.0f, 0.0f, 0.5f, 1.0f}) {
        CVorlaneEngine e;
        Settings s;
        s.range = 0.0f;
        s.volumeModifier = 1.0f;
        s.volumeCurve = volumeCurve;
        apply(e, s);
        e.switchStopState(true);
        const int pd = 6615;
        const std::vector<float> out = run(e, std::vector<float>(size_t(pd), 0.5f), 128);
        for (int i : {0, 1000, 3000, 5000, 6000}) {
            const double E = double(i + 1) / pd;
            double vol = refCurve(1.0 - E, -7.0 * volumeCurve);
            if (volumeCurve > 0)
                vol *= vol;
            EXPECT_NEAR(out[size_t(i)] / 0.5, vol, 2e-5) << "curve " << volumeCurve << " sample " << i;
        }
    }
}

TEST(VorlaneEngine, PowerUpFadesInAndHandsOverToTheInput)
{
    struct Case {
        float upMs;
        float fadeInMs;
        float xFade;
    };
    for (const Case c : {Case{0.0f, 3.0f, 1.0f}, Case{0.0f, 0.0f, 1.0f}, Case{100.0f, 3.0f, 1.0f}, Case{100.0f, 3.0f, 0.0f}}) {
        CVorlaneEngine e;
        Settings s;
        s.powerUpMs = c.upMs;
        s.fadeInMs = c.fadeInMs;
        s.xFade = c.xFade;
        apply(e, s);
        e.switchStopState(true);
        run(e, sine(8000, 300.0, 44100.0), 64);
        ASSERT_EQ(e.state.envelope, 1.0);
        e.switchStopState(false);
        const int up = int(44100 * c.upMs / 1000);
        const std::vector<float> in = sine(size_t(up) + 3000, 300.0, 44100.0, 0.5, 8000);
        const std::vector<float> out = run(e, in, 64);

        const int fade = int(44100 * c.fadeInMs / 1000);
        if (up == 0) {
            // The envelope returns at once; the fade-in alone brings the sound back.
            for (int i = 0; i < 400; ++i) {
                const double g = fade == 0 ? 1.0 : std::min(1.0, double(i + 1) / fade);
                ASSERT_NEAR(out[size_t(i)], in[size_t(i)] * g, 1e-5) << "sample " << i;
            }
        } else {
            for (int i = 0; i < fade; ++i)
                ASSERT_LE(std::fabs(out[size_t(i)]), 0.5 * (i + 1.0) / fade + 1e-4);
            if (c.xFade > 0) {
                // 50 ms cross-fade: the last samples of the power up approach the input.
                const int xf = int(44100 * 0.05);
                EXPECT_EQ(e.state.xFadeSamples, xf);
                for (int i = up - 20; i < up - 1; ++i)
                    EXPECT_NEAR(out[size_t(i)], in[size_t(i)], 0.01) << "sample " << i;
            }
        }
        // After the power up the output is the input.
        EXPECT_EQ(e.state.envelope, 0.0);
        EXPECT_FALSE(e.state.fadeInActive);
        for (size_t i = size_t(up) + 200; i < out.size(); ++i)
            ASSERT_EQ(out[i], in[i]) << "sample " << i;
    }
}

TEST(VorlaneEngine, ReversalHalfWayKeepsTheSpeedAndCrossFadesCapturedAudio)
{
    CVorlaneEngine e;
    Settings s;
    s.powerDownMs = 150.0f;
    s.powerUpMs = 150.0f;
    s.xFade = 0.2f;  // 30 ms
    apply(e, s);
    run(e, sine(4096, 200.0, 44100.0), 64);
    e.switchStopState(true);
    const int half = 6615 / 2;
    std::vector<double> before = measureSpeeds(e, sine(size_t(half), 200.0, 44100.0, 0.5, 4096));
    const double E = e.state.envelope;
    EXPECT_NEAR(E, 0.5, 1e-3);
    // Real input ahead of the old read path: what it fell behind the write head.
    const int lag = int(e.getWriteIndex()) - int(std::floor(e.getReadPosition()));
    e.switchStopState(false);
    EXPECT_TRUE(e.isCaptureActive());
    EXPECT_LE(uint32_t(e.getCaptureFadeLength()), e.getCaptureLength());
    EXPECT_EQ(e.getCaptureFadeLength(), std::min(lag, int(44100 * 0.03)));
    EXPECT_GT(lag, 800);
    std::vector<double> after = measureSpeeds(e, sine(100, 200.0, 44100.0, 0.5, 4096 + size_t(half)));
    // The power up starts where the power down stood: no jump in speed.
    EXPECT_NEAR(after[0], before.back(), 2.0 / 6615);
    EXPECT_NEAR(e.state.envelope, E - 100.0 / 6615, 1e-9);
}

TEST(VorlaneEngine, CrossFadeNeverOutlastsTheCapturedAudio)
{
    // A reversal right after a stop: the old path has only a few samples of real input ahead.
    CVorlaneEngine e;
    Settings s;
    s.powerUpMs = 1000.0f;
    s.xFade = 1.0f;
    apply(e, s);
    run(e, std::vector<float>(44100 * 7, 9.0f), 512);  // a whole ring of old audio
    run(e, std::vector<float>(2000, 0.0f), 500);
    e.switchStopState(true);
    run(e, std::vector<float>(10, 0.0f), 10);
    e.switchStopState(false);
    ASSERT_TRUE(e.isCaptureActive());
    EXPECT_LE(e.getCaptureFadeLength(), 10);
    const std::vector<float> out = run(e, std::vector<float>(3000, 0.0f), 1);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_LT(std::fabs(out[i]), 1e-3) << "sample " << i;
}

TEST(VorlaneEngine, NoStaleRingAudioAtTheStartOfAPowerDown)
{
    for (const int taps : {4, 8, 16}) {
        CVorlaneEngine e;
        Settings s;
        s.taps = taps;
        apply(e, s);
        // Old audio one ring length back, then silence: taps ahead of the newest sample would
        // read the old audio.
        run(e, std::vector<float>(e.getRingSize(), 9.0f), 4096);
        run(e, std::vector<float>(3000, 0.0f), 100);
        e.switchStopState(true);
        const std::vector<float> out = run(e, std::vector<float>(600, 0.0f), 1);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0.0f) << "taps " << taps << " sample " << i;
    }
}

TEST(VorlaneEngine, SlipWobblePeriodIsTwoOverTheRate)
{
    for (const float rate : {2.0f, 5.0f, 10.0f}) {
        CVorlaneEngine e;
        Settings s;
        s.powerDownMs = 5000.0f;
        s.slipDepth = 1.0f;
        s.slipRate = rate;
        apply(e, s);
        e.switchStopState(true);
        const int pd = 220500;
        // slip product = w e with e = (i + 1) / PD (linear curve, no steps); w runs 0 ... 1 and
        // rises through 0.5 once per wobble.
        std::vector<int> rises;
        double previous = 0.5;
        float l = 0, r = 0, ol = 0, orr = 0;
        for (int i = 0; i < 200000; ++i) {
            float* in[2] = {&l, &r};
            float* out[2] = {&ol, &orr};
            e.fx_process(in, out, 1);
            const double w = e.getSlipValue() / (double(i + 1) / pd);
            if (i > 0 && previous < 0.5 && w >= 0.5)
                rises.push_back(i);
            previous = w;
        }
        ASSERT_GE(rises.size(), 3u) << "rate " << rate;
        const double period = double(rises.back() - rises.front()) / double(rises.size() - 1);
        EXPECT_NEAR(period, 2.0 / rate * 44100.0, 2.0) << "rate " << rate;
    }
}

TEST(VorlaneEngine, IdleOutputIsTheInputAtEveryRate)
{
    for (const float rate : {44100.0f, 48000.0f, 88200.0f, 96000.0f}) {
        for (const float amount : {0.0f, 1.0f}) {
            CVorlaneEngine e;
            Settings s;
            s.rate = rate;
            s.filterAmount = amount;
            apply(e, s);
            const std::vector<float> in = noise(5000, 7);
            const std::vector<float> out = run(e, in, 333);
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(out[i], in[i]) << "rate " << rate << " amount " << amount << " sample " << i;
        }
    }
}

TEST(VorlaneEngine, FilterClosesDuringAPowerDown)
{
    CVorlaneEngine e;
    Settings s;
    s.filterAmount = 1.0f;
    s.range = 0.0f;
    apply(e, s);
    e.switchStopState(true);
    const std::vector<float> in = noise(6000, 3);
    const std::vector<float> out = run(e, in, 64);
    // Late in the power down the closed filter removes most of the noise.
    double inEnergy = 0, outEnergy = 0;
    for (size_t i = 5000; i < 6000; ++i) {
        inEnergy += double(in[i]) * in[i];
        outEnergy += double(out[i]) * out[i];
    }
    EXPECT_LT(outEnergy, 0.2 * inEnergy);
}

TEST(VorlaneEngine, RateChangeRecomputesLengthsAndKeepsTheReadInsideTheRing)
{
    CVorlaneEngine e;
    Settings s;
    s.rate = 192000.0f;
    s.powerDownMs = 5000.0f;
    s.powerUpMs = 5000.0f;
    apply(e, s);
    e.setSampleRate(44100.0f);
    EXPECT_DOUBLE_EQ(e.state.downStep, 1.0 / 220500);
    EXPECT_EQ(e.state.powerUpSamples, 220500);
    EXPECT_LE(uint32_t(e.state.xFadeSamples), e.getCaptureLength());
    // Long stops and reversals never read outside the ring (ASan watches the arrays).
    std::vector<float> in = sine(4096, 100.0, 44100.0);
    for (int round = 0; round < 12; ++round) {
        e.switchStopState(round % 2 == 0);
        for (int b = 0; b < 40; ++b) {
            run(e, in, 4096);
            ASSERT_GE(e.getReadPosition(), 0.0);
            ASSERT_LT(e.getReadPosition(), double(e.getRingSize()));
        }
    }
}

TEST(VorlaneEngine, CurveAndQuantiserMatchTheirFormulas)
{
    for (float c : {-7.0f, -3.5f, 0.0f, 2.0f, 7.0f}) {
        EXPECT_EQ(CVorlaneEngine::curve(0.0f, c), 0.0f);
        EXPECT_EQ(CVorlaneEngine::curve(1.0f, c), 1.0f);
        for (float x = 0.05f; x < 1.0f; x += 0.1f)
            EXPECT_NEAR(CVorlaneEngine::curve(x, c), refCurve(x, c), 1e-6);
    }
    EXPECT_EQ(CVorlaneEngine::quantise(0.3f, 0.0f), 0.3f);
    EXPECT_FLOAT_EQ(CVorlaneEngine::quantise(0.01f, 0.98f), 1.0f / 255.0f);
    EXPECT_EQ(CVorlaneEngine::quantise(0.0f, 0.98f), 0.0f);
    EXPECT_NEAR(CVorlaneEngine::quantise(0.5f, 0.98f), 2.0 / 5.1, 1e-6);
    EXPECT_EQ(CVorlaneEngine::quantise(0.6f, 1.0f), 1.0f);
    EXPECT_EQ(CVorlaneEngine::quantise(0.4f, 1.0f), 0.0f);
}

namespace {

// The engine's output for a mono input, with the given settings and switches, after a Stop.
struct PowerDownRun {
    Settings settings;
    float filterCurve = 0.0f;  // parameter value -1 ... 1
    bool filterSlip = false;
    bool volumeSlip = false;

    std::vector<float> operator()(const std::vector<float>& in) const
    {
        CVorlaneEngine e;
        apply(e, settings);
        e.filterCurve = 7.0f * filterCurve;
        e.state.filterSlipOn = filterSlip;
        e.state.volumeSlipOn = volumeSlip;
        e.switchStopState(true);
        return run(e, in, 100);
    }
};

double wobble(double depth, double phase)
{
    return (1.0 - depth) + (std::sin(M_PI * phase) + 1.0) * 0.5 * depth;
}

} // namespace

// The low-pass follows the filter value F of each sample: cutoff control F x 0.95 + 0.05 and resonance 1 - F,
// F from the linear filter envelope through the filter curve and the amount (and, with filter slip, lifted
// by the wobble). Compared with a state-variable filter of our own driven by those controls.
TEST(VorlaneEngine, FilterCutoffAndResonanceFollowTheFilterValue)
{
    for (const bool slip : {false, true}) {
        SCOPED_TRACE(slip ? "filter slip" : "no slip");
        PowerDownRun dry;
        dry.settings.range = 0.0f;  // speed 1: the filter is all that differs
        dry.settings.powerDownMs = 150.0f;
        dry.settings.slipDepth = slip ? 0.8f : 0.0f;
        dry.settings.slipRate = 7.0f;
        dry.filterSlip = slip;
        PowerDownRun wet = dry;
        wet.settings.filterAmount = 0.7f;
        wet.filterCurve = 0.3f;

        const int pd = 6615;
        const std::vector<float> in = noise(size_t(pd) - 500, 11);
        const std::vector<float> x = dry(in);
        const std::vector<float> y = wet(in);

        DSP::Filter::CFilter_StateVariable reference;
        reference.mode = 1;
        reference.setSamplerate(44100.0f);
        reference.resetModule();
        const float amount = 0.7f;
        const double inc = 7.0 / 44100.0;
        int compared = 0;
        float envelope = 1.0f;  // a linear ramp kept in single precision, one step a sample
        for (size_t i = 0; i < x.size(); ++i) {
            envelope = std::clamp(float(double(envelope) - 1.0 / pd), 0.0f, 1.0f);
            float f = envelope;
            if (slip)
                f = f + (1.0f - f) * float(wobble(0.8, double(i) * inc) * f * amount);
            const float p = (1.0f - amount) + amount * CVorlaneEngine::curve(f, -3.0f * 7.0f * 0.3f);
            reference.setParameter(0, p * 0.95f + 0.05f);
            reference.setParameter(1, 1.0f - p);
            reference.update(0);
            float l = x[i], r = x[i];
            float* pair[2] = {&l, &r};
            reference.process(pair, 1, 0);
            if ((1.0f - p) * 20.0f < 1.0f)
                continue;  // still blending in from the open filter
            ASSERT_NEAR(y[i], l, 2e-4) << "sample " << i << " of " << x.size();
            ++compared;
        }
        EXPECT_GT(compared, 2000);
    }
}

// Volume slip multiplies the volume by 1 - w e x Volume Modifier, w the slip wobble; off, it does nothing.
TEST(VorlaneEngine, VolumeSlipWobblesTheVolume)
{
    PowerDownRun plain;
    plain.settings.range = 0.0f;
    plain.settings.volumeModifier = 0.6f;
    plain.settings.slipDepth = 0.8f;
    plain.settings.slipRate = 7.0f;
    PowerDownRun slipping = plain;
    slipping.volumeSlip = true;

    const int pd = 6615;
    const std::vector<float> in(size_t(pd) - 500, 0.5f);
    const std::vector<float> x = plain(in);
    const std::vector<float> y = slipping(in);
    for (size_t i = 0; i < x.size(); i += 50) {
        const double e = double(i + 1) / pd;
        const double expected = 1.0 - float(wobble(0.8, double(i) * 7.0 / 44100.0) * e * 0.6);
        ASSERT_GT(std::fabs(x[i]), 0.01f);
        EXPECT_NEAR(y[i] / x[i], expected, 1e-4) << "sample " << i;
    }
}

// Steps slip puts the wobbled speed on the quantiser's steps too: a handful of speeds instead of a
// continuum.
TEST(VorlaneEngine, StepsSlipStepsTheWobbledSpeed)
{
    auto distinctSpeeds = [](bool stepsSlip) {
        CVorlaneEngine e;
        Settings s;
        s.powerDownMs = 300.0f;
        s.slipDepth = 0.7f;
        s.slipRate = 9.0f;
        s.stepSize = 0.5f;
        apply(e, s);
        e.state.stepsSlip = stepsSlip;
        e.switchStopState(true);
        const std::vector<double> speeds = measureSpeeds(e, sine(12000, 300.0, 44100.0));
        std::set<long> seen;
        for (size_t i = 10; i < speeds.size(); ++i)
            if (speeds[i] > 1e-6)
                seen.insert(std::lround(speeds[i] * 1e6));
        return seen.size();
    };
    CVorlaneEngine probe;
    Settings s;
    s.powerDownMs = 300.0f;
    s.stepSize = 0.5f;
    apply(probe, s);
    const double levels = (1.0 - probe.state.quantiser) * 255.0;
    ASSERT_GT(levels, 2.0);
    EXPECT_LE(double(distinctSpeeds(true)), levels + 2.0);
    EXPECT_GT(double(distinctSpeeds(false)), 10.0 * levels);
}

// Setting the rate it already has keeps the ring and what it holds; another rate gives a fresh ring.
TEST(VorlaneEngine, AnUnchangedRateKeepsTheRingContents)
{
    CVorlaneEngine e;
    Settings s;
    apply(e, s);
    run(e, noise(30000, 5), 512);
    const uint32_t size = e.getRingSize();
    const std::vector<float> before(e.ringLeft(), e.ringLeft() + size);
    ASSERT_GT(std::count_if(before.begin(), before.end(), [](float v) { return v != 0.0f; }), 20000);
    const uint32_t writeIndex = e.getWriteIndex();
    e.setSampleRate(44100.0f);
    ASSERT_EQ(e.getRingSize(), size);
    EXPECT_EQ(std::vector<float>(e.ringLeft(), e.ringLeft() + size), before);
    EXPECT_EQ(e.getWriteIndex(), writeIndex);

    e.setSampleRate(48000.0f);
    EXPECT_EQ(e.getRingSize(), 288000u);  // six seconds at the new rate
    EXPECT_TRUE(std::all_of(e.ringLeft(), e.ringLeft() + e.getRingSize(), [](float v) { return v == 0.0f; }));
}
