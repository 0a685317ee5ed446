#pragma once
// Aligned, zero-filled float buffers. Every signal buffer is taken and released here so that one
// allocator (the vector library's) owns them all.

namespace DSP {
namespace MEMORY {

// A new zero-filled buffer of n floats; null when n is below 1 or beyond what the library can address.
float* getEmptyBufferFloat(long n);
// Replaces buffer by a new zero-filled one (null when n < 1), then frees the previous one.
void getEmptyBufferFloat(float*& buffer, long n);
void freeBuffer(float* buffer);
void clearBuffer(float* buffer, long n);

} // namespace MEMORY
} // namespace DSP
