#pragma once
// Checks of a rendered BGRA picture that do not depend on a stored golden: how many pixels of a rectangle
// have a kind of colour, so a test can say what is lit and where.

#include <cstdint>

namespace TestSupport {

struct Picture {
    const uint8_t* bgra;
    int stride;  // bytes per row
    const uint8_t* at(int x, int y) const { return bgra + y * stride + x * 4; }
};

// The amber of lit buttons, LEDs and rims.
inline bool isAmber(const uint8_t* p)
{
    return p[2] > 180 && p[1] > 140 && p[0] < 110;
}

// Pixels in [x0, x1) x [y0, y1) for which test(pixel) holds.
template <class Test>
int countPixels(const Picture& picture, int x0, int y0, int x1, int y1, Test test)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += test(picture.at(x, y)) ? 1 : 0;
    return n;
}

} // namespace TestSupport
