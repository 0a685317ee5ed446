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

// Taylor series, truncated where the rest stays below 3e-9 of the value: far below the single
// precision the per-read terms are rounded to. sin(u) for |u| <= pi / 2:
inline double sinHalfPi(double u)
{
    const double u2 = u * u;
    return u * (1.0 + u2 * (-1.0 / 6 + u2 * (1.0 / 120 + u2 * (-1.0 / 5040 + u2 * (1.0 / 362880 +
           u2 * (-1.0 / 39916800 + u2 * (1.0 / 6227020800)))))));
}

// sin(u) and cos(u) for |u| <= pi / 4:
inline double sinQuarterPi(double u)
{
    const double u2 = u * u;
    return u * (1.0 + u2 * (-1.0 / 6 + u2 * (1.0 / 120 + u2 * (-1.0 / 5040 + u2 * (1.0 / 362880)))));
}

inline double cosQuarterPi(double u)
{
    const double u2 = u * u;
    return 1.0 + u2 * (-1.0 / 2 + u2 * (1.0 / 24 + u2 * (-1.0 / 720 + u2 * (1.0 / 40320 + u2 * (-1.0 / 3628800)))));
}

// The per-read terms of the kernel at the cutoff pi. With A = -sin(pi fr) / pi, C = cos(pi fr / N)
// and S = sin(pi fr / N), tap k weighs A / 2 (-1)^k (1 + C cos(pi k / N) + S sin(pi k / N)) / (k - fr);
// the factor A / 2 (`scale`) is applied to the finished sums. The last tap (k = N, N even) weighs
// A / 2 (1 - C) / (N - fr) (`last` without the factor). fr is split into hi + lo so that k - fr
// stays exact to single precision when fr is close to k.
struct ReadTerms {
    static constexpr int kGroup = 16;
    float hi[kGroup], lo[kGroup], c[kGroup], s[kGroup], last[kGroup];
    double scale[kGroup];

    // Terms for the reads at positions >= 0 (the fraction is the part after the point). Plain
    // arithmetic on purpose: the loop vectorises.
    void compute(const double* __restrict position, int count, int taps)
    {
        const double anglePerFraction = kPi / taps;
        for (int g = 0; g < count; ++g) {
            // offsetFraction() for fractions >= 0, without a branch
            const double fr = std::max(position[g] - std::floor(position[g]) + 1e-24, 1e-25);
            // sin(pi fr) = sin(pi (1 - fr)): the smaller argument keeps the series short and accurate.
            const double half = std::min(fr, 1.0 - fr);
            const double angle = anglePerFraction * fr;
            const double cw = cosQuarterPi(angle);
            hi[g] = float(fr);
            lo[g] = float(fr - double(hi[g]));
            c[g] = float(cw);
            s[g] = float(sinQuarterPi(angle));
            scale[g] = (-0.5 / kPi) * sinHalfPi(kPi * half);
            last[g] = float(1.0 - cw) / float(taps - fr);  // a small weight: single precision will do
        }
    }
};

typedef float v4f __attribute__((vector_size(16)));
typedef float v8f __attribute__((vector_size(32)));
typedef double v4d __attribute__((vector_size(32)));

struct RunJob {
    const float* ringL;
    const float* ringR;
    const float (*rows)[kMaxLanes];
    int taps;
    const double* position;
    int count;
    const float* gain;
    const float* offsetL;
    const float* offsetR;
    float* outL;
    float* outR;
};

// The reads of a run, a group of positions at a time: the per-read terms for the group; then each
// read forms the weights of taps -N ... N - 1 a vector at a time, applies them to both channels and
// adds the last tap; the lane sums of four reads are added up together, scaled, and given their gain
// and offset. The body is spelled out per vector type so each variant is compiled for its own
// instruction set.
#define VORLANE_RUN(V, WIDTH, RECIPROCAL)                                                               \
    const float(*rows)[kMaxLanes] = job.rows;                                                          \
    const int taps = job.taps;                                                                         \
    ReadTerms t;                                                                                       \
    v8f parts[ReadTerms::kGroup];                                                                      \
    for (int base = 0; base < job.count; base += ReadTerms::kGroup) {                                  \
        const int count = std::min(ReadTerms::kGroup, job.count - base);                               \
        const double* position = job.position + base;                                                  \
        t.compute(position, count, taps);                                                              \
        /* Two reads at a time, so that one's arithmetic fills the other's waits. A missing       */  \
        /* partner (past the end, or no read) repeats the other read and is dropped.              */  \
        for (int g = 0; g < ReadTerms::kGroup; g += 2) {                                               \
            const bool use0 = g < count && position[g] >= 0.0;                                         \
            const bool use1 = g + 1 < count && position[g + 1] >= 0.0;                                 \
            if (!use0 && !use1) {                                                                      \
                parts[g] = parts[g + 1] = v8f{};                                                       \
                continue;                                                                              \
            }                                                                                          \
            const int a = use0 ? g : g + 1, b = use1 ? g + 1 : g;                                      \
            const float* l0 = job.ringL + int64_t(position[a]) - taps;                                 \
            const float* r0 = job.ringR + int64_t(position[a]) - taps;                                 \
            const float* l1 = job.ringL + int64_t(position[b]) - taps;                                 \
            const float* r1 = job.ringR + int64_t(position[b]) - taps;                                 \
            V sumL0 = {}, sumR0 = {}, sumL1 = {}, sumR1 = {};                                          \
            for (int i = 0; i < 2 * taps; i += WIDTH) {                                                \
                V k, sign, c, sn;                                                                      \
                std::memcpy(&k, rows[0] + i, sizeof k);                                                \
                std::memcpy(&sign, rows[1] + i, sizeof sign);                                          \
                std::memcpy(&c, rows[2] + i, sizeof c);                                                \
                std::memcpy(&sn, rows[3] + i, sizeof sn);                                              \
                VORLANE_TAP_VECTOR(V, RECIPROCAL, a, l0, r0, sumL0, sumR0)                             \
                VORLANE_TAP_VECTOR(V, RECIPROCAL, b, l1, r1, sumL1, sumR1)                             \
            }                                                                                          \
            const v8f last0 = {t.last[a] * l0[2 * taps], 0, 0, 0, t.last[a] * r0[2 * taps], 0, 0, 0};  \
            const v8f last1 = {t.last[b] * l1[2 * taps], 0, 0, 0, t.last[b] * r1[2 * taps], 0, 0, 0};  \
            parts[g] = use0 ? VORLANE_FOLD_##WIDTH(sumL0, sumR0) + last0 : v8f{};                      \
            parts[g + 1] = use1 ? VORLANE_FOLD_##WIDTH(sumL1, sumR1) + last1 : v8f{};                  \
        }                                                                                              \
        for (int g = 0; g < count; g += 4) {                                                           \
            const v8f sum01 = VORLANE_PAIR_SUMS(parts[g], parts[g + 1]);                               \
            const v8f sum23 = VORLANE_PAIR_SUMS(parts[g + 2], parts[g + 3]);                           \
            const v8f sum = VORLANE_PAIR_SUMS(sum01, sum23);                                           \
            const int at = base + g;                                                                   \
            if (g + 4 <= count) {                                                                      \
                v4d scale;                                                                             \
                v4f gain, offsetL, offsetR;                                                            \
                std::memcpy(&scale, t.scale + g, sizeof scale);                                        \
                std::memcpy(&gain, job.gain + at, sizeof gain);                                        \
                std::memcpy(&offsetL, job.offsetL + at, sizeof offsetL);                               \
                std::memcpy(&offsetR, job.offsetR + at, sizeof offsetR);                               \
                const v4f sl = __builtin_convertvector(scale * VORLANE_HALF_TO_DOUBLE(sum, 0), v4f);   \
                const v4f sr = __builtin_convertvector(scale * VORLANE_HALF_TO_DOUBLE(sum, 4), v4f);   \
                const v4f outL = sl * gain + offsetL;                                                  \
                const v4f outR = sr * gain + offsetR;                                                  \
                std::memcpy(job.outL + at, &outL, sizeof outL);                                        \
                std::memcpy(job.outR + at, &outR, sizeof outR);                                        \
                continue;                                                                              \
            }                                                                                          \
            for (int j = 0; g + j < count; ++j) {                                                      \
                const float sl = float(t.scale[g + j] * sum[j]);                                       \
                const float sr = float(t.scale[g + j] * sum[4 + j]);                                   \
                job.outL[at + j] = sl * job.gain[at + j] + job.offsetL[at + j];                        \
                job.outR[at + j] = sr * job.gain[at + j] + job.offsetR[at + j];                        \
            }                                                                                          \
        }                                                                                              \
    }

// Four lanes of a v8f from `first` on, in double precision.
#define VORLANE_HALF_TO_DOUBLE(v, first)                                                                \
    __builtin_convertvector(__builtin_shufflevector(v, v, first, first + 1, first + 2, first + 3), v4d)

// One vector of taps of read j: weights from the terms, applied to both channels.
#define VORLANE_TAP_VECTOR(V, RECIPROCAL, j, l, r, sumL, sumR)                                          \
    {                                                                                                  \
        V x, y;                                                                                        \
        std::memcpy(&x, l + i, sizeof x);                                                              \
        std::memcpy(&y, r + i, sizeof y);                                                              \
        /* lo matters only where k - fr cancels (k = 1), but costs less than a test */                 \
        const V d = (k - t.hi[j]) - t.lo[j];                                                           \
        const V w = (sign + c * t.c[j] + sn * t.s[j]) * RECIPROCAL(d);                                 \
        sumL += w * x;                                                                                 \
        sumR += w * y;                                                                                 \
    }

// A read's sums folded to {4 left lane sums, 4 right lane sums}.
#define VORLANE_JOIN(l8, r8)                                                                            \
    (__builtin_shufflevector(l8, r8, 0, 1, 2, 3, 8, 9, 10, 11) + __builtin_shufflevector(l8, r8, 4, 5, 6, 7, 12, 13, 14, 15))
#define VORLANE_FOLD_4(l, r) __builtin_shufflevector(l, r, 0, 1, 2, 3, 4, 5, 6, 7)
#define VORLANE_FOLD_8(l, r) VORLANE_JOIN(l, r)

// Neighbouring lanes of a and b added, per half: {a0+a1, a2+a3, b0+b1, b2+b3, a4+a5, ...}. Two
// rounds of it turn four folded reads into {4 left sums, 4 right sums}.
#define VORLANE_PAIR_SUMS(a, b)                                                                         \
    (__builtin_shufflevector(a, b, 0, 2, 8, 10, 4, 6, 12, 14) + __builtin_shufflevector(a, b, 1, 3, 9, 11, 5, 7, 13, 15))

#define VORLANE_DIVIDE(d) (1.0f / (d))

void runPortable(const RunJob& job)
{
    VORLANE_RUN(v4f, 4, VORLANE_DIVIDE)
}

using RunKernel = void (*)(const RunJob&);

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2,fma"))) void runAvx2(const RunJob& job)
{
    VORLANE_RUN(v8f, 8, VORLANE_DIVIDE)
}

// 1 / d from the 14-bit estimate and one Newton step (within a unit in the last place; the
// division unit would otherwise bound the whole read).
#if defined(__clang__)
// clang keeps 256-bit vectors for these types without being told.
#define VORLANE_AVX512 __attribute__((target("avx2,fma,avx512f,avx512vl")))
#else
#define VORLANE_AVX512 __attribute__((target("avx2,fma,avx512f,avx512vl,prefer-vector-width=256")))
#endif
VORLANE_AVX512 inline v8f reciprocal14(v8f d)
{
    const v8f r = _mm256_maskz_rcp14_ps(__mmask8(0xff), d);
    return r + r * (1.0f - d * r);
}

// Eight-lane vectors throughout: on the machines measured, 16-lane arithmetic ran no faster per
// lane and slowed the surrounding code.
VORLANE_AVX512 void runAvx512(const RunJob& job)
{
    VORLANE_RUN(v8f, 8, reciprocal14)
}

struct KernelChoice {
    RunKernel perTaps[3];
};

KernelChoice chooseKernels()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("fma"))
        return {{runAvx512, runAvx512, runAvx512}};
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return {{runAvx2, runAvx2, runAvx2}};
    return {{runPortable, runPortable, runPortable}};
}
#else
struct KernelChoice {
    RunKernel perTaps[3];
};

KernelChoice chooseKernels()
{
    return {{runPortable, runPortable, runPortable}};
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

void CSincInterpolator::readRun(const float* ringL, const float* ringR, const double* position, int count,
                                const float* gain, const float* offsetL, const float* offsetR, float* outL,
                                float* outR) const
{
    const RunJob job{ringL, ringR, tapTables().rows[table_], taps_, position, count, gain, offsetL, offsetR,
                     outL, outR};
    gKernels.perTaps[table_](job);
}

bool CSincInterpolator::readRunNearHead(const float* ringL, const float* ringR, uint32_t ringSize, int64_t writeEnd,
                                        const double* position, int count, const float* gain, const float* offsetL,
                                        const float* offsetR, float* outL, float* outR, HeadScratch& scratch) const
{
    if (count < 1 || count > kMaxHeadRun || ringSize < uint32_t(kMaxTaps) || writeEnd < 0 || writeEnd > ringSize)
        return false;
    int first = -1;
    for (int c = 0; c < count && first < 0; ++c)
        if (position[c] >= 0.0)
            first = c;
    if (first < 0) {
        for (int c = 0; c < count; ++c) {
            outL[c] = offsetL[c];
            outR[c] = offsetR[c];
        }
        return true;
    }
    const int n = taps_;
    const int64_t base = int64_t(position[first]);
    // Real samples from `base - n` up to the newest one, in ring order.
    int64_t ahead = writeEnd - base;
    if (ahead <= 0)
        ahead += ringSize;
    const int64_t real = n + ahead;
    const int64_t length = real + n + 1;
    if (length > int64_t(sizeof scratch.left / sizeof(float)) || ahead > kMaxHeadRun + kMaxTaps)
        return false;
    // Positions relative to the copy; a run that wraps past the ring's end counts on from its start.
    for (int c = 0; c < count; ++c) {
        if (position[c] < 0.0) {
            scratch.position[c] = -1.0;
            continue;
        }
        double rel = position[c] - double(base);
        if (rel < 0.0)
            rel += double(ringSize);
        if (rel < 0.0 || rel >= double(ahead))
            return false;
        scratch.position[c] = rel + n;
    }
    int64_t index = base - n;
    index %= int64_t(ringSize);
    if (index < 0)
        index += ringSize;
    for (int64_t j = 0; j < real; ++j) {
        scratch.left[j] = ringL[index];
        scratch.right[j] = ringR[index];
        if (++index == int64_t(ringSize))
            index = 0;
    }
    for (int64_t j = real; j < length; ++j) {
        scratch.left[j] = scratch.left[real - 1];
        scratch.right[j] = scratch.right[real - 1];
    }
    readRun(scratch.left, scratch.right, scratch.position, count, gain, offsetL, offsetR, outL, outR);
    return true;
}

void CSincInterpolator::read(const float* left, const float* right, double fraction, double speed,
                             int validAhead, double& outLeft, double& outRight) const
{
    const int n = taps_;
    const int count = 2 * n + 1;
    const float* l = left - n;
    const float* r = right - n;

    if (std::fabs(speed) <= 1.0 && validAhead > n && fraction >= 0.0 && fraction < 1.0) {
        // The fast kernel: `left` and `right` stand for a ring and the position is the fraction.
        const float one = 1.0f, zero = 0.0f;
        float l1 = 0.0f, r1 = 0.0f;
        readRun(left, right, &fraction, 1, &one, &zero, &zero, &l1, &r1);
        outLeft = l1;
        outRight = r1;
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
