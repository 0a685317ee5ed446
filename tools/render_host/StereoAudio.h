#pragma once
// Planar stereo audio as the render host reads, generates and writes it.

#include <cstddef>
#include <vector>

struct StereoAudio {
    std::vector<float> left;
    std::vector<float> right;
    double sampleRate = 44100.0;

    size_t frames() const { return left.size(); }
    void resize(size_t frames)
    {
        left.assign(frames, 0.0f);
        right.assign(frames, 0.0f);
    }
};
