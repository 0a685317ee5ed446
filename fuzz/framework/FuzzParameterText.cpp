// Typed text per unit type: the value stays finite and in range, display texts stay inside their buffers,
// and a text parameter's buffer is never overrun.
#include "framework/params/ParameterProperty.h"
#include "framework/params/ParameterPropertySetup.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Range {
    float lo, hi, curve;
};
// Each row gives two bounds and a curve. The third row has its bounds reversed, so the checks
// below order them with fmin and fmax before comparing.
const Range kRanges[] = {{0, 1, 0}, {-1, 1, 0}, {1, 0, 0.5f}, {5, 5000, 20}, {0, 127, 0}, {1, 10, -0.9f},
                         {-96, 12, 0}, {0, 4, 0}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Three header bytes pick the unit, the range and the buffer size. The rest is the typed text,
    // which may be empty.
    if (size < 3)
        return 0;
    const int unit = data[0] % 16;
    const Range& range = kRanges[data[1] % (sizeof kRanges / sizeof kRanges[0])];
    // The buffer is 1 to 64 bytes and never zero-sized: data[2] = 200 gives 200 % 64 = 8, so a
    // 9-byte buffer.
    const size_t bufferSize = 1 + data[2] % 64;
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);

    Zentil::ParameterProperty p;
    const Zentil::ParameterPropertySetup row{"Id", "Name", "N", range.lo, range.hi, range.lo, range.lo, true,
                                             range.curve, unit, 1};
    p.setup(&row);
    std::unique_ptr<char[]> textBuffer(new char[bufferSize]);
    // The buffer starts as an empty string, so the text-unit strlen check finds a terminator even
    // if setValue writes nothing.
    textBuffer[0] = 0;
    p.setDataPointer(textBuffer.get(), bufferSize);

    p.setValue(text.c_str());
    const float v = p.getCurrentValue();
    const float lo = std::fmin(range.lo, range.hi);
    const float hi = std::fmax(range.lo, range.hi);
    check(std::isfinite(v) && v >= lo && v <= hi);
    if (unit == Zentil::kUnitText)
        check(std::strlen(textBuffer.get()) < bufferSize);

    const float n = p.getCurrentValue_normalized();
    check(std::isfinite(n));
    // Every flag value from 0 to 7 must leave the output terminated within bufferSize. That
    // includes the one-byte buffer, where only the empty string fits.
    for (long flags = 0; flags < 8; ++flags) {
        std::unique_ptr<char[]> out(new char[bufferSize]);
        p.getStringFromValue(v, out.get(), bufferSize, flags);
        check(std::strlen(out.get()) < bufferSize);
    }
    // Typed text goes back in through the display form without leaving the range.
    char shown[Zentil::kParameterTextSize];
    p.getStringFromValue(v, shown, 0);
    p.setValue(shown);
    const float w = p.getCurrentValue();
    check(std::isfinite(w) && w >= lo && w <= hi);
    return 0;
}
