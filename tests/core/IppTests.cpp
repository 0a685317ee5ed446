/*
 * Checks the ipps functions: ippsMalloc_32f returns 64-byte aligned memory and null for zero or
 * negative lengths, and ippsFree accepts null. The vector operations report ippStsSizeErr for a
 * length of zero or less and ippStsNullPtrErr for a null pointer, and leave their outputs
 * unwritten.
 */
#include "platform/ipp/ipps.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(Ipp, MallocIsAlignedAndRejectsBadLengths)
{
    Ipp32f* p = ippsMalloc_32f(3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    ippsFree(p);
    EXPECT_EQ(ippsMalloc_32f(0), nullptr);
    EXPECT_EQ(ippsMalloc_32f(-1), nullptr);
    ippsFree(nullptr);
}

TEST(Ipp, OperationsAndStatuses)
{
    float a[4] = {1, -3, 2, 0.5f};
    float b[4] = {9, 9, 9, 9};
    float m = 0;
    EXPECT_EQ(ippsMax_32f(a, 4, &m), ippStsNoErr);
    EXPECT_EQ(m, 2.0f);
    EXPECT_EQ(ippsMin_32f(a, 4, &m), ippStsNoErr);
    EXPECT_EQ(m, -3.0f);
    EXPECT_EQ(ippsCopy_32f(a, b, 4), ippStsNoErr);
    EXPECT_EQ(b[1], -3.0f);
    // b holds a copy of a here, so b[0] is 1 and becomes 2.
    EXPECT_EQ(ippsMulC_32f_I(2.0f, b, 4), ippStsNoErr);
    EXPECT_EQ(b[0], 2.0f);
    EXPECT_EQ(ippsZero_32f(b, 4), ippStsNoErr);
    EXPECT_EQ(b[3], 0.0f);

    // Errors write nothing.
    m = 7;
    EXPECT_EQ(ippsMax_32f(a, 0, &m), ippStsSizeErr);
    EXPECT_EQ(ippsMin_32f(nullptr, 4, &m), ippStsNullPtrErr);
    EXPECT_EQ(m, 7.0f);
    b[0] = 5;
    EXPECT_EQ(ippsZero_32f(b, 0), ippStsSizeErr);
    EXPECT_EQ(ippsCopy_32f(a, b, -1), ippStsSizeErr);
    EXPECT_EQ(ippsMulC_32f_I(3.0f, nullptr, 4), ippStsNullPtrErr);
    EXPECT_EQ(ippsCopy_32f(nullptr, b, 4), ippStsNullPtrErr);
    EXPECT_EQ(b[0], 5.0f);
}
