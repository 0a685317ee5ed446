/*
 * Builds the preference-domain identifier and moves string values between caller buffers and the
 * platform preference store. makeIdentifier must succeed first: on failure it leaves an empty
 * identifier, and getString, setString and synchronize all refuse an empty one. Every key and
 * value passing to or from the store is checked as UTF-8 by isValidUtf8. Values are kept under
 * kValueSize, so whatever setString accepts can be read back by getString.
 */
#include "SDKs/CORE/PreferenceDomain.h"

#include "SDKs/CORE/BoundedText.h"
#include "platform/prefs/PreferencesStore.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Core {
namespace Preferences {

bool makeIdentifier(char* identifier, const char* company, const char* product)
{
    identifier[0] = '\0';
    if (company == nullptr || product == nullptr)
        return false;
    // snprintf answers the length the full text would need, so an n of 272 or more means the text
    // was cut.
    const int n = std::snprintf(identifier, kIdentifierSize, "com.%s.plugins.%s", company, product);
    if (n < 0 || static_cast<size_t>(n) >= kIdentifierSize || !isValidUtf8(identifier, static_cast<size_t>(n))) {
        identifier[0] = '\0';
        return false;
    }
    return true;
}

bool isValidUtf8(const char* text, size_t length)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + length;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        size_t count;
        unsigned min;
        unsigned code;
        // Each lead byte fixes how many continuation bytes follow and the smallest code point that
        // length may carry; C0, C1 and F5 to FF are never lead bytes. Example: C3 A9 starts with
        // 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80 and passes.
        if (c >= 0xC2 && c <= 0xDF) {
            count = 1; min = 0x80; code = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            count = 2; min = 0x800; code = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            count = 3; min = 0x10000; code = c & 0x07u;
        } else {
            return false;
        }
        // The lead byte and all count continuation bytes must lie before end.
        if (static_cast<size_t>(end - p) <= count)
            return false;
        for (size_t i = 1; i <= count; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3Fu);
        }
        // Rejects overlong forms (E0 80 80 gives 0, under 0x800), values past 0x10FFFF and UTF-16
        // surrogates.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += count + 1;
    }
    return true;
}

bool getString(const char* identifier, const char* key, char* value, const char* defaultValue)
{
    if (value == nullptr)
        return false;
    // The default goes in first, so every false answer still leaves it in value.
    Text::copyBounded(value, kValueSize, defaultValue ? defaultValue : "");
    if (identifier == nullptr || identifier[0] == '\0' || key == nullptr ||
        !isValidUtf8(key, std::strlen(key)))
        return false;
    std::string stored;
    if (!Platform::Preferences::getValue(identifier, key, stored))
        return false;
    // A value that would not fit, or that is not text, is not returned; the default stays.
    if (stored.size() >= kValueSize || stored.find('\0') != std::string::npos ||
        !isValidUtf8(stored.data(), stored.size()))
        return false;
    std::memcpy(value, stored.c_str(), stored.size() + 1);
    return true;
}

bool setString(const char* identifier, const char* key, const char* value, bool allowEmpty)
{
    if (identifier == nullptr || identifier[0] == '\0' || key == nullptr || value == nullptr)
        return false;
    const size_t keyLength = std::strlen(key);
    const size_t valueLength = std::strlen(value);
    if (keyLength == 0 || !isValidUtf8(key, keyLength))
        return false;
    if ((valueLength == 0 && !allowEmpty) || valueLength >= kValueSize || !isValidUtf8(value, valueLength))
        return false;
    return Platform::Preferences::setValue(identifier, std::string(key, keyLength),
                                           std::string(value, valueLength));
}

void synchronize(const char* identifier)
{
    if (identifier != nullptr && identifier[0] != '\0')
        Platform::Preferences::synchronize(identifier);
}

} // namespace Preferences
} // namespace Core
