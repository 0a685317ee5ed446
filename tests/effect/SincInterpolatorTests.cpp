// The fast windowed-sinc read against the kernel computed from its formula in double precision.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "effect/CSincInterpolator.h"

TEST(SincInterpolator, FastReadMatchesTheKernel)
{
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    std::vector<float> l(200), r(200);
    for (size_t i = 0; i < l.size(); ++i) {
        l[i] = sample(gen);
        r[i] = sample(gen);
    }
    CSincInterpolator sinc;
    for (const int taps : {4, 8, 16}) {
        sinc.setTapsPerSide(taps);
        ASSERT_EQ(sinc.getTapsPerSide(), taps);
        double worst = 0.0;
        for (int trial = 0; trial < 5000; ++trial) {
            // The ends of the fraction range included: an exact position and one just short of the next.
            const double fr = trial == 0 ? 0.0 : trial == 1 ? 0.99999 : fraction(gen);
            double tl = 0, tr = 0;
            sinc.read(l.data() + 100, r.data() + 100, fr, 0.7, 100, tl, tr);
            double weights[CSincInterpolator::kMaxTaps];
            sinc.computeExactWeights(fr, 0.7, weights);
            double el = 0, er = 0;
            for (int k = -taps; k <= taps; ++k) {
                el += weights[k + taps] * l[size_t(100 + k)];
                er += weights[k + taps] * r[size_t(100 + k)];
            }
            ASSERT_TRUE(std::isfinite(tl) && std::isfinite(tr)) << "fraction " << fr;
            worst = std::max({worst, std::fabs(tl - el), std::fabs(tr - er)});
        }
        // Full-scale noise: the fast read stays within 5e-7 of the formula (about -126 dB).
        EXPECT_LT(worst, 5e-7) << "taps " << taps;
    }
}

TEST(SincInterpolator, IntegerPositionsReproduceTheInputAndTapCountsFallBackTo16)
{
    std::vector<float> l(100), r(100);
    for (size_t i = 0; i < l.size(); ++i) {
        l[i] = float(i) * 0.01f;
        r[i] = -float(i) * 0.01f;
    }
    CSincInterpolator sinc;
    double ol = 0, orr = 0;
    sinc.read(l.data() + 50, r.data() + 50, 0.0, 1.0, 50, ol, orr);
    EXPECT_NEAR(ol, 0.5, 1e-6);
    EXPECT_NEAR(orr, -0.5, 1e-6);
    sinc.setTapsPerSide(7);
    EXPECT_EQ(sinc.getTapsPerSide(), 16);
    // Reading faster than the input lowers the cutoff: a constant still reads as itself (within the
    // window's ripple).
    std::vector<float> dc(100, 1.0f);
    sinc.read(dc.data() + 50, dc.data() + 50, 0.3, 2.0, 50, ol, orr);
    EXPECT_NEAR(ol, 1.0, 0.02);
}

// Reads whose taps reach past the newest sample: the run on a padded copy gives what the exact read gives
// when taps past the newest sample repeat it, also for a run that wraps past the ring's end.
TEST(SincInterpolator, RunNearTheHeadRepeatsTheNewestSampleLikeTheExactRead)
{
    constexpr uint32_t kRing = 512;
    constexpr int kGuard = 48;
    std::vector<float> left(kRing + 2 * kGuard), right(kRing + 2 * kGuard);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (uint32_t i = 0; i < kRing; ++i) {
        left[kGuard + i] = sample(random);
        right[kGuard + i] = sample(random);
    }
    // The guards mirror the other end, as the engine keeps them.
    for (int g = 0; g < kGuard; ++g) {
        left[size_t(g)] = left[kRing + size_t(g)];
        right[size_t(g)] = right[kRing + size_t(g)];
        left[kGuard + kRing + size_t(g)] = left[kGuard + size_t(g)];
        right[kGuard + kRing + size_t(g)] = right[kGuard + size_t(g)];
    }
    const float* ringL = left.data() + kGuard;
    const float* ringR = right.data() + kGuard;
    struct Case {
        int64_t writeEnd;
        double start;
        double speed;
    } cases[] = {{300, 299.25, 0.0}, {300, 260.5, 0.6}, {5, 470.75, 0.9}, {300, 250.0, 1.0}, {512, 511.5, 0.01}};
    for (int taps : {4, 8, 16}) {
        CSincInterpolator sinc;
        sinc.setTapsPerSide(taps);
        for (const Case& c : cases) {
            double position[64];
            float gain[64], offL[64], offR[64], outL[64], outR[64];
            int count = 0;
            double p = c.start;
            for (; count < 64; ++count) {
                int64_t ahead = c.writeEnd - int64_t(p);
                if (ahead <= 0)
                    ahead += kRing;
                if (ahead < 1 || ahead > 60)
                    break;
                position[count] = p;
                gain[count] = count % 7 == 3 ? 0.0f : 0.5f;
                offL[count] = 0.25f;
                offR[count] = -0.25f;
                p += c.speed;
                if (p >= kRing)
                    p -= kRing;
            }
            ASSERT_GT(count, 0);
            position[0] = count > 2 ? -1.0 : position[0]; // a sample without a read
            CSincInterpolator::HeadScratch scratch;
            ASSERT_TRUE(sinc.readRunNearHead(ringL, ringR, kRing, c.writeEnd, position, count, gain, offL, offR, outL,
                                             outR, scratch))
                << "taps " << taps << " start " << c.start;
            for (int i = 0; i < count; ++i) {
                double el = 0.0, er = 0.0;
                if (position[i] >= 0.0) {
                    const int64_t ip = int64_t(position[i]);
                    int64_t ahead = c.writeEnd - ip;
                    if (ahead <= 0)
                        ahead += kRing;
                    sinc.read(ringL + ip, ringR + ip, position[i] - double(ip), 0.5, int(std::min<int64_t>(ahead, 33)),
                              el, er);
                }
                const double wantL = position[i] >= 0.0 ? el * gain[i] + 0.25 : 0.25;
                const double wantR = position[i] >= 0.0 ? er * gain[i] - 0.25 : -0.25;
                EXPECT_NEAR(outL[i], wantL, 2e-5) << "taps " << taps << " start " << c.start << " read " << i;
                EXPECT_NEAR(outR[i], wantR, 2e-5) << "taps " << taps << " start " << c.start << " read " << i;
            }
        }
    }
}
