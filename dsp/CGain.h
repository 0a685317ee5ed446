#pragma once
// Smoothed gain for a stereo pair that also records the extremes of its output for level meters.

#include <atomic>

namespace DSP {

class CGain {
public:
    CGain() = default;

    // Any thread: the current gain glides towards the target while processing.
    void setGainCoeff(float gain);
    // Audio thread: scales both channels (n samples each) in place and tracks the output extremes.
    void processReplaceMinMax(float** channels, long n);

    // Meter reads from any thread; a reading may mix two blocks.
    void getAbsMin(float& left, float& right) const;
    void getAbsMax(float& left, float& right) const;
    void resetMinMax();
    // Jumps to the target without a glide and clears the extremes.
    void reset();

    float getCurrentGain() const { return current_; }
    float getTargetGain() const { return target_.load(std::memory_order_relaxed); }

private:
    void mergeExtremes(float minL, float maxL, float minR, float maxR);

    // Extremes start at 0, so a minimum is never above 0 and a maximum never below 0.
    std::atomic<float> minLeft_{0.0f};
    std::atomic<float> maxLeft_{0.0f};
    std::atomic<float> minRight_{0.0f};
    std::atomic<float> maxRight_{0.0f};
    std::atomic<float> target_{1.0f};
    float current_ = 1.0f;
};

} // namespace DSP
