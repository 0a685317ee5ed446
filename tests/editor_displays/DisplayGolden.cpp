#include "DisplayGolden.h"

#include "PngFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace DisplayTest {

void compareWithGolden(const char* name, const uint8_t* pixels, unsigned width, unsigned height, int stride)
{
    const std::string path = std::string(ORL_SOURCE_DIR) + "/tests/editor_displays/golden/" + name + ".png";
    if (std::getenv("ORL_UPDATE_GOLDEN")) {
        ASSERT_TRUE(TestPng::saveBGRA(path, pixels, width, height, stride));
        GTEST_SKIP() << "rewrote " << path;
    }
    std::vector<uint8_t> expected;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(TestPng::loadBGRA(path, expected, w, h)) << path;
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    long off = 0;
    int worst = 0;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w * 4; ++x) {
            if (x % 4 == 3)
                continue;  // the offscreen's alpha byte is not presented
            const int d = std::abs(pixels[y * unsigned(stride) + x] - expected[y * w * 4 + x]);
            off += d > 2;
            worst = std::max(worst, d);
        }
    EXPECT_EQ(off, 0) << name << ": worst channel difference " << worst;
}

} // namespace DisplayTest
