#pragma once

#include <cstdint>

namespace Zentil {
namespace Helpers {

// Grid lengths in quarter notes: 0 four beats ... 5 an eighth of a beat; other values one beat.
enum eBeatResolution : int {
    kBeatRes4 = 0,
    kBeatRes2 = 1,
    kBeatRes1 = 2,
    kBeatRes1_2 = 3,
    kBeatRes1_4 = 4,
    kBeatRes1_8 = 5,
};

double getBeatsOfResolution(eBeatResolution grid);

// Samples from a block start to the next beat, for filling the host time. Tempos below 10 (and unusable
// ones) count as 10; an unusable rate or position gives 0.
int64_t getSamplesToNextBeat(double tempo, double quarterNotePosition, double sampleRate);

// Samples from a timeline position to the first grid point at or after it (0 on a grid point; a grid point
// between two samples counts at the later one); 0 when tempo or rate is unusable.
int64_t getSamplesToNexBeat(double samplePosition, double tempo, double sampleRate, eBeatResolution grid);

} // namespace Helpers
} // namespace Zentil
