/*
 * Thin wrappers that pass straight through to the IPP max and min routines.
 */
#include "dsp/BufferMaxMin.h"

#include "platform/ipp/ipps.h"

namespace Core {

void BufferMax_32f(const float* data, int n, float* result)
{
    ippsMax_32f(data, n, result);
}

void BufferMin_32f(const float* data, int n, float* result)
{
    ippsMin_32f(data, n, result);
}

} // namespace Core
