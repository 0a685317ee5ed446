#pragma once
// Where the toolkit's font files come from. Today the Debian font files stand in for the font container;
// when the container lands, only loadFontEntry changes.

#include <vector>

namespace Ambri {

// Copies the bytes of a font entry ("arial.ttf", "arialbd.ttf"); false when there is none.
bool loadFontEntry(const char* entryName, std::vector<char>& bytes);

using FontEntryLoader = bool (*)(const char* entryName, std::vector<char>& bytes);

} // namespace Ambri
