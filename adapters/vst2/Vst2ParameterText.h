#pragma once
// A parameter's value as a VST 2 host shows it: the bare value in the display field and its unit in the
// label field, beside each other. The plug-in's own texts carry the unit ("700.27ms", "6.83Hz") or name a
// note value ("1/4", which has no unit); the unit is taken off the value only where it is there, and the
// value is fitted to the format's 8-byte fields by dropping decimals, never by cutting into it.
//
// Threads: whichever thread the host asks on; reads the parameter's settings only.

#include <cstddef>

namespace Zentil {
class ParameterProperty;
}

struct Vst2ParameterText {
    // Both fields hold at most 7 characters and a terminator.
    static constexpr size_t kFieldSize = 8;
    char display[kFieldSize] = {};
    char label[kFieldSize] = {};
};

// The texts the parameter shows for a plain value; both empty without a parameter.
Vst2ParameterText vst2ParameterText(Zentil::ParameterProperty* parameter, float plain);

// Fits a value text into size bytes (terminator included): a number that is too long loses decimals,
// rounded; any other text is cut. Exposed for tests.
void fitVst2Value(const char* value, char* out, size_t size);
