#pragma once
// Stereo look-ahead peak limiter: the audio is delayed by the look-ahead time while a held peak of
// everything inside the delay drives an attack/release envelope and a near-infinite-ratio gain law.
// A per-channel safety divider catches what still exceeds full scale. In pass-through mode the delay
// and peak memory keep running while the signal is left unchanged.
//
// Set-up (setSampleRate, setLookAhead, setBlocksize, reset) allocates and runs while processing is
// stopped; process never allocates. setParameter may come from another thread and takes effect at
// the start of the next block.

#include "dsp/CSimpleStereoDelay.h"

#include <atomic>
#include <limits>

class FXLimiter {
public:
    enum Parameter { kRelease = 3, kOutput = 4, kPassThrough = 5 };

    // Rings and delays are sized for at least this rate, so ordinary rate changes never reallocate.
    static constexpr float kLargestPlannedRate = 384000.0f;

    FXLimiter();
    virtual ~FXLimiter();
    FXLimiter(const FXLimiter&) = delete;
    FXLimiter& operator=(const FXLimiter&) = delete;

    // Recomputes coefficients, the peak ring and the delay from their times in milliseconds and
    // clears the peak memory and the delay. Rates that are not positive and finite are ignored.
    virtual void setSampleRate(float rate);
    // Clears the delay and the peak memory; envelope and current gain return to 1.
    virtual void reset();
    // Size of the per-block work buffer; larger process calls are worked through in pieces.
    virtual void setBlocksize(long n);

    // 3 release time in ms (1 or less: automatic), 4 output factor, 5 pass-through (>= 0.5).
    void setParameter(int id, float value);
    void setLookAhead(float ms);
    void process(float* left, float* right, long n);

    // While the gain cannot leave its below-threshold value (every look-ahead peak at or below the
    // threshold, the envelope not above it, no follower dividing) the block is the delay, one gain and the
    // output factor, done as block operations; the first sample that can change the gain returns to the
    // sample-by-sample path. The output is the same either way; switching this off (for comparisons and
    // measurements) runs every sample through the sample-by-sample path. Called while processing is stopped.
    void setSettledPathEnabled(bool on) { settledPathEnabled_ = on; }
    // Samples the settled path has processed since construction (audio thread; for tests and measurements).
    long long getSettledSampleCount() const { return settledSamples_; }

    // Latency in samples: the look-ahead delay's length.
    long getLatencySamples() const { return delay_.getDelayTimeSamples(); }
    // Gain applied to the most recent sample (1 = no reduction); safe to read from any thread.
    float getCurrentGain() const { return currentGain_.load(std::memory_order_relaxed); }

    float getSampleRate() const { return sampleRate_; }
    float getEnvelope() const { return envelope_; }
    float getAutoReleaseTime_ms() const { return autoReleaseTime_; }
    long getPeakRingLength() const { return ringLength_; }
    long getBlocksize() const { return blockSize_; }

private:
    void updateCoefficients();
    void applyLookAhead();
    void processPassThrough(float* left, float* right, long n);
    void processActive(float* left, float* right, long n, bool autoRelease, float outGain);
    // Peak entry and the held look-ahead peak per sample into the gain buffer, with the envelope while the
    // block is settled; returns the length of the settled stretch (0 unless calm).
    template <bool Auto>
    long trackPeaks(long n, bool calm);
    void processSettled(float* left, float* right, long n, float outGain);
    void followEnvelope(const float* peaks, long n, bool autoRelease);
    void processLimiting(float* left, float* right, const float* peaks, long n, bool autoRelease, float outGain);

    // The automatic release's working time and the release coefficient it sets, one sample at a time.
    class AutoRelease {
    public:
        explicit AutoRelease(const FXLimiter& owner);
        void step(float g, float& release);
        void store(FXLimiter& owner) const;

    private:
        float working_;
        float target_ = 0.0f;
        float targetFor_ = std::numeric_limits<float>::quiet_NaN();
        float releaseFor_ = std::numeric_limits<float>::quiet_NaN();
        const float riseCoeff_;
        const float fallCoeff_;
        const float releaseScale_;
    };

    float attackCoeff_ = 0.0f;
    float releaseCoeff_ = 0.0f;
    float threshold_ = 1.0f;
    float k_ = 0.0001f;
    float attackTime_ = 1.0f;
    std::atomic<float> releaseTime_{50.0f};
    std::atomic<float> outputFactor_{1.0f};
    std::atomic<bool> coefficientsDirty_{false};
    float envelope_ = 0.0f;
    float gainBelowThreshold_ = 1.0f;
    float c_ = 1.0f;
    float* peakRing_ = nullptr;
    long ringWrite_ = 0;
    long ringLength_ = 0;
    long ringCapacity_ = 0;
    std::atomic<float> currentGain_{1.0f};
    std::atomic<bool> passThrough_{false};
    DSP::DELAY::CSimpleStereoDelay delay_;
    float makeUp_ = 1.0f;
    float heldPeak_ = 0.0f;
    long countdown_ = 0;
    float* gainBuffer_ = nullptr;
    float* peakBuffer_ = nullptr; // the block's pair peaks, as entered into the ring
    long blockSize_ = 0;
    float safetyLeft_ = 0.0f;
    float safetyRight_ = 0.0f;
    float autoReleaseTime_ = 0.0f;
    float riseCoeff_ = 1.0f;
    float fallCoeff_ = 0.0f;
    float sampleRate_ = 44100.0f;
    float lookAheadMs_ = 5.0f;
    bool settledPathEnabled_ = true;
    long long settledSamples_ = 0;
};
