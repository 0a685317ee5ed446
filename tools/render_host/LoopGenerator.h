#pragma once
// The built-in input: a few bars of a small musical loop (drums, bass, chords) at a tempo, so a tape stop
// has something to bite on without an input file. Generated block by block as it is read.

#include "tools/render_host/AudioSource.h"

#include <cstdint>

class LoopGenerator : public AudioSource {
public:
    // The tempi the loop is written for; the host refuses others.
    static constexpr double kMinTempo = 20.0;
    static constexpr double kMaxTempo = 999.0;

    LoopGenerator(double sampleRate, double tempo, int bars);

    size_t read(float* left, float* right, size_t frames) override;
    uint64_t getFrames() const { return frames_; }

private:
    double sampleRate_;
    double tempo_;
    uint64_t frames_;
    uint64_t position_ = 0;
    uint32_t noise_ = 0x12345678u;
};
