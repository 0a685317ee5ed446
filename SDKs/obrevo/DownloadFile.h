#pragma once
// Where a downloaded file may go: a checked file name taken from an address, and exclusive creation of the
// file so that a download never replaces or follows anything that exists. Any thread.

#include <cstddef>
#include <string>

namespace Obrevo {

constexpr size_t kMaxDownloadName = 128;
// Used when the address gives no acceptable name.
extern const char* const kFallbackDownloadName;

// The address's last path segment (query and fragment dropped) when it is a plain file name: not empty, at
// most kMaxDownloadName bytes, no '/' or '\', no control bytes, not starting with '.', no "..". Otherwise the
// fallback name.
std::string safeDownloadName(const char* address);

// Creates `path` with O_EXCL (mode 0644, never executable) and writes the bytes; when the name exists, tries
// "<name>-1<ext>" up to "<name>-99<ext>". A failed write removes the file. Answers the path written, or empty
// on failure.
std::string writeNewFile(const std::string& path, const char* data, size_t length);

} // namespace Obrevo
