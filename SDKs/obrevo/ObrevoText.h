#pragma once
// Small text helpers of the update library: version texts and leading decimal numbers. Any thread.

#include <cstdint>

namespace Obrevo {

// Writes "major.minor.patch" from bits 16-23, 8-15 and 0-7; `out` holds at least 12 bytes.
void convert_int_version_to_string(char* out, unsigned int version);

// The number formed by the leading decimal digits (no sign; wraps on overflow); 0 for none or a null text.
uint64_t read_ASCII_Number(const char* text);

} // namespace Obrevo
