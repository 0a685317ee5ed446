#pragma once
// The signal-primitive subset the audio code uses, as plain C++ over 64-byte-aligned memory.
// Status semantics follow the vector library it stands in for: a null pointer or a length below 1
// is an error and nothing is written.

#include <cstdint>

typedef float Ipp32f;

enum IppStatus : int {
    ippStsNoErr = 0,
    ippStsSizeErr = -6,
    ippStsNullPtrErr = -8,
};

Ipp32f* ippsMalloc_32f(int len);
void ippsFree(void* ptr);
IppStatus ippsZero_32f(Ipp32f* dst, int len);
IppStatus ippsCopy_32f(const Ipp32f* src, Ipp32f* dst, int len);
IppStatus ippsMax_32f(const Ipp32f* src, int len, Ipp32f* max);
IppStatus ippsMin_32f(const Ipp32f* src, int len, Ipp32f* min);
IppStatus ippsMulC_32f_I(Ipp32f val, Ipp32f* srcDst, int len);
