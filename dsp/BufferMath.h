#pragma once

namespace DSP {
namespace BufferMath {

// Copies n floats of channel 0, then of channel 1.
void copyStereoBuffer(float** destination, float** source, long n);

} // namespace BufferMath
} // namespace DSP
