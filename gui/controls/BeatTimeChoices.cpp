/*
 * Turns note codes into menu entries and back again. build walks the plain, dotted and triplet
 * groups over every code, shortest first, keeps the lengths inside the range, and tags each entry
 * with code plus 100 times group. milliseconds reverses that tag to the same length.
 */
#include "gui/controls/BeatTimeChoices.h"

#include "dsp/Math.h"

namespace Ambri {

namespace {
// Shortest first: "1/256" down to "4/1".
constexpr int kCodes[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

float groupLength(float t, int group)
{
    // Dotted is 1.5 times the plain length and triplet two thirds, so 500 ms gives 750 and about
    // 333.3.
    if (group == 1)
        return t * 1.5f;
    if (group == 2)
        return (t + t) / 3.0f;
    return t;
}
} // namespace

std::vector<std::vector<BeatTimeChoices::Choice>> BeatTimeChoices::build(float tempo, float minimum, float maximum)
{
    static const char* const kSuffix[3] = {"", "D", "T"};
    std::vector<std::vector<Choice>> groups(3);
    for (int group = 0; group < 3; ++group)
        for (int code : kCodes) {
            const float t = groupLength(DSP::Math::getBeatTime_ms(tempo, code), group);
            // The negated test also drops a NaN length.
            if (!(minimum <= t && t <= maximum))
                continue;
            Choice c;
            c.title = std::string(DSP::Math::getBeatTimeString(code)) + kSuffix[group];
            // For example, code 4 in the dotted group gets tag 104.
            c.tag = code + 100 * group;
            c.milliseconds = t;
            groups[group].push_back(c);
        }
    return groups;
}

float BeatTimeChoices::milliseconds(float tempo, long tag)
{
    // Plain tags go straight to getBeatTime_ms, with values below -1000 raised to -1000.
    if (tag < 100)
        return DSP::Math::getBeatTime_ms(tempo, static_cast<int>(tag < -1000 ? -1000 : tag));
    // Tags 100 to 299 split into code tag % 100 and group tag / 100, so 204 is code 4, triplet.
    if (tag < 300)
        return groupLength(DSP::Math::getBeatTime_ms(tempo, static_cast<int>(tag % 100)), static_cast<int>(tag / 100));
    return 1.0f;
}

} // namespace Ambri
