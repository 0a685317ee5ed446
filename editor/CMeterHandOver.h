#pragma once
// Hand-over of the meter values from the audio thread to the editor's idle: the audio thread folds each
// block's peaks in (the highest level and the deepest gain reduction since the last take), the idle
// takes them and feeds the meter views. Only atomics: the audio thread never waits, never allocates and
// never touches a view, so the window may close while audio runs. Lives with the editor object (as long
// as the plug-in), never with a window.
//
// Threads: post on one producer thread (the audio thread); take on one consumer (user-interface) thread.

#include <atomic>

namespace Ambri {

class CMeterHandOver {
public:
    // Audio thread. Levels are linear amplitudes, gain the limiter's factor (1 = no reduction); NaN and
    // negative values are stored as silence or as no reduction, infinite ones as a finite ceiling.
    void post(const float input[2], const float output[2], float gain);

    struct Values {
        float input[2];
        float output[2];
        float gain;
    };
    // User-interface thread: false when nothing was posted since the last take.
    bool take(Values& out);

private:
    static void foldMax(std::atomic<float>& slot, float v);
    static void foldMin(std::atomic<float>& slot, float v);

    std::atomic<float> input_[2] = {{0.0f}, {0.0f}};
    std::atomic<float> output_[2] = {{0.0f}, {0.0f}};
    std::atomic<float> gain_{1.0f};
    std::atomic<bool> fresh_{false};
};

} // namespace Ambri
