/*
 * Implements the shared counter operations with the compiler's __atomic builtins, in sequentially
 * consistent order.
 */
#include "framework/AtomicCounter.h"

namespace Zentil {

int AtomicIncrement(volatile int& counter)
{
    return __atomic_fetch_add(&counter, 1, __ATOMIC_SEQ_CST);
}

int AtomicDecrement(volatile int& counter)
{
    return __atomic_fetch_sub(&counter, 1, __ATOMIC_SEQ_CST);
}

} // namespace Zentil
