#pragma once
// Images the display tests draw themselves: a lit LED column and a fixed scope signal.

#include "effect/CMultiLayerScopeDataProvider.h"

#include <cstdint>
#include <vector>

namespace DisplayTest {

// PNG of a column of lit LEDs: opaque (r, g, b) rows of `step` pixels with a dark last row each.
std::vector<uint8_t> ledColumnPng(unsigned width, unsigned height, unsigned step, uint8_t r, uint8_t g, uint8_t b);

// Feeds the provider a fixed signal: a decaying 110 Hz tone with a silent gap, `seconds` long at 44.1 kHz.
void feedFixedSignal(Ambri::CMultiLayerScopeDataProvider& provider, float seconds);

} // namespace DisplayTest
