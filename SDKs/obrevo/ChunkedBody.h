#pragma once
// Decoding of a chunked HTTP body held whole in memory. Any thread.

#include <cstddef>
#include <string>

namespace Obrevo {

// Appends the decoded body of [data, data + length) to `out`. False for a malformed or unfinished body, a
// chunk size that does not fit what is left, or a decoded body above `maxLength` bytes.
bool decodeChunkedBody(const char* data, size_t length, size_t maxLength, std::string& out);

} // namespace Obrevo
