#include "effect/CSincInterpolator.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kTapChoices[3] = {4, 8, 16};
}

CSincInterpolator::CSincInterpolator()
{
    for (int t = 0; t < 3; ++t) {
        const int n = kTapChoices[t];
        for (int i = 0; i < 2 * n + 1; ++i) {
            const int k = i - n;
            k_[t][i] = double(k);
            cos_[t][i] = std::cos(kPi * k / n);
            sin_[t][i] = std::sin(kPi * k / n);
            sign_[t][i] = (k & 1) ? 1.0 : -1.0;
        }
    }
    setTapsPerSide(16);
}

void CSincInterpolator::setTapsPerSide(int taps)
{
    if (taps == 4)
        table_ = 0;
    else if (taps == 8)
        table_ = 1;
    else
        table_ = 2;
    taps_ = kTapChoices[table_];
}

void CSincInterpolator::computeWeights(double fraction, double speed, double* weights) const
{
    const int count = 2 * taps_ + 1;
    const double* k = k_[table_];
    const double* ck = cos_[table_];
    const double* sk = sin_[table_];
    const double* sg = sign_[table_];

    // Keeps x away from 0 for an exact integer position.
    double fr = fraction + 1e-24;
    if (fr == 0.0)
        fr = 1e-25;

    // cos(pi (k - fr) / N) = cos(pi k / N) cos(pi fr / N) + sin(pi k / N) sin(pi fr / N)
    const double windowAngle = kPi * fr / taps_;
    const double halfCos = 0.5 * std::cos(windowAngle);
    const double halfSin = 0.5 * std::sin(windowAngle);

    double s = speed + 1e-24;
    if (s < 0.0)
        s = -speed;
    if (s == 0.0)
        s = 1e-25;
    if (s <= 1.0) {
        // Cutoff pi: sin(pi (k - fr)) = -(-1)^k sin(pi fr); the common factor goes in at the end.
        const double common = std::sin(kPi * fr) / kPi;
        for (int i = 0; i < count; ++i) {
            const double x = k[i] - fr;
            const double window = 0.5 + ck[i] * halfCos + sk[i] * halfSin;
            weights[i] = window * sg[i] * common / x;
        }
    } else {
        // Reading faster than the input: the cutoff falls with the speed. sin(c (k - fr)) is
        // rotated along k from one sine/cosine pair.
        const double cutoff = kPi / s;
        const double stepCos = std::cos(cutoff);
        const double stepSin = std::sin(cutoff);
        // Start at k = -N: angle c (-N - fr).
        const double start = cutoff * (-double(taps_) - fr);
        double rs = std::sin(start);
        double rc = std::cos(start);
        for (int i = 0; i < count; ++i) {
            const double x = k[i] - fr;
            const double window = 0.5 + ck[i] * halfCos + sk[i] * halfSin;
            weights[i] = window * rs / (kPi * x);
            const double ns = rs * stepCos + rc * stepSin;
            rc = rc * stepCos - rs * stepSin;
            rs = ns;
        }
    }
}

void CSincInterpolator::read(const float* left, const float* right, double fraction, double speed,
                             int validAhead, double& outLeft, double& outRight) const
{
    double weights[kMaxTaps];
    computeWeights(fraction, speed, weights);
    const int n = taps_;
    const int count = 2 * n + 1;
    const float* l = left - n;
    const float* r = right - n;

    if (validAhead > n) {
        double l0 = 0, l1 = 0, r0 = 0, r1 = 0;
        int i = 0;
        for (; i + 1 < count; i += 2) {
            l0 += weights[i] * l[i];
            r0 += weights[i] * r[i];
            l1 += weights[i + 1] * l[i + 1];
            r1 += weights[i + 1] * r[i + 1];
        }
        for (; i < count; ++i) {
            l0 += weights[i] * l[i];
            r0 += weights[i] * r[i];
        }
        outLeft = l0 + l1;
        outRight = r0 + r1;
        return;
    }

    // Near the write head: taps past the newest input repeat it instead of reading samples that
    // were never written or are a whole ring old.
    const int lastValid = n + std::max(validAhead, 1) - 1;
    double sl = 0.0, sr = 0.0;
    for (int i = 0; i < count; ++i) {
        const int j = std::min(i, lastValid);
        sl += weights[i] * l[j];
        sr += weights[i] * r[j];
    }
    outLeft = sl;
    outRight = sr;
}
