/*
 * Builds test inputs: PNG bytes for a lit LED column, and a repeating decaying tone that is pushed
 * into a scope provider in blocks of 512 samples.
 */
#include "DisplayImages.h"

#include "PngFiles.h"

#include <cmath>

namespace DisplayTest {

std::vector<uint8_t> ledColumnPng(unsigned width, unsigned height, unsigned step, uint8_t r, uint8_t g, uint8_t b)
{
    TestPng::ImageDesc desc;
    desc.width = width;
    desc.height = height;
    // PNG colour type 6 is RGBA, so each pixel below is four bytes, opaque.
    desc.colorType = 6;
    for (unsigned y = 0; y < height; ++y) {
        // With step 4, rows 3, 7 and 11 are dark (20, 20, 20); a step of 0 or 1 gives no gaps, and
        // the guard keeps the modulo away from zero.
        const bool gap = step > 1 && y % step == step - 1;
        for (unsigned x = 0; x < width; ++x)
            desc.pixels.insert(desc.pixels.end(), {gap ? uint8_t(20) : r, gap ? uint8_t(20) : g, gap ? uint8_t(20) : b,
                                                   uint8_t(255)});
    }
    return TestPng::encode(desc);
}

void feedFixedSignal(Ambri::CMultiLayerScopeDataProvider& provider, float seconds)
{
    const int total = int(seconds * 44100.0f);
    std::vector<float> left(512), right(512);
    Ambri::CMultiLayerScopeDataProvider::channel_info_t info{2, 0, left.data(), right.data()};
    Ambri::CMultiLayerScopeDataProvider::channel_info_t* layers[1] = {&info};
    for (int start = 0; start < total; start += 512) {
        // The last block is shorter: 2 s gives 88200 samples, which is 172 full blocks and then
        // 136.
        const int n = std::min(512, total - start);
        for (int i = 0; i < n; ++i) {
            const int s = start + i;
            const float t = float(s) / 44100.0f;
            const float phase = std::fmod(t, 0.5f);
            // Each half second has 0.4 s of tone falling from 1.2, then 0.1 s of silence; the
            // right channel is half the left.
            const float envelope = phase < 0.4f ? std::exp(-phase * 6.0f) * 1.2f : 0.0f;
            left[size_t(i)] = envelope * std::sin(2.0f * 3.14159265f * 110.0f * t);
            right[size_t(i)] = 0.5f * left[size_t(i)];
        }
        provider.update(layers, 1, n);
    }
}

} // namespace DisplayTest
