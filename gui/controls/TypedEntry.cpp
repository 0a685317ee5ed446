/*
 * Checks typed text before it reaches a parameter. apply forwards the text only when readable
 * accepts it for the parameter's unit, and reports whether it did. Text units accept anything.
 * Note names accept a note letter followed by at least one more character. Every unit also accepts
 * text whose first non-blank characters start a number.
 */
#include "gui/controls/TypedEntry.h"

#include <cstring>

namespace Ambri {

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* skipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

bool startsWithNumber(const char* p)
{
    p = skipBlanks(p);
    if (*p == '+' || *p == '-')
        ++p;
    // Accepted examples: "-3", ".5", "+.5". Rejected examples: "abc", "-", "..5".
    if (*p == '.')
        ++p;
    return isDigit(*p);
}
} // namespace

bool TypedEntry::readable(Zentil::ParameterUnitType unit, const char* text)
{
    if (!text)
        return false;
    if (unit == Zentil::kUnitText)
        return true;
    if (unit == Zentil::kUnitNoteName) {
        const char* p = skipBlanks(text);
        // OR with 0x20 folds ASCII upper case to lower, so 'C' and 'c' both count. The length
        // check also counts leading blanks.
        const char c = static_cast<char>(*p | 0x20);
        if (c >= 'a' && c <= 'g' && std::strlen(text) >= 2)
            return true;
    }
    // Note names that fail the letter test can still be read as numbers.
    return startsWithNumber(text);
}

bool TypedEntry::apply(Zentil::ParameterProperty* parameter, const char* text)
{
    if (!parameter || !readable(parameter->getUnitType(), text))
        return false;
    parameter->setValue(text);
    return true;
}

} // namespace Ambri
