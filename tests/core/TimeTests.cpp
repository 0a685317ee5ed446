#include "SDKs/CORE/Time.h"
#include "platform/ticks/TickCount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
uint32_t gFakeTicks = 0;
uint32_t fakeTicks()
{
    return gFakeTicks;
}

struct TickCase {
    uint32_t ticks;
    uint32_t ms;
};
} // namespace

class TicksTest : public ::testing::TestWithParam<TickCase> {
protected:
    void SetUp() override { Platform::setTickSource(&fakeTicks); }
    void TearDown() override { Platform::setTickSource(nullptr); }
};

TEST_P(TicksTest, MillisecondsFromTicks)
{
    gFakeTicks = GetParam().ticks;
    EXPECT_EQ(Core::Time::getTicks(), GetParam().ms);
}

// Around the point where a 32-bit product used to wrap (4,294,968 ticks), the clock keeps counting.
INSTANTIATE_TEST_SUITE_P(Table, TicksTest,
                         ::testing::Values(TickCase{0, 0}, TickCase{1, 16}, TickCase{60, 1000},
                                           TickCase{4294967, 71582783}, TickCase{4294968, 71582800},
                                           TickCase{0xFFFFFFFFu, 2863311514u}));

// After a sleep of 100 ms the real clock has moved on by at least that, less one 60 Hz tick of rounding.
TEST(Ticks, RealClockAdvances)
{
    const uint32_t a = Core::Time::getTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const uint32_t b = Core::Time::getTicks();
    EXPECT_GE(b - a, 100u - 17u) << a << " then " << b;
    EXPECT_LT(b - a, 0x80000000u) << "never backwards";
}
