#pragma once

#include <cstdint>

namespace Zentil {

// Host transport for one block, advanced by the adapter after every sub-block.
struct CHostTimeInfo {
    double samplePosition = 0.0;
    double ppqPosition = 0.0;
    double barStartPosition = 0.0;
    float tempo = 0.0f;
    int64_t samplesToNextBeat = 0;
    bool transportChanged = false;
    bool playing = false;
    bool cycleActive = false;
    bool recording = false;
    bool automationWriting = false;
    bool automationReading = false;
    int64_t timeSigNumerator = 0;
    int64_t timeSigDenominator = 0;

    // Moves the time on by one sub-block of n samples. The quarter-note position only moves with a usable
    // rate and tempo.
    void advance(int n, double sampleRate)
    {
        samplePosition += n;
        const double t = tempo;
        if (sampleRate > 0.0 && t > 0.0 && t < 1.0e6)
            ppqPosition += n * t / (60.0 * sampleRate);
        samplesToNextBeat -= n;
    }
};

} // namespace Zentil
