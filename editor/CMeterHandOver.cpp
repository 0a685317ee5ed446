/*
 * Collects meter peaks on the audio thread and hands them to the user-interface thread. post folds
 * each value into atomic slots by maximum or by minimum and raises fresh_. take clears fresh_,
 * empties the slots back to their neutral values and returns what was gathered.
 */
#include "editor/CMeterHandOver.h"

namespace Ambri {

namespace {

float level(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    return v > 1.0e6f ? 1.0e6f : v;
}

float gainFactor(float v)
{
    // NaN fails the comparison, so it counts as no reduction.
    if (!(v >= 0.0f))
        return 1.0f;
    return v > 1.0f ? 1.0f : v;
}

} // namespace

void CMeterHandOver::foldMax(std::atomic<float>& slot, float v)
{
    float seen = slot.load(std::memory_order_relaxed);
    // On failure, compare_exchange_weak reloads seen, so the loop retries only while v still beats
    // the stored value.
    while (v > seen && !slot.compare_exchange_weak(seen, v, std::memory_order_relaxed)) {
    }
}

void CMeterHandOver::foldMin(std::atomic<float>& slot, float v)
{
    float seen = slot.load(std::memory_order_relaxed);
    while (v < seen && !slot.compare_exchange_weak(seen, v, std::memory_order_relaxed)) {
    }
}

void CMeterHandOver::post(const float input[2], const float output[2], float gain)
{
    for (int i = 0; i < 2; ++i) {
        foldMax(input_[i], input ? level(input[i]) : 0.0f);
        foldMax(output_[i], output ? level(output[i]) : 0.0f);
    }
    foldMin(gain_, gainFactor(gain));
    // This is a release store after the folds, paired with take's acquire, so a take that sees the
    // flag also sees these values.
    fresh_.store(true, std::memory_order_release);
}

bool CMeterHandOver::take(Values& out)
{
    if (!fresh_.exchange(false, std::memory_order_acq_rel))
        return false;
    for (int i = 0; i < 2; ++i) {
        out.input[i] = input_[i].exchange(0.0f, std::memory_order_relaxed);
        out.output[i] = output_[i].exchange(0.0f, std::memory_order_relaxed);
    }
    // Resetting to 0 and to 1 starts the next period from silence and from no reduction.
    out.gain = gain_.exchange(1.0f, std::memory_order_relaxed);
    return true;
}

} // namespace Ambri
