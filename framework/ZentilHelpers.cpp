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
    const double x = position / span;
    if (x < 0.0) {
        // Before the timeline start: the distance to the next grid point at or after the position.
        const double distance = std::trunc(std::ceil(x) * span - position);
        return distance < span ? static_cast<int64_t>(distance) : 0;
    }
    const double fraction = x - std::floor(x);
    const double distance = std::trunc((1.0 - fraction) * span);
    if (distance == span)
        return 0;
    return static_cast<int64_t>(distance);
}

} // namespace Helpers
} // namespace Zentil
