/*
 * Finds the largest value or the largest magnitude of a float array through the IPP max and min
 * routines; counts above INT_MAX are cut to INT_MAX.
 */
#include "dsp/Analyse.h"

#include "platform/ipp/ipps.h"

#include <climits>
#include <cmath>

namespace DSP {
namespace Analyse {

namespace {
int toIppLength(long n)
{
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}
} // namespace

float getMax(const float* data, long n)
{
    // This result is kept when data is null or n < 1, since the IPP call is skipped.
    float result = -99.0f;
    if (data && n >= 1)
        ippsMax_32f(data, toIppLength(n), &result);
    return result;
}

float getAbsMax(const float* data, long n)
{
    // Nothing to measure is silence, not a huge peak.
    if (!data || n < 1)
        return 0.0f;
    float largest = 0.0f;
    float smallest = 0.0f;
    ippsMax_32f(data, toIppLength(n), &largest);
    ippsMin_32f(data, toIppLength(n), &smallest);
    const float a = std::fabs(largest);
    const float b = std::fabs(smallest);
    // The larger of the two magnitudes: with max 2 and min -3 the result is 3.
    return a > b ? a : b;
}

} // namespace Analyse
} // namespace DSP
