#pragma once
// Windowed-sinc read of a stereo ring at a fractional position, 4, 8 or 16 taps per side.
// The kernel is (0.5 + 0.5 cos(pi x / N)) sin(cutoff x) / (pi x) with x = k - fraction; its sine
// and window are rebuilt per output sample from one sine/cosine pair and per-tap tables, so no
// transcendental function runs per tap.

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
    // the sample `index`; taps index - N ... index + N must be readable. `validAhead` is the number
    // of readable samples from `index` on that hold real input (taps beyond repeat the last one).
    // `speed` is the read speed; above 1 the cutoff follows it down.
    void read(const float* left, const float* right, double fraction, double speed, int validAhead,
              double& outLeft, double& outRight) const;

private:
    void computeWeights(double fraction, double speed, double* weights) const;

    int taps_ = 16;
    // Per tap k = -N ... N: k, cos(pi k / N), sin(pi k / N), and -(-1)^k.
    double k_[3][kMaxTaps];
    double cos_[3][kMaxTaps];
    double sin_[3][kMaxTaps];
    double sign_[3][kMaxTaps];
    int table_ = 2;
};
