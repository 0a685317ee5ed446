/*
 * Compares a drawn BGRA image with the reviewed PNG of that name in the source tree's golden
 * folder. It fails with TestPng's failure text, or skips the test when the picture was rewritten
 * instead.
 */
#include "DisplayGolden.h"

#include "PngFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace DisplayTest {

void compareWithGolden(const char* name, const uint8_t* pixels, unsigned width, unsigned height, int stride)
{
    const std::string path = std::string(ORL_SOURCE_DIR) + "/tests/editor_displays/golden/" + name + ".png";
    const TestPng::GoldenResult result = TestPng::matchGolden(path, pixels, width, height, stride);
    if (result.rewritten)
        GTEST_SKIP() << "rewrote " << path;
    // An empty failure string means the image matched.
    EXPECT_EQ("", result.failure);
}

} // namespace DisplayTest
