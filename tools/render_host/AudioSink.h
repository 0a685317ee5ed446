#pragma once
// Where the render host's output goes, block by block.

#include <cstddef>

class AudioSink {
public:
    virtual ~AudioSink() = default;
    // False when the frames could not be stored; rendering stops then.
    virtual bool write(const float* left, const float* right, size_t frames) = 0;
};
