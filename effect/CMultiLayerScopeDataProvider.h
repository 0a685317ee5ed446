#pragma once
// Condenses audio into rings of (minimum, maximum) points, one ring per layer, for the scope view.
// The audio thread feeds it with update(); the display only ever tries the lock.

#include <atomic>

#include "SDKs/CORE/CriticalSection.h"
#include "effect/IScopeDataProvider.h"

namespace Ambri {

class CMultiLayerScopeDataProvider : public IScopeDataProvider {
public:
    static constexpr int kMaxLayers = 10;

    struct channel_info_t {
        int type;        // 1 mono, 2 stereo
        int stereoMode;  // 1 left only, 2 right only, anything else both channels
        float* channel0;
        float* channel1;
    };

    CMultiLayerScopeDataProvider();
    ~CMultiLayerScopeDataProvider() override;
    CMultiLayerScopeDataProvider(const CMultiLayerScopeDataProvider&) = delete;
    CMultiLayerScopeDataProvider& operator=(const CMultiLayerScopeDataProvider&) = delete;

    int getNumDataLayer() override;
    bool tryLock() override;
    void unlock() override;
    void lock() override;
    // Replaces every ring under the lock, so a feed running meanwhile never stores into a freed ring.
    void setNumDataPoints(int n) override;
    bool getScopeData(int layer, scope_data_point_t* out, int n) override;

    virtual void reset();
    virtual void setVisibleTime(float ms);
    virtual void setSampleRate(float rate);
    virtual void initialize(int layers);
    // Audio thread: folds n samples of each described layer into the points being built.
    virtual void update(channel_info_t** layers, int n);
    // As update, reading no more than `count` descriptions whatever the layer count is meanwhile.
    void update(channel_info_t** layers, int count, int n);
    virtual void updatePoints();

    float getSamplesPerPoint() const { return samplesPerPoint_.load(std::memory_order_relaxed); }
    int getNumDataPoints() const { return numPoints_.load(std::memory_order_relaxed); }
    int getWriteIndex() const { return writeIndex_; }

private:
    struct Layer {
        scope_data_point_t* ring = nullptr;
        float runningMin = 0.0f;
        float runningMax = 0.0f;
    };

    void recomputeSamplesPerPoint();
    void replaceRings(int layers, int points);
    void storePointLocked();

    float visibleTime_ = 200.0f;
    float sampleRate_ = 44100.0f;
    // Read by the feed without the lock; written by the display thread.
    std::atomic<float> samplesPerPoint_{44.1f};
    std::atomic<int> accumulated_{0};
    bool carry_ = false;  // a completed point could not be stored; the next one widens it
    std::atomic<int> numPoints_{200};
    std::atomic<int> numLayers_{0};
    int writeIndex_ = 0;
    Core::Threads::CriticalSection lock_;
    Layer layers_[kMaxLayers];
};

} // namespace Ambri
