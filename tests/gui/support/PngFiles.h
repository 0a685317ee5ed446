#pragma once
// PNG helpers for tests and tools: save and load BGRA pixels, and build PNG files byte by byte
// (every colour type, 16-bit, tRNS, interlacing) to feed the decoder.

#include <cstdint>
#include <string>
#include <vector>

namespace TestPng {

// Saves BGRA pixels (stride in bytes) as an RGBA PNG.
bool saveBGRA(const std::string& path, const uint8_t* pixels, unsigned width, unsigned height, int stride);
// Loads any PNG as BGRA, top row first, stride width x 4.
bool loadBGRA(const std::string& path, std::vector<uint8_t>& pixels, unsigned& width, unsigned& height);

// A comparison of BGRA pixels with a reviewed reference PNG, colour channels only. With ORL_UPDATE_GOLDEN set
// the reference is rewritten instead (review it by eye before committing).
struct GoldenResult {
    bool rewritten = false;
    std::string failure;  // empty on a match
};
GoldenResult matchGolden(const std::string& path, const uint8_t* pixels, unsigned width, unsigned height, int stride,
                         int tolerance = 2);

struct ImageDesc {
    unsigned width = 1;
    unsigned height = 1;
    int colorType = 2; // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    // Unfiltered pixel bytes, row after row, packed as the colour type and depth say (big-endian samples).
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette; // RGB triples
    std::vector<uint8_t> trns;    // tRNS chunk body, when not empty
};

// Bytes of a valid PNG file holding that image.
std::vector<uint8_t> encode(const ImageDesc& desc);

} // namespace TestPng
