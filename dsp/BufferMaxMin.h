#pragma once
// Array extremes for the scope data; the result is left untouched for an empty or null array.

namespace Core {

void BufferMax_32f(const float* data, int n, float* result);
void BufferMin_32f(const float* data, int n, float* result);

} // namespace Core
