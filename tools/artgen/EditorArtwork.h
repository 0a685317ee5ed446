#pragma once
// The editor's images, drawn from code: one entry per file the editor loads by name, with the size and
// frame layout the views expect. Single-threaded tool code.

#include <cstdint>
#include <string>
#include <vector>

namespace ArtGen {

struct ArtImage {
    std::string name;
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint8_t> bgra; // straight alpha, stride width x 4
};

// Draws every image; fontDir holds LiberationSans-Regular.ttf and LiberationSans-Bold.ttf.
std::vector<ArtImage> drawEditorArtwork(const std::string& fontDir);

} // namespace ArtGen
