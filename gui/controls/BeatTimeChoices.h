#pragma once
// The note values a beat-time field offers for a parameter range at a tempo: plain, dotted and triplet
// groups, shortest first, each entry tagged with its note code (+100 dotted, +200 triplet). Main thread.

#include <string>
#include <vector>

namespace Ambri {

class BeatTimeChoices {
public:
    struct Choice {
        std::string title;
        long tag = 0;
        float milliseconds = 0;
    };
    // Groups in order plain, dotted, triplet; a group holds the values with minimum <= t <= maximum.
    static std::vector<std::vector<Choice>> build(float tempo, float minimum, float maximum);
    // Length of a tagged entry at a tempo; 1 for a tag no group knows.
    static float milliseconds(float tempo, long tag);
};

} // namespace Ambri
