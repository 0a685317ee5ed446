/*
 * Counts heap requests by sending each wrapped C allocator and each replaced global operator new
 * through note(), which records the request size. While watching is on, note() raises a
 * process-wide maximum shared by every thread. While the calling thread is armed, it also bumps
 * that thread's own count and largest size. Memory from operator new comes from the real malloc or
 * posix_memalign, so every operator delete hands it back with std::free. Arm and disarm on the
 * same thread, because the per-thread state is only seen by that thread.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

// The real allocators behind the linker's --wrap of each name.
extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* p, size_t size);
int __real_posix_memalign(void** out, size_t alignment, size_t size);
void* __real_aligned_alloc(size_t alignment, size_t size);
void* __real_memalign(size_t alignment, size_t size);
}

namespace {

// Thread-local, so allocations on other threads never touch an armed thread's count.
thread_local bool tArmed = false;
thread_local std::size_t tCount = 0;
thread_local std::size_t tLargest = 0;
std::atomic<bool> gWatching{false};
std::atomic<std::size_t> gLargest{0};

void note(std::size_t size) noexcept
{
    if (gWatching.load(std::memory_order_relaxed)) {
        std::size_t largest = gLargest.load(std::memory_order_relaxed);
        // On failure compare_exchange_weak reloads largest, so the loop stops once this size is
        // stored or another thread has stored one at least as big: with 64 stored and 100
        // requested it stores 100, but if 200 arrives first the loop ends.
        while (size > largest && !gLargest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
        }
    }
    if (!tArmed)
        return;
    ++tCount;
    if (size > tLargest)
        tLargest = size;
}

void* countedAllocate(std::size_t size) noexcept
{
    note(size);
    // A zero-byte new becomes a one-byte malloc, so operator new(0) does not get a null result
    // that would throw bad_alloc.
    return __real_malloc(size ? size : 1);
}

void* countedAllocateOrThrow(std::size_t size)
{
    if (void* p = countedAllocate(size))
        return p;
    throw std::bad_alloc();
}

void* countedAlignedOrThrow(std::size_t size, std::align_val_t alignment)
{
    note(size);
    void* p = nullptr;
    // posix_memalign rejects alignments below sizeof(void*), so smaller ones are raised: 4 becomes
    // 8 where pointers are 8 bytes.
    const std::size_t a = static_cast<std::size_t>(alignment) < sizeof(void*) ? sizeof(void*)
                                                                                : static_cast<std::size_t>(alignment);
    if (__real_posix_memalign(&p, a, size ? size : 1) != 0)
        throw std::bad_alloc();
    return p;
}

} // namespace

extern "C" {
void* __wrap_malloc(size_t size)
{
    note(size);
    return __real_malloc(size);
}
void* __wrap_calloc(size_t count, size_t size)
{
    // calloc is recorded as its total byte size.
    note(count * size);
    return __real_calloc(count, size);
}
void* __wrap_realloc(void* p, size_t size)
{
    note(size);
    return __real_realloc(p, size);
}
int __wrap_posix_memalign(void** out, size_t alignment, size_t size)
{
    note(size);
    return __real_posix_memalign(out, alignment, size);
}
void* __wrap_aligned_alloc(size_t alignment, size_t size)
{
    note(size);
    return __real_aligned_alloc(alignment, size);
}
void* __wrap_memalign(size_t alignment, size_t size)
{
    note(size);
    return __real_memalign(alignment, size);
}
}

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
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return countedAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return countedAlignedOrThrow(size, alignment);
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
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

namespace TestSupport {

void armAllocationCounter()
{
    // Reset before arming so counting starts from zero.
    tCount = 0;
    tLargest = 0;
    tArmed = true;
}

std::size_t disarmAllocationCounter()
{
    tArmed = false;
    return tCount;
}

std::size_t largestAllocationSinceArming()
{
    return tLargest;
}

void watchProcessAllocations()
{
    // Cleared before watching starts, so the answer covers only this window.
    gLargest.store(0);
    gWatching.store(true);
}

std::size_t unwatchProcessAllocations()
{
    gWatching.store(false);
    return gLargest.load();
}

} // namespace TestSupport
