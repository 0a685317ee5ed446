#include "effect/CSincInterpolator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kTapChoices[3] = {4, 8, 16};
constexpr int kVector = 8;

int lanesFor(int taps)
{
    return (2 * taps + 1 + kVector - 1) / kVector * kVector;
}

double windowedSinc(double x, int taps, double cutoff)
{
    if (x == 0.0)
        return cutoff / kPi;  // the limit at the centre tap
    return (0.5 + 0.5 * std::cos(kPi * x / taps)) * std::sin(cutoff * x) / (kPi * x);
}

// Offsets the fraction as the direct kernel does, so that x never reaches 0.
double offsetFraction(double fraction)
{
    double fr = fraction + 1e-24;
    return fr == 0.0 ? 1e-25 : fr;
}

struct KernelTables {
    KernelTables()
    {
        for (int t = 0; t < 3; ++t) {
            const int taps = kTapChoices[t];
            const int lanes = lanesFor(taps);
            // Rows for the fractions -1/P ... (P + 1)/P: the cubic needs one row on either side.
            rows[t].assign(size_t(CSincInterpolator::kPhases + 3) * size_t(lanes), 0.0f);
            for (int j = -1; j <= CSincInterpolator::kPhases + 1; ++j) {
                const double fr = offsetFraction(double(j) / CSincInterpolator::kPhases);
                float* row = rows[t].data() + size_t(j + 1) * size_t(lanes);
                for (int i = 0; i < 2 * taps + 1; ++i)
                    row[i] = float(windowedSinc(double(i - taps) - fr, taps, kPi));
            }
        }
    }
    std::vector<float> rows[3];
};

const KernelTables& kernelTables()
{
    static const KernelTables tables;
    return tables;
}

typedef float v8f __attribute__((vector_size(32)));
typedef float v4f __attribute__((vector_size(16)));
typedef double v4d __attribute__((vector_size(32)));

// Interpolates the weights between four table rows (cubic Lagrange in the fraction) and applies
// them to both channels. Small single-precision partial sums (a few products per lane) are combined
// in double precision. The body is spelled out per vector type so each variant is compiled for its
// own instruction set.
#define VORLANE_APPLY_ROWS(V, WIDTH)                                                                    \
    V sumL = {};                                                                                       \
    V sumR = {};                                                                                       \
    V k0 = {}, k1 = {}, k2 = {}, k3 = {};                                                              \
    k0 += c[0];                                                                                        \
    k1 += c[1];                                                                                        \
    k2 += c[2];                                                                                        \
    k3 += c[3];                                                                                        \
    const float* row1 = row0 + lanes;                                                                  \
    const float* row2 = row1 + lanes;                                                                  \
    const float* row3 = row2 + lanes;                                                                  \
    for (int i = 0; i < lanes; i += WIDTH) {                                                           \
        V a, b, d, e, x, y;                                                                            \
        std::memcpy(&a, row0 + i, sizeof a);                                                           \
        std::memcpy(&b, row1 + i, sizeof b);                                                           \
        std::memcpy(&d, row2 + i, sizeof d);                                                           \
        std::memcpy(&e, row3 + i, sizeof e);                                                           \
        std::memcpy(&x, l + i, sizeof x);                                                              \
        std::memcpy(&y, r + i, sizeof y);                                                              \
        const V w = (a * k0 + b * k1) + (d * k2 + e * k3);                                             \
        sumL += w * x;                                                                                 \
        sumR += w * y;                                                                                 \
    }                                                                                                  \
    float lf[WIDTH], rf[WIDTH];                                                                        \
    std::memcpy(lf, &sumL, sizeof lf);                                                                 \
    std::memcpy(rf, &sumR, sizeof rf);                                                                 \
    v4f both = {lf[0], lf[1], rf[0], rf[1]};                                                           \
    for (int k = 2; k < WIDTH; k += 2) {                                                               \
        const v4f next = {lf[k], lf[k + 1], rf[k], rf[k + 1]};                                         \
        both += next;                                                                                  \
    }                                                                                                  \
    outLeft = double(both[0]) + double(both[1]);                                                       \
    outRight = double(both[2]) + double(both[3]);

struct BatchJob {
    const float* ringL;
    const float* ringR;
    const float* rows;
    int lanes;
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

// One read per position of the batch through the table; positions that need the direct kernel
// (speed above 1, or taps past the newest input) are left to the caller.
#define VORLANE_BATCH(V, WIDTH)                                                                         \
    for (int s = 0; s < job.count; ++s) {                                                              \
        if (!(job.speed[s] <= 1.0f) || job.validAhead[s] <= job.taps) {                                \
            job.done[s] = false;                                                                       \
            continue;                                                                                  \
        }                                                                                              \
        job.done[s] = true;                                                                            \
        const double pos = job.fraction[s] * CSincInterpolator::kPhases;                               \
        int j = int(pos);                                                                              \
        j = j < 0 ? 0 : (j > CSincInterpolator::kPhases - 1 ? CSincInterpolator::kPhases - 1 : j);     \
        const float t = float(pos - j);                                                                \
        const float tp = t + 1.0f, tm = t - 1.0f, tm2 = t - 2.0f;                                      \
        const float tt = t * tm;                                                                       \
        const float c[4] = {-tt * tm2 * (1.0f / 6.0f), 0.5f * tp * tm * tm2, -0.5f * tp * t * tm2,     \
                            tp * tt * (1.0f / 6.0f)};                                                  \
        const int lanes = job.lanes;                                                                   \
        const float* row0 = job.rows + size_t(j) * size_t(lanes);                                      \
        const float* l = job.ringL + job.index[s] - job.taps;                                          \
        const float* r = job.ringR + job.index[s] - job.taps;                                          \
        double& outLeft = job.outL[s];                                                                 \
        double& outRight = job.outR[s];                                                                \
        VORLANE_APPLY_ROWS(V, WIDTH)                                                                   \
    }

void batchPortable(const BatchJob& job)
{
    VORLANE_BATCH(v4f, 4)
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VORLANE_HAVE_AVX2 1
__attribute__((target("avx2,fma"))) void batchAvx2(const BatchJob& job)
{
    VORLANE_BATCH(v8f, 8)
}
#endif

using BatchKernel = void (*)(const BatchJob&);

BatchKernel chooseBatchKernel()
{
#ifdef VORLANE_HAVE_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return batchAvx2;
#endif
    return batchPortable;
}

const BatchKernel gBatchKernel = chooseBatchKernel();

} // namespace

CSincInterpolator::CSincInterpolator()
{
    const KernelTables& tables = kernelTables();
    for (int t = 0; t < 3; ++t) {
        const int n = kTapChoices[t];
        lanes_[t] = lanesFor(n);
        rows_[t] = tables.rows[t].data();
        for (int i = 0; i < 2 * n + 1; ++i) {
            const int k = i - n;
            cos_[t][i] = std::cos(kPi * k / n);
            sin_[t][i] = std::sin(kPi * k / n);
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
    const BatchJob job{ringL, ringR, rows_[table_], lanes_[table_], taps_, index, fraction, speed, validAhead, count,
                       outLeft, outRight, done};
    gBatchKernel(job);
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
        const BatchJob job{left, right, rows_[table_], lanes_[table_], n, &index, &fraction, &sp, &validAhead, 1,
                           &outLeft, &outRight, &done};
        gBatchKernel(job);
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
