/*
 * Checks a drawn scope against feedFixedSignal's known signal. Signal times map to columns over
 * the visible window that ends at `seconds`, and signed shares of the half height map to rows from
 * the band's centre. Quiet times must show background, loud times the bluish band, and gaps the
 * lit centre line. Grid lines must carry labels below the band, with no label at its left edge.
 */
#include "FixedSignalScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace DisplayTest {

void expectFixedSignalScope(const TestSupport::Picture& picture, int left, int top, int right, int bottom,
                            float seconds, float visibleMs, const uint8_t background[3], bool below)
{
    const double visible = visibleMs / 1000.0;
    const double width = right - left;
    const double centre = (top + bottom) * 0.5;
    const double half = (bottom - top) * 0.5;
    const uint8_t bgBlue = background[2];
    // With seconds 2, visible 1.763 s, left 30 and width 322, t = 1.0 gives 30 + 0.763 / 1.763 x
    // 322, which is column 169.
    auto column = [&](double t) { return int(left + (t - (seconds - visible)) / visible * width); };
    auto row = [&](double share) { return int(centre - share * half); };
    // background is given as RGB while pixels are BGRA, hence the swapped indices.
    auto isBackground = [&](const uint8_t* p) {
        return std::abs(p[2] - background[0]) <= 3 && std::abs(p[1] - background[1]) <= 3 &&
               std::abs(p[0] - background[2]) <= 3;
    };
    // The band: lighter than the background and bluish, as the display tint is.
    auto isBand = [&](const uint8_t* p) { return p[0] >= bgBlue + 25 && p[0] > p[2] + 10; };
    auto isLabel = [](const uint8_t* p) { return p[2] > p[0] + 20; };
    std::vector<double> shares = {0.25, 0.5, 0.85};
    if (below)
        shares.insert(shares.end(), {-0.25, -0.5, -0.85});

    // Every half second: 0.4 s of a decaying tone, then 0.1 s of silence.
    for (const double t : {0.95, 1.45, 0.88, 1.38}) {
        const int x = column(t);
        for (const double share : shares)
            EXPECT_TRUE(isBackground(picture.at(x, row(share)))) << "quiet at " << t << " s, " << share;
    }
    for (const double t : {0.95, 1.45}) {
        const uint8_t* p = picture.at(column(t), int(centre));
        EXPECT_GE(p[0], bgBlue + 25) << "the centre line in the gap at " << t << " s";
    }
    for (const double t : {0.515, 1.015, 1.515}) {
        const int x = column(t);
        for (const double share : shares) {
            // Just after each burst starts the envelope is near 1.1, and only the shares of
            // magnitude 0.5 and 0.85 must be lit.
            if (std::fabs(share) < 0.4)
                continue;
            EXPECT_TRUE(isBand(picture.at(x, row(share)))) << "loud at " << t << " s, " << share;
        }
    }
    // Grid lines and labels at 250 and 750 ms from the left edge (both in gaps); no label before the first.
    const int labelTop = bottom + 1, labelBottom = bottom + 12;
    for (const int k : {1, 3}) {
        // For 1763 ms and width 322, k = 1 gives 30 + int(45.66) = 75.
        const int x = left + int(float(float(k) * 250.0f / visibleMs) * float(width));
        EXPECT_GE(picture.at(x, row(0.85))[0], bgBlue + 10) << "grid line " << k;
        EXPECT_TRUE(isBackground(picture.at(x - 3, row(0.85)))) << "beside grid line " << k;
        EXPECT_GE(TestSupport::countPixels(picture, x - 10, labelTop, x + 10, labelBottom, isLabel), 5)
            << "label " << k;
    }
    // The strip just right of the left edge must hold no label pixels at all.
    EXPECT_EQ(TestSupport::countPixels(picture, left + 2, labelTop, left + 25, labelBottom, isLabel), 0);
}

} // namespace DisplayTest
