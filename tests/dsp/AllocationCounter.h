#pragma once
// Counts global operator new calls made while armed, on any thread of the test binary.

#include <cstddef>

namespace TestSupport {

void armAllocationCounter();
// Disarms and returns the number of allocations seen since arming.
std::size_t disarmAllocationCounter();

} // namespace TestSupport
