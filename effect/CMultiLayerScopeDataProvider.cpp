/*
 * Turns the audio feed into rings of (minimum, maximum) points, one ring per layer. update() cuts
 * each block into pieces that end where a point is due and widens each layer's running extremes
 * with them. When a point is due, update() stores it only if it can take the lock without waiting.
 * Ring size and layer count change only in replaceRings, which swaps all rings under the lock.
 * samplesPerPoint_ follows the visible time, the sample rate and the point count, and getScopeData
 * returns points oldest first.
 */
#include "effect/CMultiLayerScopeDataProvider.h"

#include <algorithm>
#include <new>

#include "dsp/BufferMaxMin.h"

namespace Ambri {

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}

CMultiLayerScopeDataProvider::CMultiLayerScopeDataProvider()
{
    lock_.initSection();
}

CMultiLayerScopeDataProvider::~CMultiLayerScopeDataProvider()
{
    for (Layer& layer : layers_) {
        delete[] layer.ring;
        layer.ring = nullptr;
    }
    lock_.freeSection();
}

int CMultiLayerScopeDataProvider::getNumDataLayer()
{
    return numLayers_.load(kRelaxed);
}

bool CMultiLayerScopeDataProvider::tryLock()
{
    return lock_.tryEnter();
}

void CMultiLayerScopeDataProvider::unlock()
{
    lock_.leave();
}

void CMultiLayerScopeDataProvider::lock()
{
    lock_.enter();
}

void CMultiLayerScopeDataProvider::recomputeSamplesPerPoint()
{
    const int points = std::max(1, numPoints_.load(kRelaxed));
    // visibleTime_ is in milliseconds: 200 ms at 44100 Hz gives 8820 samples, which over 200
    // points is 44.1 samples per point.
    const double samples = double(visibleTime_) * double(sampleRate_) * 0.001;
    float perPoint = float(samples) / float(points);
    if (!(perPoint >= 1.0f))
        perPoint = 1.0f;  // also catches NaN from a bad rate or time
    samplesPerPoint_.store(perPoint, kRelaxed);
}

void CMultiLayerScopeDataProvider::replaceRings(int layers, int points)
{
    // New rings are built before the lock is taken so the feed is held up only for the swap.
    scope_data_point_t* fresh[kMaxLayers] = {};
    // Layers past `layers` keep a null ring, which storePointLocked and getScopeData skip; each
    // ring is zero-filled with one slot beyond `points`.
    for (int i = 0; i < layers; ++i)
        fresh[i] = new scope_data_point_t[size_t(points) + 1]();

    scope_data_point_t* old[kMaxLayers] = {};
    lock_.enter();
    for (int i = 0; i < kMaxLayers; ++i) {
        old[i] = layers_[i].ring;
        layers_[i].ring = fresh[i];
    }
    numPoints_.store(points, kRelaxed);
    numLayers_.store(layers, kRelaxed);
    // Writing restarts at slot 0 of the fresh, zeroed rings.
    writeIndex_ = 0;
    recomputeSamplesPerPoint();
    lock_.leave();
    // The old rings are freed only after the new ones are published, and outside the lock so the
    // feed waits as little as possible.
    for (scope_data_point_t* ring : old)
        delete[] ring;
}

void CMultiLayerScopeDataProvider::setNumDataPoints(int n)
{
    // Keeps the layer count; an n of zero or less gives a one-point ring.
    replaceRings(numLayers_.load(kRelaxed), std::max(1, n));
}

bool CMultiLayerScopeDataProvider::getScopeData(int layer, scope_data_point_t* out, int n)
{
    // A bad request or an empty layer still returns true, leaving `out` untouched.
    if (out == nullptr || layer < 0 || layer >= kMaxLayers || layers_[layer].ring == nullptr)
        return true;
    const int points = numPoints_.load(kRelaxed);
    // Reading starts at the slot the next point will overwrite, the oldest: with 4 points and
    // writeIndex_ 1 the order is 1, 2, 3, 0.
    const int count = std::min(n, points);
    int index = writeIndex_;
    for (int i = 0; i < count; ++i) {
        out[i] = layers_[layer].ring[index];
        if (++index >= points)
            index = 0;
    }
    return true;
}

void CMultiLayerScopeDataProvider::reset()
{
    lock_.enter();
    // Drops the partly built point; stored points stay in the rings.
    accumulated_.store(0, kRelaxed);
    writeIndex_ = 0;
    lock_.leave();
}

void CMultiLayerScopeDataProvider::setVisibleTime(float ms)
{
    visibleTime_ = ms;
    recomputeSamplesPerPoint();
}

void CMultiLayerScopeDataProvider::setSampleRate(float rate)
{
    sampleRate_ = rate;
    recomputeSamplesPerPoint();
}

void CMultiLayerScopeDataProvider::initialize(int layers)
{
    // The layer count is clamped to 0..kMaxLayers and the current point count is kept.
    replaceRings(std::clamp(layers, 0, kMaxLayers), std::max(1, numPoints_.load(kRelaxed)));
}

void CMultiLayerScopeDataProvider::update(channel_info_t** layers, int n)
{
    update(layers, numLayers_.load(kRelaxed), n);
}

void CMultiLayerScopeDataProvider::update(channel_info_t** layers, int count, int n)
{
    if (layers == nullptr || n <= 0)
        return;
    const int layerCount = std::min(count, std::min(numLayers_.load(kRelaxed), int(kMaxLayers)));
    int offset = 0;
    int remaining = n;
    while (remaining > 0) {
        const float perPoint = samplesPerPoint_.load(kRelaxed);
        int accumulated = accumulated_.load(kRelaxed);
        // A piece runs up to the end of the current point: at 44.1 samples per point with 40
        // accumulated, int(4.1) gives 4; the clamp keeps it at least 1 and inside the block.
        int piece = int(perPoint - float(accumulated));
        piece = std::clamp(piece, 1, remaining);

        for (int i = 0; i < layerCount; ++i) {
            const channel_info_t* info = layers[i];
            if (info == nullptr)
                continue;
            float lo = 0.0f;
            float hi = 0.0f;
            const float* first = nullptr;
            const float* second = nullptr;
            // Stereo in mode 1 or 2 reads one channel; any other mode takes the extremes over
            // both.
            if (info->type == 2) {
                if (info->stereoMode == 1)
                    first = info->channel0;
                else if (info->stereoMode == 2)
                    first = info->channel1;
                else {
                    first = info->channel0;
                    second = info->channel1;
                }
            } else {
                // Mono, and the unused types, read the first channel.
                first = info->channel0;
            }
            if (first == nullptr)
                continue;
            Core::BufferMax_32f(first + offset, piece, &hi);
            Core::BufferMin_32f(first + offset, piece, &lo);
            if (second != nullptr) {
                float hi2 = hi;
                float lo2 = lo;
                Core::BufferMax_32f(second + offset, piece, &hi2);
                Core::BufferMin_32f(second + offset, piece, &lo2);
                hi = std::max(hi, hi2);
                lo = std::min(lo, lo2);
            }
            Layer& layer = layers_[i];
            // A new point starts from this piece unless the last point could not be stored, in
            // which case it keeps widening that one.
            if (accumulated == 0 && !carry_) {
                layer.runningMin = lo;
                layer.runningMax = hi;
            } else {
                layer.runningMin = std::min(layer.runningMin, lo);
                layer.runningMax = std::max(layer.runningMax, hi);
            }
        }

        accumulated += piece;
        // Continuing the example, 44 stays short of 44.1, so the next piece is clamped from 0 up
        // to 1 and 45 completes the point.
        if (float(accumulated) >= perPoint) {
            accumulated = 0;
            // The feed never waits: when the display holds the lock, this point's extremes are
            // carried into the next one instead.
            if (lock_.tryEnter()) {
                storePointLocked();
                lock_.leave();
                carry_ = false;
            } else {
                carry_ = true;
            }
        }
        // Kept across calls so a point can span several blocks.
        accumulated_.store(accumulated, kRelaxed);
        offset += piece;
        remaining -= piece;
    }
}

void CMultiLayerScopeDataProvider::storePointLocked()
{
    const int points = numPoints_.load(kRelaxed);
    if (writeIndex_ < 0 || writeIndex_ >= points)
        writeIndex_ = 0;
    const int layerCount = numLayers_.load(kRelaxed);
    for (int i = 0; i < layerCount; ++i) {
        Layer& layer = layers_[i];
        if (layer.ring != nullptr)
            layer.ring[writeIndex_] = {layer.runningMin, layer.runningMax};
    }
    // Wraps so the ring is overwritten oldest first.
    if (++writeIndex_ >= points)
        writeIndex_ = 0;
}

void CMultiLayerScopeDataProvider::updatePoints()
{
    // Stores the running extremes now, waiting for the lock, however many samples have been
    // accumulated.
    lock_.enter();
    storePointLocked();
    lock_.leave();
}

} // namespace Ambri
