#pragma once

namespace Zentil {

// Add or subtract one as a single read-modify-write with a full barrier; return the value before.
int AtomicIncrement(volatile int& counter);
int AtomicDecrement(volatile int& counter);

} // namespace Zentil
