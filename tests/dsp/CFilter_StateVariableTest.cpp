/*
 * Checks the state-variable filter in three ways, each on its own fresh instance. It measures the
 * steady-state gain of every mode at three frequencies. It checks that the one-sample-at-a-time
 * effect path stays stable, both against a 3×3 linear model of the two-pole low-pass and by
 * running the real filter. It also covers subnormal outputs, when priming happens, and how
 * controls, pointers and reset behave. Controls always follow the same order: setParameter calls,
 * then update, then process.
 */
#include "dsp/CFilter_StateVariable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using DSP::Filter::CFilter_StateVariable;

constexpr double kPi = 3.14159265358979323846;
// Every stability test runs at all six of these rates.
const float kRates[] = {44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};

// Writes the mode field directly and sets the sample rate and controls 0, 1 and 2 (cutoff,
// resonance, saturation). The update(0) call that follows is what latches them, so setParameter
// calls made after it have no effect until update is called again.
void configure(CFilter_StateVariable& f, int mode, float rate, float cutoff, float resonance, float saturation)
{
    f.mode = mode;
    f.setSamplerate(rate);
    f.setParameter(0, cutoff);
    f.setParameter(1, resonance);
    f.setParameter(2, saturation);
    f.update(0);
}

void processMono(CFilter_StateVariable& f, std::vector<float>& x)
{
    // A null second pointer makes process filter only the first channel; the
    // PointersModesAndSwitches test shows this.
    float* buffers[2] = {x.data(), nullptr};
    f.process(buffers, static_cast<int>(x.size()), 0);
}

// Steady-state amplitude gain at bin k of a window of N samples (0 = DC), after a long settling run.
double measureGain(int mode, int k)
{
    constexpr int N = 4096;
    // Eight windows of settling let the start-up transient die out before the measured window
    // begins.
    constexpr int settle = 8 * N;
    CFilter_StateVariable f;
    configure(f, mode, 44100.0f, 0.5f, 0.5f, 0.0f);
    std::vector<float> x(settle + N);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(std::cos(2.0 * kPi * k * static_cast<double>(i) / N));
    processMono(f, x);
    // Correlates the last N samples with cos and sin at bin k, which gives the real and imaginary
    // parts of that single DFT bin.
    double re = 0.0, im = 0.0;
    for (int i = 0; i < N; ++i) {
        const double ph = 2.0 * kPi * k * static_cast<double>(settle + i) / N;
        re += x[settle + i] * std::cos(ph);
        im += x[settle + i] * std::sin(ph);
    }
    // A cosine of amplitude A sums to A·N/2 against its own cos for k > 0, but a constant A sums
    // to A·N. So an input of 1 passed unchanged reads as gain 1 in both cases.
    const double scale = k == 0 ? 1.0 / N : 2.0 / N;
    return std::sqrt(re * re + im * im) * scale;
}

// Both bounds are inclusive.
struct Band {
    double lo, hi;
};

// The mode is the raw integer written to the filter's mode field. dc, mid and high are the
// accepted gain ranges at bins 0, kMidBin and kHighBin.
struct ResponseCase {
    const char* name;
    int mode;
    Band dc, mid, high;
};

class FilterResponse : public ::testing::TestWithParam<ResponseCase> {};

// Cutoff control 0.5 at 44.1 kHz tunes to about 1.76 kHz (bin 164 of 4096); resonance 0.5.
constexpr int kMidBin = 164;
// 1843 / 4096 ≈ 0.45, which is about 19.8 kHz at 44.1 kHz.
constexpr int kHighBin = 1843; // 0.45 of the rate

TEST_P(FilterResponse, GainAtDcMidAndNearNyquist)
{
    const ResponseCase& c = GetParam();
    // Each measurement builds and settles its own filter, so the three bins do not share state.
    const double dc = measureGain(c.mode, 0);
    const double mid = measureGain(c.mode, kMidBin);
    const double high = measureGain(c.mode, kHighBin);
    EXPECT_GE(dc, c.dc.lo) << c.name;
    EXPECT_LE(dc, c.dc.hi) << c.name;
    EXPECT_GE(mid, c.mid.lo) << c.name;
    EXPECT_LE(mid, c.mid.hi) << c.name;
    EXPECT_GE(high, c.high.lo) << c.name;
    EXPECT_LE(high, c.high.hi) << c.name;
}

// The name field doubles as the test-name suffix, so each name must consist only of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Modes, FilterResponse,
    // Two-pole gains at the tuning frequency are about 1 / damping (damping 0.6 here).
    ::testing::Values(ResponseCase{"lp1", 0, {0.999, 1.001}, {0.65, 0.85}, {0.0, 0.2}},
                      ResponseCase{"lp2", 1, {0.999, 1.001}, {1.5, 1.8}, {0.0, 0.05}},
                      ResponseCase{"lp4", 2, {0.999, 1.001}, {1.3, 1.8}, {0.0, 0.002}},
                      ResponseCase{"hp1", 3, {0.0, 1e-3}, {0.45, 0.7}, {0.8, 1.0}},
                      ResponseCase{"hp2", 4, {0.0, 1e-3}, {1.5, 1.8}, {0.9, 1.2}},
                      ResponseCase{"hp4", 5, {0.0, 1e-3}, {1.5, 1.8}, {1.0, 1.4}},
                      ResponseCase{"bp1", 6, {0.0, 1e-3}, {0.9, 1.3}, {0.2, 0.45}},
                      ResponseCase{"bp2", 7, {0.0, 1e-3}, {1.5, 1.8}, {0.0, 0.2}},
                      ResponseCase{"bp4", 8, {0.0, 1e-3}, {1.5, 1.8}, {0.0, 0.05}},
                      ResponseCase{"notch1", 9, {0.999, 1.001}, {0.4, 0.75}, {0.75, 1.0}},
                      ResponseCase{"peak2", 10, {0.999, 1.001}, {2.5, 2.85}, {0.75, 1.0}},
                      ResponseCase{"peak4", 11, {0.999, 1.001}, {3.4, 3.9}, {0.75, 1.0}}),
    [](const ::testing::TestParamInfo<ResponseCase>& info) { return std::string(info.param.name); });

// The effect's control path: a filter value P in 0 ... 1 becomes cutoff P x 0.95 + 0.05 and
// resonance 1 - P; controls are latched and one stereo sample is filtered per call.
struct EffectPath {
    CFilter_StateVariable filter;
    // Mode 1 is the "lp2" case in the response table. Only the rate is set here; step sets the
    // controls on every sample.
    explicit EffectPath(float rate)
    {
        filter.mode = 1;
        filter.setSamplerate(rate);
    }
    // Latches new controls before each single stereo frame, the same way the effect drives the
    // filter. This lets a control that changes over time reach the filter on every sample.
    void step(float P, float& left, float& right)
    {
        filter.setParameter(0, P * 0.95f + 0.05f);
        filter.setParameter(1, 1.0f - P);
        filter.update(0);
        float* buffers[2] = {&left, &right};
        filter.process(buffers, 1, 0);
    }
};

// Linear model of the two-pole low-pass with frozen coefficients; state (L, H, B) per sample.
struct Matrix3 {
    double m[3][3];
    // Row r gives the new value of L, H or B as a linear combination of the old (L, H, B). Input
    // is added to the H row by the caller.
    static Matrix3 lowPass(double F, double C)
    {
        return Matrix3{{{1.0, F * F, -F}, {-1.0, -F * F - C * F, F + C}, {0.0, -F, 1.0}}};
    }
    Matrix3 operator*(const Matrix3& o) const
    {
        // Zero-initialised because the loop below adds into each entry.
        Matrix3 r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    r.m[i][j] += m[i][k] * o.m[k][j];
        return r;
    }
};

struct FrozenCoefficients {
    double F, C;
};

// Rebuilds F and C from a filter value P the same way the effect path does, with the cutoff
// squared and scaled by 44100 / rate and capped at 1. Example at 44.1 kHz: P = 0 gives X = 0.05, a
// = 0.0025 and C = 1.05 − 0.81 = 0.24. P = 1 gives a = 1 and C = 1.05. At 192 kHz, P = 1 gives a ≈
// 0.2297.
FrozenCoefficients effectCoefficients(float P, float rate)
{
    const float X = P * 0.95f + 0.05f;
    const float R = 1.0f - P;
    float a = X * X * (44100.0f / rate);
    // At and above 44.1 kHz the factor 44100 / rate is at most 1, so the cap only binds when X²
    // times that factor goes past 1.
    a = a > 1.0f ? 1.0f : a;
    return {a + 1e-12, 1.05 - (0.2 * X + 0.8) * R};
}

// log of the spectral radius, from the norm of M^(2^squarings).
double logSpectralRadius(Matrix3 M, int squarings)
{
    double logScale = 0.0;
    for (int s = 0; s < squarings; ++s) {
        M = M * M;
        double largest = 0.0;
        for (auto& row : M.m)
            for (double v : row)
                largest = std::max(largest, std::fabs(v));
        // An all-zero power means every eigenvalue is 0, so the function returns a very large
        // negative log in place of log(0).
        if (largest == 0.0)
            return -1e9;
        // Squaring a matrix that carries scale e^L yields scale e^(2L), and the new largest entry
        // adds its own log on top.
        logScale = 2.0 * logScale + std::log(largest);
        for (auto& row : M.m)
            for (double& v : row)
                v /= largest;
    }
    return logScale / std::ldexp(1.0, squarings);
}

TEST(FilterStability, EveryEffectControlValueIsStableAtEveryRate)
{
    for (float rate : kRates) {
        for (int i = 0; i <= 1000; ++i) {
            const float P = static_cast<float>(i) / 1000.0f;
            const FrozenCoefficients k = effectCoefficients(P, rate);
            // 40 squarings take M to the power 2^40 (about 1.1e12), far more than the number of
            // samples the filter runs in these tests.
            const double logRho = logSpectralRadius(Matrix3::lowPass(k.F, k.C), 40);
            // Requires ρ < exp(−1e-5) ≈ 0.99999. A radius at or just below 1 would fail, even
            // though such a filter would only be marginally stable.
            ASSERT_LT(logRho, -1e-5) << "rate " << rate << " P " << P;
        }
    }
}

TEST(FilterStability, LinearModelMatchesTheFilter)
{
    // Ties the stability analysis to the code: the impulse response follows the model.
    for (float rate : {44100.0f, 192000.0f}) {
        for (float P : {0.0f, 0.3f, 0.7f, 1.0f}) {
            // Each P uses a fresh path, so the filter state starts at zero, the same as the model.
            EffectPath path(rate);
            const FrozenCoefficients k = effectCoefficients(P, rate);
            const Matrix3 M = Matrix3::lowPass(k.F, k.C);
            double state[3] = {0.0, 0.0, 0.0};
            for (int n = 0; n < 400; ++n) {
                const double x = n == 0 ? 1.0 : 0.0;
                double next[3];
                for (int r = 0; r < 3; ++r)
                    next[r] = M.m[r][0] * state[0] + M.m[r][1] * state[1] + M.m[r][2] * state[2];
                // The impulse enters through the H row, the same place the model places the input.
                next[1] += x;
                std::copy(next, next + 3, state);
                float l = static_cast<float>(x), r = 0.0f;
                path.step(P, l, r);
                // The filter's float output is compared with the double model's L; the tolerance
                // covers the rounding difference between the two.
                ASSERT_NEAR(l, state[0], 1e-4) << "rate " << rate << " P " << P << " n " << n;
            }
        }
    }
}

TEST(FilterStability, ImpulseResponseDecaysAlongTheEffectPath)
{
    // 200000 samples, with the last 1000 used as the tail. Even the slowest decay must drop by 60
    // dB within this length.
    constexpr int kLength = 200000;
    for (float rate : kRates) {
        for (int i = 0; i <= 10; ++i) {
            const float P = static_cast<float>(i) / 10.0f;
            EffectPath path(rate);
            double peak = 0.0, tail = 0.0;
            for (int n = 0; n < kLength; ++n) {
                float l = n == 0 ? 1.0f : 0.0f;
                // The right channel gets half the impulse. Only the left channel's decay is
                // measured, but both channels must stay finite.
                float r = 0.5f * l;
                path.step(P, l, r);
                ASSERT_TRUE(std::isfinite(l) && std::isfinite(r));
                const double a = std::fabs(l);
                if (n < kLength - 1000)
                    peak = std::max(peak, a);
                else
                    tail = std::max(tail, a);
            }
            // A non-zero peak shows that the impulse got through, so the tail-to-peak ratio below
            // means something.
            EXPECT_GT(peak, 0.0);
            EXPECT_LT(tail, peak * 1e-3) << "rate " << rate << " P " << P;
        }
    }
}

TEST(FilterStability, SweepingTheControlStaysBounded)
{
    // A power down and up: the filter value runs 1 -> 0 -> 1 while loud noise plays.
    for (float rate : kRates) {
        EffectPath path(rate);
        unsigned seed = 1;
        // Each downward or upward ramp lasts a quarter second, and 4·half samples make two full 1
        // → 0 → 1 cycles. At 44.1 kHz, half = 11025.
        const int half = static_cast<int>(rate / 4);
        for (int n = 0; n < 4 * half; ++n) {
            const int m = n % (2 * half);
            // A triangle wave: over the first half of each cycle P falls from 1 to 0, then rises
            // back to 1. For example, m = 11025 at 44.1 kHz gives P = 0.
            const float P = m < half ? 1.0f - static_cast<float>(m) / half : static_cast<float>(m - half) / half;
            // A linear congruential generator with a fixed seed, so every run hears the same
            // noise.
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits (0 … 16777215) divided by 2^23 give a value in [0, 2); subtracting 1
            // gives full-scale noise in [−1, 1).
            float l = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
            float r = l * 0.5f;
            path.step(P, l, r);
            ASSERT_LT(std::fabs(l), 8.0f) << "rate " << rate << " n " << n;
            ASSERT_LT(std::fabs(r), 8.0f);
        }
    }
}

TEST(FilterStability, OpenFilterPassesAConstant)
{
    // At P = 1 and 44.1 kHz, the model gives F = 1 and C = 1.05. A constant should then pass
    // through the low-pass unchanged once it has settled.
    EffectPath path(44100.0f);
    float l = 0.0f, r = 0.0f;
    for (int n = 0; n < 200; ++n) {
        l = 0.75f;
        r = -0.25f;
        path.step(1.0f, l, r);
    }
    EXPECT_NEAR(l, 0.75f, 1e-6);
    EXPECT_NEAR(r, -0.25f, 1e-6);
}

TEST(FilterDenormals, NoSubnormalOutputAfterLongSilence)
{
    // Modes 0 … 11 are the twelve modes in the response table, each tried with and without the
    // saturation term.
    for (int mode = 0; mode < 12; ++mode) {
        for (float saturation : {0.0f, 0.5f}) {
            CFilter_StateVariable f;
            // The highest rate and a low cutoff give the slowest decay, so the state has the
            // longest time to drift into the subnormal range.
            configure(f, mode, 192000.0f, 0.05f, 0.3f, saturation);
            std::vector<float> x(400000, 0.0f);
            x[0] = 1.0f;
            x[1] = -0.5f;
            processMono(f, x);
            for (size_t i = 0; i < x.size(); ++i)
                ASSERT_NE(std::fpclassify(x[i]), FP_SUBNORMAL) << "mode " << mode << " at " << i;
        }
    }
}

TEST(FilterControls, PrimingHappensOnTheFirstCallEvenWithoutSamples)
{
    // One-pole low-pass: the first output is F x input, with F the value in use.
    for (bool primeEmpty : {false, true}) {
        CFilter_StateVariable f;
        configure(f, 0, 44100.0f, 1.0f, 0.0f, 0.0f);
        std::vector<float> none;
        float dummy = 0.0f;
        float* buffers[2] = {&dummy, nullptr};
        if (primeEmpty)
            f.process(buffers, 0, 0);
        // A call with zero samples writes nothing to the buffer.
        EXPECT_EQ(dummy, 0.0f);
        f.setParameter(0, 0.1f);
        f.update(0);
        std::vector<float> x{1.0f, 0.0f};
        processMono(f, x);
        EXPECT_NEAR(x[0], primeEmpty ? 1.0f : 0.01f, 1e-6) << primeEmpty;
    }
}

TEST(FilterControls, PointersModesAndSwitches)
{
    CFilter_StateVariable f;
    configure(f, 1, 44100.0f, 0.3f, 0.2f, 0.0f);
    std::vector<float> a{1, 2, 3}, b{4, 5, 6};
    float* nullFirst[2] = {nullptr, b.data()};
    // A null first pointer leaves the second channel untouched.
    f.process(nullFirst, 3, 0);
    EXPECT_EQ(b, (std::vector<float>{4, 5, 6}));
    float* nullSecond[2] = {a.data(), nullptr};
    f.process(nullSecond, 3, 0);
    EXPECT_NE(a, (std::vector<float>{1, 2, 3}));

    // Mode values outside 0 … 11 pass the samples through unchanged.
    for (int mode : {12, -1, 1000}) {
        CFilter_StateVariable g;
        configure(g, mode, 44100.0f, 0.3f, 0.2f, 0.0f);
        std::vector<float> x{1, -2, 3};
        processMono(g, x);
        EXPECT_EQ(x, (std::vector<float>{1, -2, 3})) << mode;
    }

    // The cutoff acts squared; an unknown control id changes nothing.
    auto run = [](float cutoff, float saturation, int extraId) {
        CFilter_StateVariable g;
        configure(g, 4, 48000.0f, cutoff, 0.0f, saturation);
        g.setParameter(extraId, 0.9f);
        g.update(0);
        std::vector<float> x(64);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = std::sin(static_cast<float>(i) * 0.7f) * 3.0f;
        processMono(g, x);
        return x;
    };
    // Cutoff −0.5 and +0.5 give identical output because the cutoff is squared. This also confirms
    // that ids 3 and 7 change nothing.
    EXPECT_EQ(run(0.5f, 0.0f, 3), run(-0.5f, 0.0f, 7));
    // Saturation up to 0.01 is the linear form; above it the amplitude term acts.
    EXPECT_EQ(run(0.5f, 0.01f, 3), run(0.5f, 0.0f, 3));
    EXPECT_NE(run(0.5f, 0.0101f, 3), run(0.5f, 0.0f, 3));
    // Controls outside -1 ... 1 are clamped when latched.
    EXPECT_EQ(run(5.0f, 0.0f, 3), run(1.0f, 0.0f, 3));
}

TEST(FilterControls, ResetReturnsToTheSilentUnprimedState)
{
    CFilter_StateVariable f;
    configure(f, 2, 96000.0f, 0.4f, 0.6f, 0.0f);
    // Processes 32 stereo samples with the right channel equal to −left, and returns only the left
    // output.
    auto burst = [&]() {
        std::vector<float> l(32), r(32);
        for (int i = 0; i < 32; ++i) {
            l[i] = std::cos(static_cast<float>(i));
            r[i] = -l[i];
        }
        float* buffers[2] = {l.data(), r.data()};
        f.process(buffers, 32, 1);
        return l;
    };
    f.update(1);
    const std::vector<float> first = burst();
    // The second burst leaves the filter state non-zero, so the comparison after reset actually
    // tests the reset.
    burst();
    // After resetModule and a new update, the first burst must be reproduced bit for bit. This
    // shows that no state or priming from earlier survives the reset.
    f.resetModule();
    f.update(1);
    EXPECT_EQ(burst(), first);
}

} // namespace
