#include "effect/CSincInterpolator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kTapChoices[3] = {4, 8, 16};
constexpr int kMaxLanes = 2 * CSincInterpolator::kMaxTapsPerSide;

// Offsets the fraction as the kernel's formula does, so that x never reaches 0.
double offsetFraction(double fraction)
{
    double fr = fraction + 1e-24;
    return fr == 0.0 ? 1e-25 : fr;
}

// Per tap count, the taps k = -N ... N - 1 (the vector part of a read; k = N is taken on its own):
// k, and (-1)^k times 1, cos(pi k / N), sin(pi k / N).
struct TapTables {
    TapTables()
    {
        for (int t = 0; t < 3; ++t) {
            const int taps = kTapChoices[t];
            for (int i = 0; i < 2 * taps; ++i) {
                const int k = i - taps;
                const double sign = (k % 2 == 0) ? 1.0 : -1.0;
                rows[t][0][i] = float(k);
                rows[t][1][i] = float(sign);
                rows[t][2][i] = float(sign * std::cos(kPi * k / taps));
                rows[t][3][i] = float(sign * std::sin(kPi * k / taps));
            }
        }
    }
    alignas(64) float rows[3][4][kMaxLanes] = {};
};

const TapTables& tapTables()
{
    static const TapTables tables;
    return tables;
}

// sin(u) for |u| <= pi / 2 and cos(u) for |u| <= pi / 4, within 1e-11: far below the single
// precision the per-read terms are rounded to.
inline double sinSmall(double u)
{
    const double u2 = u * u;
    return u * (1.0 + u2 * (-1.0 / 6 + u2 * (1.0 / 120 + u2 * (-1.0 / 5040 + u2 * (1.0 / 362880 +
           u2 * (-1.0 / 39916800 + u2 * (1.0 / 6227020800 + u2 * (-1.0 / 1307674368000))))))));
}

inline double cosSmall(double u)
{
    const double u2 = u * u;
    return 1.0 + u2 * (-1.0 / 2 + u2 * (1.0 / 24 + u2 * (-1.0 / 720 + u2 * (1.0 / 40320 +
           u2 * (-1.0 / 3628800 + u2 * (1.0 / 479001600 + u2 * (-1.0 / 87178291200)))))));
}

// The per-read terms of the kernel at the cutoff pi. With A = -sin(pi fr) / pi, C = cos(pi fr / N)
// and S = sin(pi fr / N), tap k weighs (-1)^k (a0 + a1 cos(pi k / N) + a2 sin(pi k / N)) / (k - fr)
// where a0 = A / 2, a1 = A C / 2, a2 = A S / 2; the last tap (k = N, N even) weighs
// (a0 - a1) / (N - fr). fr is split into hi + lo so that k - fr stays exact to single precision
// when fr is close to k.
struct ReadTerms {
    static constexpr int kGroup = 16;
    float hi[kGroup], lo[kGroup], a0[kGroup], a1[kGroup], a2[kGroup], last[kGroup];

    // Plain arithmetic on purpose: the loop vectorises.
    void compute(const double* fraction, int count, int taps)
    {
        const double anglePerFraction = kPi / taps;
        for (int g = 0; g < count; ++g) {
            // offsetFraction() for fractions >= 0, without a branch
            const double fr = std::max(fraction[g] + 1e-24, 1e-25);
            // sin(pi fr) = sin(pi (1 - fr)): the smaller argument keeps the series short and accurate.
            const double half = std::min(fr, 1.0 - fr);
            const double a = (-0.5 / kPi) * sinSmall(kPi * half);
            const double angle = anglePerFraction * fr;
            const double ac = a * cosSmall(angle);
            hi[g] = float(fr);
            lo[g] = float(fr - double(hi[g]));
            a0[g] = float(a);
            a1[g] = float(ac);
            a2[g] = float(a * sinSmall(angle));
            last[g] = float((a - ac) / (taps - fr));
        }
    }
};

typedef float v4f __attribute__((vector_size(16)));
typedef float v8f __attribute__((vector_size(32)));
typedef float v16f __attribute__((vector_size(64)));

struct BatchJob {
    const float* ringL;
    const float* ringR;
    const float (*rows)[kMaxLanes];
    int taps;
    const int64_t* index;
    const double* fraction;
    const float* speed;
    const int* validAhead;
    int count;
    double* outL;
    double* outR;
    bool* done;
};

// One read per position of the batch; positions that need the general kernel (speed above 1, or
// taps past the newest input) are left to the caller. The per-read terms are formed for a group of
// positions, then each read forms the weights of taps -N ... N - 1 a vector at a time and applies
// them to both channels; the lane sums of four reads are then added up together, and the last tap
// joins in double precision. The body is spelled out per vector type so each variant is compiled
// for its own instruction set.
#define VORLANE_BATCH(V, WIDTH, RECIPROCAL)                                                             \
    const float(*rows)[kMaxLanes] = job.rows;                                                          \
    const int taps = job.taps;                                                                         \
    ReadTerms t;                                                                                       \
    v8f parts[ReadTerms::kGroup];                                                                      \
    float totals[2][ReadTerms::kGroup];                                                                \
    for (int base = 0; base < job.count; base += ReadTerms::kGroup) {                                  \
        const int count = std::min(ReadTerms::kGroup, job.count - base);                               \
        t.compute(job.fraction + base, count, taps);                                                   \
        for (int g = 0; g < ReadTerms::kGroup; ++g) {                                                  \
            const int s = base + g;                                                                    \
            parts[g] = v8f{};                                                                          \
            if (g >= count)                                                                            \
                continue;                                                                              \
            job.done[s] = job.speed[s] < 0.0f || (job.speed[s] <= 1.0f && job.validAhead[s] > taps);   \
            if (!(job.speed[s] >= 0.0f && job.done[s]))                                                \
                continue;                                                                              \
            const float* l = job.ringL + job.index[s] - taps;                                          \
            const float* r = job.ringR + job.index[s] - taps;                                          \
            const float hi = t.hi[g], lo = t.lo[g], a0 = t.a0[g], a1 = t.a1[g], a2 = t.a2[g];          \
            V sumL = {}, sumR = {};                                                                    \
            for (int i = 0; i < 2 * taps; i += WIDTH) {                                                \
                V k, sign, c, sn, x, y;                                                                \
                std::memcpy(&k, rows[0] + i, sizeof k);                                                \
                std::memcpy(&sign, rows[1] + i, sizeof sign);                                          \
                std::memcpy(&c, rows[2] + i, sizeof c);                                                \
                std::memcpy(&sn, rows[3] + i, sizeof sn);                                              \
                std::memcpy(&x, l + i, sizeof x);                                                      \
                std::memcpy(&y, r + i, sizeof y);                                                      \
                const V w = (sign * a0 + c * a1 + sn * a2) * RECIPROCAL((k - hi) - lo);                \
                sumL += w * x;                                                                         \
                sumR += w * y;                                                                         \
            }                                                                                          \
            VORLANE_FOLD_##WIDTH                                                                       \
        }                                                                                              \
        for (int g = 0; g < count; g += 4) {                                                           \
            const v8f sum01 = VORLANE_PAIR_SUMS(parts[g], parts[g + 1]);                               \
            const v8f sum23 = VORLANE_PAIR_SUMS(parts[g + 2], parts[g + 3]);                           \
            const v8f sum = VORLANE_PAIR_SUMS(sum01, sum23);                                           \
            for (int j = 0; j < 4; ++j) {                                                              \
                totals[0][g + j] = sum[j];                                                             \
                totals[1][g + j] = sum[4 + j];                                                         \
            }                                                                                          \
        }                                                                                              \
        for (int g = 0; g < count; ++g) {                                                              \
            const int s = base + g;                                                                    \
            if (!(job.speed[s] >= 0.0f && job.done[s])) {                                              \
                job.outL[s] = job.outR[s] = 0.0;                                                       \
                continue;                                                                              \
            }                                                                                          \
            const int64_t lastTap = job.index[s] + taps;                                               \
            job.outL[s] = double(totals[0][g]) + double(t.last[g]) * job.ringL[lastTap];               \
            job.outR[s] = double(totals[1][g]) + double(t.last[g]) * job.ringR[lastTap];               \
        }                                                                                              \
    }

// A read's sums folded to {4 left lane sums, 4 right lane sums}.
#define VORLANE_FOLD_4 parts[g] = __builtin_shufflevector(sumL, sumR, 0, 1, 2, 3, 4, 5, 6, 7);
#define VORLANE_FOLD_8                                                                                  \
    parts[g] = __builtin_shufflevector(sumL, sumR, 0, 1, 2, 3, 8, 9, 10, 11) +                         \
               __builtin_shufflevector(sumL, sumR, 4, 5, 6, 7, 12, 13, 14, 15);
#define VORLANE_FOLD_16                                                                                 \
    const v8f l8 = __builtin_shufflevector(sumL, sumL, 0, 1, 2, 3, 4, 5, 6, 7) +                       \
                   __builtin_shufflevector(sumL, sumL, 8, 9, 10, 11, 12, 13, 14, 15);                  \
    const v8f r8 = __builtin_shufflevector(sumR, sumR, 0, 1, 2, 3, 4, 5, 6, 7) +                       \
                   __builtin_shufflevector(sumR, sumR, 8, 9, 10, 11, 12, 13, 14, 15);                  \
    parts[g] = __builtin_shufflevector(l8, r8, 0, 1, 2, 3, 8, 9, 10, 11) +                             \
               __builtin_shufflevector(l8, r8, 4, 5, 6, 7, 12, 13, 14, 15);

// Neighbouring lanes of a and b added, per half: {a0+a1, a2+a3, b0+b1, b2+b3, a4+a5, ...}. Two
// rounds of it turn four folded reads into {4 left sums, 4 right sums}.
#define VORLANE_PAIR_SUMS(a, b)                                                                         \
    (__builtin_shufflevector(a, b, 0, 2, 8, 10, 4, 6, 12, 14) + __builtin_shufflevector(a, b, 1, 3, 9, 11, 5, 7, 13, 15))

#define VORLANE_DIVIDE(d) (1.0f / (d))

void batchPortable(const BatchJob& job)
{
    VORLANE_BATCH(v4f, 4, VORLANE_DIVIDE)
}

using BatchKernel = void (*)(const BatchJob&);

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2,fma"))) void batchAvx2(const BatchJob& job)
{
    VORLANE_BATCH(v8f, 8, VORLANE_DIVIDE)
}

// 1 / d from the 14-bit estimate and one Newton step (within a unit in the last place; the
// division unit would otherwise bound the whole read).
#define VORLANE_AVX512 __attribute__((target("avx2,fma,avx512f,avx512vl")))
VORLANE_AVX512 inline v8f reciprocal14(v8f d)
{
    const v8f r = _mm256_maskz_rcp14_ps(__mmask8(0xff), d);
    return r + r * (1.0f - d * r);
}

VORLANE_AVX512 inline v16f reciprocal14(v16f d)
{
    const v16f r = _mm512_maskz_rcp14_ps(__mmask16(0xffff), d);  // zero-masked form: no undefined source
    return r + r * (1.0f - d * r);
}

// 4 taps per side fill one 8-lane vector; 8 and 16 fill whole 16-lane vectors.
VORLANE_AVX512 void batchAvx512Narrow(const BatchJob& job)
{
    VORLANE_BATCH(v8f, 8, reciprocal14)
}

VORLANE_AVX512 void batchAvx512(const BatchJob& job)
{
    VORLANE_BATCH(v16f, 16, reciprocal14)
}

struct KernelChoice {
    BatchKernel perTaps[3];
};

KernelChoice chooseKernels()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("fma"))
        return {{batchAvx512Narrow, batchAvx512, batchAvx512}};
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return {{batchAvx2, batchAvx2, batchAvx2}};
    return {{batchPortable, batchPortable, batchPortable}};
}
#else
struct KernelChoice {
    BatchKernel perTaps[3];
};

KernelChoice chooseKernels()
{
    return {{batchPortable, batchPortable, batchPortable}};
}
#endif

const KernelChoice gKernels = chooseKernels();

} // namespace

CSincInterpolator::CSincInterpolator()
{
    for (int t = 0; t < 3; ++t) {
        const int n = kTapChoices[t];
        for (int i = 0; i < 2 * n + 1; ++i) {
            const int k = i - n;
            cos_[t][i] = std::cos(kPi * k / n);
            sin_[t][i] = std::sin(kPi * k / n);
        }
    }
    tapTables();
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

void CSincInterpolator::computeExactWeights(double fraction, double speed, double* weights) const
{
    const double* ck = cos_[table_];
    const double* sk_ = sin_[table_];
    const double fr = offsetFraction(fraction);

    // cos(pi (k - fr) / N) = cos(pi k / N) cos(pi fr / N) + sin(pi k / N) sin(pi fr / N)
    const double windowAngle = kPi * fr / taps_;
    const double halfCos = 0.5 * std::cos(windowAngle);
    const double halfSin = 0.5 * std::sin(windowAngle);

    double s = speed + 1e-24;
    if (s < 0.0)
        s = -speed;
    if (s == 0.0)
        s = 1e-25;
    const double cutoff = kPi * std::min(1.0, 1.0 / s);
    // sin(c (k - fr)) = sin(c k) cos(c fr) - cos(c k) sin(c fr); sin(c k) and cos(c k) are rotated
    // outwards from k = 0, where they are exact, and the small part stays in sin(c fr).
    const double cf = std::cos(cutoff * fr);
    const double sf = std::sin(cutoff * fr);
    const double stepCos = std::cos(cutoff);
    const double stepSin = std::sin(cutoff);
    double rs = 0.0;
    double rc = 1.0;
    for (int k = 0; k <= taps_; ++k) {
        for (const int kk : {k, -k}) {
            if (k == 0 && kk < 0)
                break;
            const double sk = kk < 0 ? -rs : rs;
            const double x = double(kk) - fr;
            const int i = kk + taps_;
            const double window = 0.5 + ck[i] * halfCos + sk_[i] * halfSin;
            weights[i] = window * (sk * cf - rc * sf) / (kPi * x);
        }
        const double ns = rs * stepCos + rc * stepSin;
        rc = rc * stepCos - rs * stepSin;
        rs = ns;
    }
}

void CSincInterpolator::readBatch(const float* ringL, const float* ringR, const int64_t* index,
                                  const double* fraction, const float* speed, const int* validAhead, int count,
                                  double* outLeft, double* outRight, bool* done) const
{
    const BatchJob job{ringL, ringR, tapTables().rows[table_], taps_, index, fraction, speed,
                       validAhead, count, outLeft, outRight, done};
    gKernels.perTaps[table_](job);
    for (int s = 0; s < count; ++s)
        if (!done[s])
            read(ringL + index[s], ringR + index[s], fraction[s], double(speed[s]), validAhead[s], outLeft[s],
                 outRight[s]);
}

void CSincInterpolator::read(const float* left, const float* right, double fraction, double speed,
                             int validAhead, double& outLeft, double& outRight) const
{
    const int n = taps_;
    const int count = 2 * n + 1;
    const float* l = left - n;
    const float* r = right - n;

    if (speed <= 1.0 && validAhead > n) {
        const int64_t index = 0;
        const float sp = float(speed);
        bool done = false;
        const BatchJob job{left, right, tapTables().rows[table_], n, &index, &fraction, &sp,
                           &validAhead, 1, &outLeft, &outRight, &done};
        gKernels.perTaps[table_](job);
        if (done)
            return;
    }

    double weights[kMaxTaps];
    computeExactWeights(fraction, speed, weights);
    // Near the write head: taps past the newest input repeat it instead of reading samples that
    // were never written or are a whole ring old.
    const int lastValid = n + std::max(validAhead, 1) - 1;
    double sl = 0.0, sr = 0.0;
    for (int i = 0; i < count; ++i) {
        const int k = std::min(i, lastValid);
        sl += weights[i] * l[k];
        sr += weights[i] * r[k];
    }
    outLeft = sl;
    outRight = sr;
}
