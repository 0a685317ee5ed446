/*
 * Finds a key in the reply text and copies the value after it into resultValue_.
 * getValueForKey_bool compares that value with "1".
 */
#include "SDKs/obrevo/CResultParser.h"

#include <cstring>

namespace Obrevo {

CResultParser::CResultParser(const void* text, int length)
    : resultText_(static_cast<const char*>(text)), resultLength_(length < 0 ? 0 : length)
{
}

const char* CResultParser::getValueForKey_string(const char* key)
{
    resultValue_.clear();
    // A null text, a null key or an empty key answers an empty value.
    if (resultText_ == nullptr || key == nullptr || *key == '\0')
        return resultValue_.c_str();
    // The text ends at its length or at its first zero byte, whichever comes first.
    const size_t end = ::strnlen(resultText_, static_cast<size_t>(resultLength_));
    const void* found = ::memmem(resultText_, end, key, std::strlen(key));
    if (found == nullptr)
        return resultValue_.c_str();
    // Example: in "update = 1\r\n", the key "update" skips " = " and the value stops at the CR,
    // giving "1". A trailing blank would give "1 ", and the bool would be false.
    size_t at = static_cast<size_t>(static_cast<const char*>(found) - resultText_) + std::strlen(key);
    while (at < end && (resultText_[at] == ' ' || resultText_[at] == '='))
        ++at;
    size_t stop = at;
    while (stop < end && resultText_[stop] != '\n' && resultText_[stop] != '\r')
        ++stop;
    resultValue_.assign(resultText_ + at, stop - at);
    return resultValue_.c_str();
}

bool CResultParser::getValueForKey_bool(const char* key)
{
    return std::strcmp(getValueForKey_string(key), "1") == 0;
}

} // namespace Obrevo
