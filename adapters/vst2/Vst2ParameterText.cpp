/*
 * Renders a parameter's value text, moves a trailing unit into the label, and fits the rest into
 * the display field. A number too long for the field is rewritten with fewer decimals; any other
 * text is cut. Numbers are read in the C locale so the decimal point parses whatever the process
 * locale is.
 */
#include "adapters/vst2/Vst2ParameterText.h"

#include "framework/params/ParameterProperty.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// A whole text that is one decimal number with a fraction: its value, its decimals and whether it shows
// its sign. Read in the C locale, as the texts are written.
bool readDecimal(const char* text, double& value, int& decimals, bool& plus)
{
    // Created once on the first call and kept for the process.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (!cLocale || !text || !*text)
        return false;
    char* end = nullptr;
    value = strtod_l(text, &end, cLocale);
    const char* dot = std::strchr(text, '.');
    // The whole text must be consumed, finite and contain a dot: "12345678" has no dot and is cut
    // instead.
    if (!end || *end != 0 || !std::isfinite(value) || !dot)
        return false;
    // Decimals are the characters after the dot: "700.27" gives 2.
    decimals = static_cast<int>(std::strlen(dot + 1));
    plus = text[0] == '+';
    return true;
}

} // namespace

void fitVst2Value(const char* value, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    out[0] = 0;
    if (!value)
        return;
    const size_t length = std::strlen(value);
    double number = 0.0;
    int decimals = 0;
    bool plus = false;
    if (length >= size && readDecimal(value, number, decimals, plus)) {
        char text[64];
        // Tries one decimal fewer each time, rounding: "1234.5678" in 8 bytes yields "1234.57" at
        // 2 decimals, since 3 decimals need 8 characters plus the terminator.
        for (int d = decimals - 1; d >= 0; --d) {
            const int n = std::snprintf(text, sizeof text, plus ? "%+.*f" : "%.*f", d, number);
            if (n > 0 && static_cast<size_t>(n) < size) {
                std::memcpy(out, text, static_cast<size_t>(n) + 1);
                return;
            }
        }
    }
    const size_t take = length < size ? length : size - 1;
    std::memcpy(out, value, take);
    out[take] = 0;
}

Vst2ParameterText vst2ParameterText(Zentil::ParameterProperty* parameter, float plain)
{
    Vst2ParameterText result;
    if (!parameter)
        return result;
    char text[Zentil::kParameterTextSize] = {};
    Zentil::renderPropertyTextValue(parameter, plain, text, sizeof text, true, true, true);
    const char* unit = parameter->getUnitName();
    const size_t unitLength = unit ? std::strlen(unit) : 0;
    size_t length = std::strlen(text);
    // The unit is taken off only when the text ends with it and has more before it; "6.83 Hz" with
    // unit "Hz" leaves "6.83" and label "Hz".
    if (unitLength > 0 && length > unitLength && std::strcmp(text + length - unitLength, unit) == 0) {
        length -= unitLength;
        while (length > 0 && text[length - 1] == ' ')
            --length;
        text[length] = 0;
        // snprintf cuts a unit longer than 7 characters to fit the label.
        std::snprintf(result.label, sizeof result.label, "%s", unit);
    }
    fitVst2Value(text, result.display, sizeof result.display);
    return result;
}
