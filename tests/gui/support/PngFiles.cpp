/*
 * Reads and writes BGRA pixel buffers through the libpng simplified API, compares a buffer against
 * a reference PNG, and assembles PNG files by hand from an ImageDesc. matchGolden builds on
 * loadBGRA and saveBGRA. encode packs the scanlines, deflates them with zlib's compress, and wraps
 * them in chunks through chunk and put32. No filtering is applied, so each scanline starts with
 * filter byte 0.
 */
#include "PngFiles.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace TestPng {

bool saveBGRA(const std::string& path, const uint8_t* pixels, unsigned width, unsigned height, int stride)
{
    png_image image;
    // The simplified API needs a zeroed png_image with its version set before use; format then
    // selects the channel order of the caller's memory.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_BGRA;
    // The stride is the byte distance between rows and no colormap is passed; the function returns
    // true only when libpng reports success.
    return png_image_write_to_file(&image, path.c_str(), 0, pixels, stride, nullptr) != 0;
}

bool loadBGRA(const std::string& path, std::vector<uint8_t>& pixels, unsigned& width, unsigned& height)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Setting format after begin_read asks libpng to convert whatever the file holds into BGRA, so
    // PNG_IMAGE_SIZE then gives width x 4 x height bytes.
    image.format = PNG_FORMAT_BGRA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means packed rows of width x 4 bytes, top row first.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = image.width;
    height = image.height;
    return true;
}

GoldenResult matchGolden(const std::string& path, const uint8_t* pixels, unsigned width, unsigned height, int stride,
                         int tolerance)
{
    GoldenResult result;
    // Any value of the variable, even an empty one, switches to rewrite mode: the buffer is saved
    // as the reference and no comparison runs.
    if (std::getenv("ORL_UPDATE_GOLDEN")) {
        result.rewritten = saveBGRA(path, pixels, width, height, stride);
        if (!result.rewritten)
            result.failure = "could not write " + path;
        return result;
    }
    std::vector<uint8_t> expected;
    unsigned w = 0, h = 0;
    if (!loadBGRA(path, expected, w, h))
        return {false, "could not read " + path};
    // The sizes must match exactly before any pixel is compared; a mismatch reports the size of
    // the reference.
    if (w != width || h != height)
        return {false, path + ": reference is " + std::to_string(w) + " x " + std::to_string(h)};
    long off = 0;
    int worst = 0;
    // Walks the bytes of each row, stepping the actual buffer by stride and the reference by w x
    // 4; every fourth byte, alpha in BGRA, is skipped.
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w * 4; ++x) {
            if (x % 4 == 3)
                continue;
            const int d = std::abs(int(pixels[size_t(y) * size_t(stride) + x]) - int(expected[size_t(y) * w * 4 + x]));
            // Counts the channel values whose difference exceeds the tolerance: with tolerance 2,
            // a difference of 2 passes and 3 counts. worst keeps the largest difference seen, even
            // one within the tolerance.
            off += d > tolerance;
            worst = std::max(worst, d);
        }
    // A GoldenResult with an empty failure and rewritten false means a match.
    if (off)
        result.failure = path + ": " + std::to_string(off) + " channel values off, worst by " + std::to_string(worst);
    return result;
}

namespace {

// Appends v big-endian as PNG requires, so 13 becomes the bytes 00 00 00 0D.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Writes the length, type, body and a CRC-32 taken over the type and body but not the length,
// which is the PNG chunk layout; type must point to four characters.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    put32(out, static_cast<uint32_t>(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<uint32_t>(crc));
}

// Gives the samples per pixel for a PNG colour type; type 3 has one palette index per pixel, and
// any other type, including 6, counts as four.
unsigned channels(int colorType)
{
    switch (colorType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    default: return 4;
    }
}

} // namespace

std::vector<uint8_t> encode(const ImageDesc& desc)
{
    const unsigned bitsPerPixel = channels(desc.colorType) * desc.bitDepth;
    // Bytes per scanline, rounded up to whole bytes: grey at 1 bit with width 3 gives (3 + 7) / 8
    // = 1, and RGB at 8 bits with width 5 gives 15.
    const size_t rowBytes = (static_cast<size_t>(desc.width) * bitsPerPixel + 7) / 8;
    std::vector<uint8_t> raw;
    // Each scanline is a zero filter byte followed by its row copied straight from desc.pixels,
    // which must hold height x rowBytes bytes.
    if (!desc.interlaced) {
        for (unsigned y = 0; y < desc.height; ++y) {
            raw.push_back(0);
            raw.insert(raw.end(), desc.pixels.begin() + y * rowBytes, desc.pixels.begin() + (y + 1) * rowBytes);
        }
    } else {
        // Adam7, whole-byte pixels only.
        const unsigned bpp = bitsPerPixel / 8;
        // Start column, start row and steps of each of the seven Adam7 passes.
        static const int xs[7] = {0, 4, 0, 2, 0, 1, 0}, ys[7] = {0, 0, 4, 0, 2, 0, 1};
        static const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
        for (int pass = 0; pass < 7; ++pass) {
            // A pass whose first column lies past the width has no pixels and must emit no
            // scanlines, not even filter bytes; width 1 skips indices 1, 3 and 5. A pass whose
            // first row lies past the height emits nothing because its row loop never runs.
            if (static_cast<unsigned>(xs[pass]) >= desc.width)
                continue;
            for (unsigned y = ys[pass]; y < desc.height; y += dy[pass]) {
                raw.push_back(0);
                for (unsigned x = xs[pass]; x < desc.width; x += dx[pass]) {
                    // Picks pixel (x, y) from the full-image rows, bpp bytes wide, for example 8
                    // for 16-bit RGBA.
                    const uint8_t* p = desc.pixels.data() + y * rowBytes + x * bpp;
                    raw.insert(raw.end(), p, p + bpp);
                }
            }
        }
    }
    // compressBound leaves room for the worst case, and the buffer is then shrunk to the size
    // compress reports.
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    // IHDR body: width, height, bit depth, colour type, compression method 0, filter method 0,
    // then the interlace flag.
    put32(ihdr, desc.width);
    put32(ihdr, desc.height);
    ihdr.push_back(static_cast<uint8_t>(desc.bitDepth));
    ihdr.push_back(static_cast<uint8_t>(desc.colorType));
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(desc.interlaced ? 1 : 0);
    chunk(out, "IHDR", ihdr);
    // PLTE and tRNS go between IHDR and IDAT, and each is written only when given.
    if (!desc.palette.empty())
        chunk(out, "PLTE", desc.palette);
    if (!desc.trns.empty())
        chunk(out, "tRNS", desc.trns);
    // All the deflated data goes into a single IDAT, and an empty IEND closes the file.
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

} // namespace TestPng
