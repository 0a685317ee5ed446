#pragma once
// Stand-in for the 60 Hz system tick count. Tests inject their own source to reach any tick value.

#include <cstdint>

namespace Platform {

using TickSource = uint32_t (*)();

// 60 Hz ticks since the process started, from the monotonic clock, or from the injected source.
uint32_t TickCount();

// nullptr restores the monotonic clock.
void setTickSource(TickSource source);

} // namespace Platform
