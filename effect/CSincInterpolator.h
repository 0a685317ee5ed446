#pragma once
// Windowed-sinc read of a stereo ring at a fractional position, 4, 8 or 16 taps per side.
// The kernel is (0.5 + 0.5 cos(pi x / N)) sin(cutoff x) / (pi x) with x = k - fraction. At the
// cutoff pi (every speed up to 1) the weights come from a small table of the kernel over 64
// fractions, interpolated by a cubic in the fraction (within 5e-7 of full scale), so a read costs no
// transcendental call and no division; faster reads lower the cutoff and compute the kernel directly.

#include <cstdint>

class CSincInterpolator {
public:
    static constexpr int kMaxTapsPerSide = 16;
    static constexpr int kMaxTaps = 2 * kMaxTapsPerSide + 1;
    static constexpr int kPhases = 64;
    // Samples a read may touch past index + N (the table rows are padded to whole vectors).
    static constexpr int kReadAhead = 8;

    CSincInterpolator();

    // 4, 8 or 16; any other value selects 16.
    void setTapsPerSide(int taps);
    int getTapsPerSide() const { return taps_; }

    // Reads both channels at `index + fraction` (0 <= fraction < 1). `left` and `right` point at
    // the sample `index`; samples index - N ... index + N + kReadAhead must be readable. `validAhead`
    // is the number of samples from `index` on that hold real input: taps beyond repeat the last one.
    // `speed` is the read speed; above 1 the cutoff follows it down.
    void read(const float* left, const float* right, double fraction, double speed, int validAhead,
              double& outLeft, double& outRight) const;

    // Reads `count` positions of one ring (index, fraction, speed and valid samples ahead per
    // position) into outLeft/outRight; `done` is scratch of count flags.
    void readBatch(const float* ringL, const float* ringR, const int64_t* index, const double* fraction,
                   const float* speed, const int* validAhead, int count, double* outLeft, double* outRight,
                   bool* done) const;

    // The kernel weights for a fraction and speed, k = -N ... N, computed from the formula.
    void computeExactWeights(double fraction, double speed, double* weights) const;

private:
    int taps_ = 16;
    int table_ = 2;
    // Per tap count: vector-padded taps per row and the kPhases + 3 rows of weights.
    int lanes_[3] = {};
    const float* rows_[3] = {};
    // Per tap count and tap k = -N ... N: cos(pi k / N), sin(pi k / N).
    double cos_[3][kMaxTaps];
    double sin_[3][kMaxTaps];
};
