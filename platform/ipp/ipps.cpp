/*
 * Implements a few float vector primitives in plain C++ over 64-byte-aligned buffers. Each
 * operation checks its pointers first and then the length, returning a status code; on any error
 * it writes nothing.
 */
#include "platform/ipp/ipps.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kAlignment = 64;
}

Ipp32f* ippsMalloc_32f(int len)
{
    if (len < 1)
        return nullptr;
    // aligned_alloc wants a size that is a multiple of the alignment.
    size_t bytes = static_cast<size_t>(len) * sizeof(Ipp32f);
    // The byte count is rounded up to a multiple of 64: len 10 gives 40 bytes, allocated as 64.
    bytes = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    // Memory from here is released with ippsFree, which hands it to std::free.
    return static_cast<Ipp32f*>(std::aligned_alloc(kAlignment, bytes));
}

void ippsFree(void* ptr)
{
    std::free(ptr);
}

IppStatus ippsZero_32f(Ipp32f* dst, int len)
{
    if (!dst)
        return ippStsNullPtrErr;
    if (len < 1)
        return ippStsSizeErr;
    std::memset(dst, 0, static_cast<size_t>(len) * sizeof(Ipp32f));
    return ippStsNoErr;
}

IppStatus ippsCopy_32f(const Ipp32f* src, Ipp32f* dst, int len)
{
    if (!src || !dst)
        return ippStsNullPtrErr;
    if (len < 1)
        return ippStsSizeErr;
    // memmove is used so that overlapping source and destination ranges still copy correctly.
    std::memmove(dst, src, static_cast<size_t>(len) * sizeof(Ipp32f));
    return ippStsNoErr;
}

IppStatus ippsMax_32f(const Ipp32f* src, int len, Ipp32f* max)
{
    if (!src || !max)
        return ippStsNullPtrErr;
    if (len < 1)
        return ippStsSizeErr;
    // len is at least 1 here, so src[0] exists; a NaN after the first element never replaces m,
    // because comparisons with NaN are false.
    Ipp32f m = src[0];
    for (int i = 1; i < len; ++i)
        if (src[i] > m)
            m = src[i];
    *max = m;
    return ippStsNoErr;
}

IppStatus ippsMin_32f(const Ipp32f* src, int len, Ipp32f* min)
{
    if (!src || !min)
        return ippStsNullPtrErr;
    if (len < 1)
        return ippStsSizeErr;
    Ipp32f m = src[0];
    for (int i = 1; i < len; ++i)
        if (src[i] < m)
            m = src[i];
    *min = m;
    return ippStsNoErr;
}

IppStatus ippsMulC_32f_I(Ipp32f val, Ipp32f* srcDst, int len)
{
    if (!srcDst)
        return ippStsNullPtrErr;
    if (len < 1)
        return ippStsSizeErr;
    for (int i = 0; i < len; ++i)
        srcDst[i] *= val;
    return ippStsNoErr;
}
