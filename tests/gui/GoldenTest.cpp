// Reviewed reference images of the drawing layer. ORL_UPDATE_GOLDEN=1 rewrites them (review before committing).
#include "PngFiles.h"
#include "Scenes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const int kTolerance = 2;

class Golden : public ::testing::TestWithParam<Scenes::SceneEntry> {};

// A scene drawn on its own canvas, with the resources it needs.
struct DrawnScene {
    explicit DrawnScene(const Scenes::SceneEntry& scene) : canvas(scene.width, scene.height)
    {
        Scenes::addSceneResources(resources);
        scene.draw(canvas);
    }
    Scenes::MemoryResources resources;
    Scenes::Canvas canvas;
};

TEST_P(Golden, MatchesReviewedImage)
{
    const Scenes::SceneEntry& scene = GetParam();
    DrawnScene drawn(scene);
    Scenes::Canvas& canvas = drawn.canvas;
    const std::string path = std::string(ORL_SOURCE_DIR) + "/tests/gui/golden/" + scene.name + ".png";
    if (std::getenv("ORL_UPDATE_GOLDEN")) {
        ASSERT_TRUE(TestPng::saveBGRA(path, canvas.pixels(), scene.width, scene.height, canvas.surface.getStride()));
        GTEST_SKIP() << "rewrote " << path;
    }
    std::vector<uint8_t> expected;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(TestPng::loadBGRA(path, expected, w, h)) << path;
    ASSERT_EQ(w, scene.width);
    ASSERT_EQ(h, scene.height);
    int worst = 0;
    long off = 0;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w * 4; ++x) {
            const int a = canvas.pixels()[y * canvas.surface.getStride() + x];
            // The reference is stored as straight RGBA; fully transparent pixels carry no colour.
            const int b = expected[y * w * 4 + x];
            const int alpha = expected[y * w * 4 + (x / 4) * 4 + 3];
            if (alpha == 0 && x % 4 != 3)
                continue;
            const int d = std::abs(a - b);
            if (d > kTolerance)
                ++off;
            worst = std::max(worst, d);
        }
    EXPECT_EQ(off, 0) << scene.name << ": worst channel difference " << worst;
}

// Images are blended premultiplied and the compositing operations expect premultiplied destinations: every
// scene, and the sheet built from them, keeps each colour byte at or below its alpha.
TEST_P(Golden, StaysInThePremultipliedDomain)
{
    const Scenes::SceneEntry& scene = GetParam();
    DrawnScene drawn(scene);
    Scenes::Canvas& canvas = drawn.canvas;
    long outside = 0;
    for (unsigned y = 0; y < scene.height; ++y)
        for (unsigned x = 0; x < scene.width; ++x) {
            const uint8_t* p = canvas.pixels() + y * canvas.surface.getStride() + x * 4;
            outside += p[0] > p[3] || p[1] > p[3] || p[2] > p[3];
        }
    EXPECT_EQ(outside, 0) << scene.name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, Golden, ::testing::ValuesIn(Scenes::goldenScenes()),
                         [](const ::testing::TestParamInfo<Scenes::SceneEntry>& info) { return std::string(info.param.name); });

} // namespace
