#pragma once
// Typed text for a parameter: decides whether the text carries a value at all before the parameter's own
// text entry (bounded, refusing NaN and infinities, clamped to the range) reads it, so that text with no
// value in it keeps the old value instead of becoming 0. Main thread.

#include "framework/params/ParameterProperty.h"

namespace Ambri {

class TypedEntry {
public:
    // Any text for a text parameter; for note names a note letter with an octave or a number; for every
    // other unit a number at the start (blanks skipped).
    static bool readable(Zentil::ParameterUnitType unit, const char* text);
    // Passes readable text to the parameter's text entry; false (nothing written) otherwise.
    static bool apply(Zentil::ParameterProperty* parameter, const char* text);
};

} // namespace Ambri
