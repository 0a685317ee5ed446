#pragma once
// Stand-in for the user's preference domains: one small settings file per domain under $XDG_CONFIG_HOME
// (else ~/.config). Every write goes through at once (temp file + rename) under an exclusive lock on a lock
// file beside it, so threads and processes never lose each other's values; every read re-reads the file.

#include <cstddef>
#include <map>
#include <string>

namespace Platform {
namespace Preferences {

using Values = std::map<std::string, std::string>;

// The settings file of a domain ("" when no config folder can be found or the domain is unusable).
std::string domainFile(const std::string& domain);

// False when the key is missing or the file cannot be read; `value` is then left as it was.
bool getValue(const std::string& domain, const std::string& key, std::string& value);

// Stores the value and writes the file through at once; false when the file could not be replaced.
bool setValue(const std::string& domain, const std::string& key, const std::string& value);

// Writes are already through; kept so callers can say where the platform would flush.
bool synchronize(const std::string& domain);

// The file format: one "key=value" line per entry; '\\', '\n', '\r', '=' and a leading '#' are escaped with
// '\\'. Lines starting with '#' and malformed lines are ignored; a later line wins over an earlier one. Lines
// may end in CR LF.
void parse(const char* data, size_t size, Values& values);
std::string serialize(const Values& values);

} // namespace Preferences
} // namespace Platform
