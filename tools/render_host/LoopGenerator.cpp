#include "tools/render_host/LoopGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;

double midiToHz(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A small deterministic noise source for the hats.
float nextNoise(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f;
}

} // namespace

LoopGenerator::LoopGenerator(double sampleRate, double tempo, int bars)
    : sampleRate_(sampleRate), tempo_(tempo >= kMinTempo && tempo <= kMaxTempo ? tempo : 120.0),
      frames_(static_cast<uint64_t>(60.0 / tempo_ * 4.0 * bars * sampleRate))
{
}

size_t LoopGenerator::read(float* left, float* right, size_t frames)
{
    const size_t n = static_cast<size_t>(std::min<uint64_t>(frames, frames_ - position_));
    const double beat = 60.0 / tempo_;
    // A minor progression, one chord per bar; the bass plays eighths on the root.
    static const int kRoots[4] = {45, 41, 36, 43};                               // A, F, C, G
    static const int kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    for (size_t j = 0; j < n; ++j) {
        const double t = static_cast<double>(position_ + j) / sampleRate_;
        const double beats = t / beat;
        const int bar = static_cast<int>(beats / 4.0) % 4;
        const double inBeat = std::fmod(beats, 1.0) * beat;   // seconds since the beat
        const double inEighth = std::fmod(beats * 2.0, 1.0) * beat * 0.5;
        const double inSixteenth = std::fmod(beats * 4.0, 1.0) * beat * 0.25;

        // Kick on every beat: a falling sine.
        const double kickPhase = 2.0 * kPi * (45.0 * inBeat + 60.0 * (1.0 - std::exp(-inBeat * 30.0)) / 30.0);
        const double kick = std::sin(kickPhase) * std::exp(-inBeat * 9.0) * 0.8;
        // Hats on the off sixteenths.
        const bool offSixteenth = (static_cast<int>(beats * 4.0) % 2) == 1;
        const double hat = offSixteenth ? nextNoise(noise_) * std::exp(-inSixteenth * 60.0) * 0.15 : 0.0;
        // Bass: a saw-ish tone with a short decay per eighth.
        const double bassHz = midiToHz(kRoots[bar]);
        const double bassPhase = std::fmod(t * bassHz, 1.0);
        const double bass = (2.0 * bassPhase - 1.0) * std::exp(-inEighth * 6.0) * 0.25;
        // Chords: soft sines, detuned left and right.
        double padL = 0.0, padR = 0.0;
        for (int note : kChords[bar]) {
            const double hz = midiToHz(note);
            padL += std::sin(2.0 * kPi * hz * 0.998 * t);
            padR += std::sin(2.0 * kPi * hz * 1.002 * t);
        }
        const double swell = 0.06 * (0.6 + 0.4 * std::sin(2.0 * kPi * beats / 8.0));

        left[j] = static_cast<float>(kick + hat * 0.8 + bass + padL * swell);
        right[j] = static_cast<float>(kick + hat * 1.2 + bass + padR * swell);
    }
    position_ += n;
    return n;
}
