#pragma once
// Windowed-sinc read of a stereo ring at a fractional position, 4, 8 or 16 taps per side.
// The kernel is (0.5 + 0.5 cos(pi x / N)) sin(cutoff x) / (pi x) with x = k - fraction. At the
// cutoff pi (every speed up to 1) it is evaluated directly with one sine per read: for integer k,
// sin(pi (k - fr)) = -(-1)^k sin(pi fr), and the window's cosine is a rotation of fixed per-tap
// values by the angle pi fr / N. Faster reads lower the cutoff and take the general formula.

#include <cstdint>

class CSincInterpolator {
public:
    static constexpr int kMaxTapsPerSide = 16;
    static constexpr int kMaxTaps = 2 * kMaxTapsPerSide + 1;

    CSincInterpolator();

    // 4, 8 or 16; any other value selects 16.
    void setTapsPerSide(int taps);
    int getTapsPerSide() const { return taps_; }

    // Reads both channels at `index + fraction` (0 <= fraction < 1). `left` and `right` point at
    // the sample `index`; samples index - N ... index + N must be readable. `validAhead`
    // is the number of samples from `index` on that hold real input: taps beyond repeat the last one.
    // `speed` is the read speed; above 1 the cutoff follows it down.
    void read(const float* left, const float* right, double fraction, double speed, int validAhead,
              double& outLeft, double& outRight) const;

    // Reads both channels at `count` ring positions (each >= 0; a read at p uses the samples
    // trunc(p) - N ... trunc(p) + N, which must all hold real input) at speeds up to 1, and writes
    // out = single(sum) x gain + offset. A negative position marks a sample without a read:
    // out = offset.
    void readRun(const float* ringL, const float* ringR, const double* position, int count, const float* gain,
                 const float* offsetL, const float* offsetR, float* outL, float* outR) const;

    // Room for one run near the write head: the samples its reads reach, then the newest repeated.
    static constexpr int kMaxHeadRun = 64;
    struct HeadScratch {
        float left[kMaxHeadRun + 2 * kMaxTaps];
        float right[kMaxHeadRun + 2 * kMaxTaps];
        double position[kMaxHeadRun];
    };
    // readRun for a run whose reads reach past the newest sample of a ring of ringSize samples (writeEnd is
    // one past it; positions in ring coordinates, moving forward at most one sample per read, < 0 for no
    // read): the reach is copied with every tap past the newest sample repeating it, as `read` does, so
    // these reads cost what the others cost. False, with nothing written, for a run that does not fit.
    bool readRunNearHead(const float* ringL, const float* ringR, uint32_t ringSize, int64_t writeEnd,
                         const double* position, int count, const float* gain, const float* offsetL,
                         const float* offsetR, float* outL, float* outR, HeadScratch& scratch) const;

    // The kernel weights for a fraction and speed, k = -N ... N, computed from the formula.
    void computeExactWeights(double fraction, double speed, double* weights) const;

private:
    int taps_ = 16;
    int table_ = 2;
    // Per tap count and tap k = -N ... N: cos(pi k / N), sin(pi k / N).
    double cos_[3][kMaxTaps];
    double sin_[3][kMaxTaps];
};
