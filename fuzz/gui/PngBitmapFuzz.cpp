// PNG bytes through the bitmap decoder, then drawn: a damaged file must fail cleanly and draw nothing.
#include "gui/drawing/CBitmap.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CMACBitmap.h"
#include "gui/drawing/PNGStreams.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Target {
    Ambri::CBitmap bitmap{"", false};
    Ambri::CMACBitmap surface;
    DravixAGG renderer;
    Ambri::CDrawContext context{nullptr, nullptr, nullptr};
    Target()
    {
        surface.setSize(64, 64);
        renderer.attach(static_cast<unsigned char*>(surface.getPixelPtr()), 64, 64, surface.getStride());
        context.setAGGRenderer(&renderer);
        context.resetClipRect();
    }
};

// Most mutations would only break a chunk checksum; half the inputs get theirs repaired so the
// decoder's deeper paths are reached too.
std::vector<uint8_t> withRepairedChecksums(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint64_t length = (uint64_t(bytes[at]) << 24) | (uint64_t(bytes[at + 1]) << 16) |
                                (uint64_t(bytes[at + 2]) << 8) | bytes[at + 3];
        if (at + 12 + length > bytes.size())
            break;
        const uLong crc = crc32(0, bytes.data() + at + 4, static_cast<uInt>(length + 4));
        uint8_t* out = bytes.data() + at + 8 + length;
        out[0] = static_cast<uint8_t>(crc >> 24);
        out[1] = static_cast<uint8_t>(crc >> 16);
        out[2] = static_cast<uint8_t>(crc >> 8);
        out[3] = static_cast<uint8_t>(crc);
        at += 12 + length;
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Target* t = new Target();
    std::vector<uint8_t> repaired;
    if (size > 0 && (data[size - 1] & 1)) {
        repaired = withRepairedChecksums(data, size);
        data = repaired.data();
    }
    Ambri::PNGMemoryStream stream(data, size);
    const bool ok = t->bitmap.loadFromStream(&stream);
    if (ok != t->bitmap.isLoaded())
        std::abort();
    if (!ok && (t->bitmap.getWidth() != 0 || t->bitmap.getImage().firstRow))
        std::abort();
    t->bitmap.draw(&t->context, Ambri::CRect(0, 0, 64, 64), Ambri::CPoint(0, 0));
    t->bitmap.drawAlphaBlend(&t->context, Ambri::CRect(3, 5, 40, 40), Ambri::CPoint(1, 2), 100);
    // Draw into the bitmap itself too: after a failed reload nothing stale may be reached.
    Ambri::CDrawContext& own = t->bitmap.getDrawContext();
    own.setFillColor(Ambri::kRedCColor);
    own.drawRect(Ambri::CRect(0, 0, 3, 3), Ambri::kDrawFilled);
    t->bitmap.drawScaled(&t->context, Ambri::CRect(0, 0, t->bitmap.getWidth(), t->bitmap.getHeight()),
                         Ambri::CRect(0, 0, 17, 23));
    return 0;
}
