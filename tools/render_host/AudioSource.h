#pragma once
// Where the render host's input comes from, block by block, so memory stays flat whatever the length.

#include <cstddef>

class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Fills up to `frames` frames of planar stereo; fewer only at the end (0 once it is over).
    virtual size_t read(float* left, float* right, size_t frames) = 0;
};
