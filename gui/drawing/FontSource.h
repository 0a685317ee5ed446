#pragma once
// Where the toolkit's font files come from: the font container linked into the plug-in.

#include <vector>

namespace Ambri {

// Copies the bytes of a font entry ("arial.ttf", "arialbd.ttf") out of the font container; false when there
// is none. It makes the font container current and releases it again, so it runs at load time only.
bool loadFontEntry(const char* entryName, std::vector<char>& bytes);

using FontEntryLoader = bool (*)(const char* entryName, std::vector<char>& bytes);

} // namespace Ambri
