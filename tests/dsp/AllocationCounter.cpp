/*
 * Replaces the global operator new and delete so that every allocation goes through malloc and,
 * while the counter is armed, increments it. The counter is atomic, so counts from several threads
 * are not lost; arm and disarm use sequentially consistent stores.
 */
#include "tests/dsp/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gArmed{false};
std::atomic<std::size_t> gCount{0};

void* countedAllocate(std::size_t size)
{
    if (gArmed.load(std::memory_order_relaxed))
        gCount.fetch_add(1, std::memory_order_relaxed);
    // A zero size asks malloc for one byte, so each new returns its own non-null pointer.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return countedAllocate(size);
}

void* operator new[](std::size_t size)
{
    return countedAllocate(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace TestSupport {

void armAllocationCounter()
{
    gCount.store(0);
    gArmed.store(true);
}

std::size_t disarmAllocationCounter()
{
    gArmed.store(false);
    return gCount.load();
}

} // namespace TestSupport
