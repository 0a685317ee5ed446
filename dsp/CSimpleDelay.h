#pragma once
// Two-channel integer delay with a fixed maximum; the shell aligns its dry path with it. It can be fed
// without reading so that it stays current while another stage produces the output.

#include <memory>

class CSimpleDelay {
public:
    explicit CSimpleDelay(int maximum);
    CSimpleDelay(const CSimpleDelay&) = delete;
    CSimpleDelay& operator=(const CSimpleDelay&) = delete;

    // Clamped to the maximum; negative requests are ignored. The position restarts, the ring keeps its contents.
    void setDelay(int samples);
    // In-place use (in == out) is allowed. A delay of 0 copies.
    void process(float* inL, float* inR, float* outL, float* outR, int n);
    void process_no_output(float* inL, float* inR, int n);

    int getDelay() const { return delay_; }
    int getMaximum() const { return maximum_; }

private:
    std::unique_ptr<float[]> left_;
    std::unique_ptr<float[]> right_;
    int delay_ = 0;
    int position_ = 0;
    int maximum_ = 0;
};
