// Builds a "RESOURCE2" container from a list of files: resbuilder <list> <output>
// The output is written to a temporary file and renamed, so a failed run never leaves a partial container.
#include "tools/resbuilder/ResourceContainerWriter.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: resbuilder <entry list> <output container>\n");
        return 2;
    }
    std::vector<ResBuilder::Entry> entries;
    std::vector<unsigned char> container;
    std::string error;
    if (!ResBuilder::readEntryList(argv[1], entries, error) ||
        !ResBuilder::buildContainer(entries, container, error)) {
        std::fprintf(stderr, "resbuilder: %s\n", error.c_str());
        return 1;
    }
    const std::string output = argv[2];
    const std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(container.data()), static_cast<std::streamsize>(container.size()));
        if (!out.good()) {
            std::fprintf(stderr, "resbuilder: cannot write %s\n", temporary.c_str());
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "resbuilder: cannot rename to %s\n", output.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    std::printf("resbuilder: %zu entries, %zu bytes -> %s\n", entries.size(), container.size(), output.c_str());
    return 0;
}
