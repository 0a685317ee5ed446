/*
 * Turns note-value codes 1 to 11 into a fraction of a whole note and a label, both looked up at
 * index code minus one.
 */
#include "dsp/Math.h"

namespace DSP {
namespace Math {

namespace {
constexpr int kTypeCount = 11;
constexpr float kFactors[kTypeCount] = {4.0f,       2.0f,        1.0f,         0.5f,
                                        0.25f,      0.125f,      0.0625f,      0.03125f,
                                        0.015625f,  0.0078125f,  0.00390625f};
constexpr const char* kLabels[kTypeCount] = {"4/1",  "2/1",  "1/1",   "1/2",   "1/4",  "1/8",
                                             "1/16", "1/32", "1/64", "1/128", "1/256"};
} // namespace

float getBeatTime_ms(float bpm, int type)
{
    if (bpm == 0.0f)
        return 0.0f;
    const float factor = (type >= 1 && type <= kTypeCount) ? kFactors[type - 1] : 1.0f;
    // One beat lasts 60/bpm seconds and a whole note lasts four beats, hence the factor of 4000
    // for milliseconds. Example: 120 bpm with code 3 gives 0.5 × 4000 × 1 = 2000 ms.
    return 60.0f / bpm * 4000.0f * factor;
}

const char* getBeatTimeString(int type)
{
    if (type >= 1 && type <= kTypeCount)
        return kLabels[type - 1];
    return "";
}

} // namespace Math
} // namespace DSP
