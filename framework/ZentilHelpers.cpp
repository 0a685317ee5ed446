#include "framework/ZentilHelpers.h"

#include <cmath>

namespace Zentil {
namespace Helpers {

namespace {

// Far beyond any block; keeps every conversion to an integer defined.
constexpr double kLimit = 4.0e18;

} // namespace

double getBeatsOfResolution(eBeatResolution grid)
{
    switch (grid) {
    case kBeatRes4: return 4.0;
    case kBeatRes2: return 2.0;
    case kBeatRes1: return 1.0;
    case kBeatRes1_2: return 0.5;
    case kBeatRes1_4: return 0.25;
    case kBeatRes1_8: return 0.125;
    default: return 1.0;
    }
}

int64_t getSamplesToNextBeat(double tempo, double ppq, double rate)
{
    // Below 10, zero, negative and NaN all count as 10.
    if (!(tempo >= 10.0))
        tempo = 10.0;
    if (!std::isfinite(tempo) || !(rate > 0.0) || !std::isfinite(rate) || !std::isfinite(ppq))
        return 0;
    const double perBeat = std::trunc(60.0 / tempo * rate);
    if (!(perBeat >= 1.0) || perBeat > kLimit)
        return 0;
    const double p = std::trunc(ppq * perBeat);
    if (!std::isfinite(p) || std::fabs(p) > kLimit)
        return 0;
    const double result = perBeat - std::fmod(p, perBeat);
    return result > 0.0 ? static_cast<int64_t>(result) : 0;
}

int64_t getSamplesToNexBeat(double position, double tempo, double rate, eBeatResolution grid)
{
    if (!(tempo > 0.0) || !std::isfinite(tempo) || !(rate > 0.0) || !std::isfinite(rate) ||
        !std::isfinite(position))
        return 0;
    const double span = 60.0 / tempo * rate * getBeatsOfResolution(grid);
    if (!(span > 0.0) || span > kLimit)
        return 0;
    // A grid point between two samples lands on the later one, so the grid's samples are ceil(k * span). The
    // small tolerance keeps a product a hair off a whole number (287.9999999 for 288) from moving an on-grid
    // change by a sample.
    constexpr double kOnGrid = 1e-6;
    double k = std::floor((position - 1.0) / span);
    double at = std::ceil(k * span - kOnGrid);
    for (int i = 0; i < 4 && at < position - kOnGrid; ++i) {
        k += 1.0;
        at = std::ceil(k * span - kOnGrid);
    }
    const double distance = std::ceil(at - position - kOnGrid);
    return distance > 0.0 ? static_cast<int64_t>(distance) : 0;
}

} // namespace Helpers
} // namespace Zentil
