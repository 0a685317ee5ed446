#include "gui/drawing/FontSource.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace Ambri {

namespace {
struct EntryFile {
    const char* entry;
    const char* path;
};
const EntryFile kEntries[] = {
    {"arial.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
    {"arialbd.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
};
} // namespace

bool loadFontEntry(const char* entryName, std::vector<char>& bytes)
{
    bytes.clear();
    if (!entryName)
        return false;
    for (const EntryFile& e : kEntries) {
        if (std::strcmp(e.entry, entryName) != 0)
            continue;
        std::ifstream in(e.path, std::ios::binary);
        if (!in)
            return false;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !bytes.empty();
    }
    return false;
}

} // namespace Ambri
