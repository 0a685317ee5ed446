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
};

} // namespace Zentil
