// Draws the editor's images and writes them as PNG files: artgen <font folder> <output folder>
// A failed write stops the run with a message and a non-zero exit.
#include "tools/artgen/EditorArtwork.h"

#include "PngFiles.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: artgen <font folder> <output folder>\n");
        return 2;
    }
    for (const char* face : {"/LiberationSans-Regular.ttf", "/LiberationSans-Bold.ttf"}) {
        const std::string file = std::string(argv[1]) + face;
        if (std::FILE* probe = std::fopen(file.c_str(), "rb"))
            std::fclose(probe);
        else {
            std::fprintf(stderr, "artgen: missing font %s\n", file.c_str());
            return 1;
        }
    }
    for (const ArtGen::ArtImage& image : ArtGen::drawEditorArtwork(argv[1])) {
        const std::string path = std::string(argv[2]) + "/" + image.name;
        if (!TestPng::saveBGRA(path, image.bgra.data(), image.width, image.height, static_cast<int>(image.width * 4))) {
            std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
