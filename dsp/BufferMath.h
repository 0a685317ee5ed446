#pragma once

namespace DSP {
namespace BufferMath {

// Copies n floats of channel 0, then of channel 1.
void copyStereoBuffer(float** destination, float** source, long n);

// Copies n floats with every non-finite one replaced by 0. source and destination are the same buffer or do
// not overlap.
void copyFinite(const float* source, float* destination, long n);
// The same, in one pass that also measures the copy: returns its largest magnitude (0 for n < 1).
float copyFiniteWithPeak(const float* source, float* destination, long n);

} // namespace BufferMath
} // namespace DSP
