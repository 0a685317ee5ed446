#pragma once
// What COSPreferences and Core::CRegistryHandler share: the domain identifier and the value rules
// (UTF-8 text, at most 259 bytes, read into 260-byte buffers) over the platform's preference store.

#include <cstddef>

namespace Core {
namespace Preferences {

constexpr size_t kIdentifierSize = 272;
constexpr size_t kValueSize = 260;

// Formats "com.<company>.plugins.<product>" into `identifier`; false when a word is null, the text does not
// fit or is not valid UTF-8 (every later call then fails).
bool makeIdentifier(char* identifier, const char* company, const char* product);

bool isValidUtf8(const char* text, size_t length);

// Puts the default (or "") into `value`, then the stored value when there is one that fits; true only then.
bool getString(const char* identifier, const char* key, char* value, const char* defaultValue);

// Stores the value at once. False for a null or non-UTF-8 key or value, a value of 260 bytes or more, an
// empty value unless allowed, or when the store cannot be written.
bool setString(const char* identifier, const char* key, const char* value, bool allowEmpty);

void synchronize(const char* identifier);

} // namespace Preferences
} // namespace Core
