#pragma once

#include <cstdint>

namespace Core {
namespace Time {

// Milliseconds from the 60 Hz tick count. The product is taken in 64 bits, so the value wraps
// only at 2^32 ms (about 49.7 days), not every ~20 hours.
uint32_t getTicks();

} // namespace Time
} // namespace Core
