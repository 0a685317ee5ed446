#pragma once
// Extremes of a float array.

namespace DSP {
namespace Analyse {

// Largest value; -99 for an empty array.
float getMax(const float* data, long n);
// Largest magnitude; 0 for an empty array.
float getAbsMax(const float* data, long n);

} // namespace Analyse
} // namespace DSP
