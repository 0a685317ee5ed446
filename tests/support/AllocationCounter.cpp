#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool tArmed = false;
thread_local std::size_t tCount = 0;

void* countedAllocate(std::size_t size) noexcept
{
    if (tArmed)
        ++tCount;
    return std::malloc(size ? size : 1);
}

void* countedAllocateOrThrow(std::size_t size)
{
    if (void* p = countedAllocate(size))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return countedAllocateOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return countedAllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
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
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace TestSupport {

void armAllocationCounter()
{
    tCount = 0;
    tArmed = true;
}

std::size_t disarmAllocationCounter()
{
    tArmed = false;
    return tCount;
}

} // namespace TestSupport
