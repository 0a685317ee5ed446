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
