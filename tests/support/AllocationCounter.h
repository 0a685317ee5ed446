#pragma once
// Counts global operator new calls made by the arming thread while it is armed, so a test can prove
// that an audio-thread call never allocates while other threads allocate freely.
// Linking test_support replaces the global operator new of the test binary.

#include <cstddef>

namespace TestSupport {

void armAllocationCounter();
// Disarms and returns the number of allocations this thread made since arming.
std::size_t disarmAllocationCounter();

} // namespace TestSupport
