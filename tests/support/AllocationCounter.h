#pragma once
// Counts the heap allocations the arming thread makes while it is armed, so a test can prove that an
// audio-thread call never allocates while other threads allocate freely. Counted: operator new (every form),
// malloc, calloc, realloc, posix_memalign, aligned_alloc and memalign, so the vector-primitive allocator
// (ippsMalloc_32f) too. Linking test_support replaces the global operator new of the test binary and wraps
// the C allocators for the code linked into it statically (the project's own libraries).

#include <cstddef>

namespace TestSupport {

void armAllocationCounter();
// Disarms and returns the number of allocations this thread made since arming.
std::size_t disarmAllocationCounter();
// The largest single request this thread made while armed, since the last arming.
std::size_t largestAllocationSinceArming();

// The same for every thread of the process, for work done on threads the test does not own: the second
// stops watching and answers the largest single request any thread made in between.
void watchProcessAllocations();
std::size_t unwatchProcessAllocations();

} // namespace TestSupport
