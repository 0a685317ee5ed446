#pragma once
// Fills parameter ID and name templates with the pad and effect slot. Each "%i" token takes the next value in
// turn (0 once the values run out); every other byte, '%' included, is copied as it is, so a template or a
// stored ID is never interpreted as a format.

#include <cstddef>

// False, with `out` empty, when the result does not fit `outSize` bytes (terminator included).
bool fillSlotTemplate(const char* text, const int* values, int valueCount, char* out, size_t outSize);
