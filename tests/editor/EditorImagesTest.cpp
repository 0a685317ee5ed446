// Every image the editor loads by name is in the factory container, decodes, and has the size and frame
// layout its views cut it by.
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceData.h"
#include "gui/drawing/CBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>


namespace {

struct ImageSize {
    const char* name;
    int width;  // 0: checked by the rule below
    int height;
};

// Sizes fixed by the window layout and the film-strip and switch frame counts.
const ImageSize kImages[] = {
    {"Background.png", 700, 500},     {"GainDialsFilmstrip.png", 87, 11136}, {"NormalDial.png", 43, 2795},
    {"MiniDial.png", 15, 975},         {"StopButton.png", 110, 220},          {"OnOff_Button.png", 32, 58},
    {"ButtonCurves.png", 46, 52},      {"ButtonSequencer.png", 46, 52},       {"LongLED.png", 46, 20},
    {"BypassButton.png", 107, 98},     {"LimiterButton.png", 107, 98},        {"Zahnrad.png", 41, 84},
    {"Syspage.png", 700, 412},         {"VU_Limiter_GR.png", 10, 46},         {"VU_Left.png", 0, 147},
    {"VU_Right.png", 0, 147},          {"ArrowLeftBig.png", 0, 0},            {"ArrowRightBig.png", 0, 0},
    {"ArrowDownBig.png", 0, 0},
};

class EditorImages : public ::testing::Test {
protected:
    void SetUp() override { SetResourcePtr(kResource, kResource_size); }
    void TearDown() override { FreeResources(); }
};

TEST_F(EditorImages, EveryImageIsInTheContainerAtItsSize)
{
    // The table holds every image the container carries, and nothing else.
    std::set<std::string> inContainer, inTable;
    for (int i = 0; i < GetNumberOfResources(); ++i) {
        const std::string name = GetResourceName(i) ? GetResourceName(i) : "";
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
            inContainer.insert(name);
    }
    for (const ImageSize& image : kImages)
        inTable.insert(image.name);
    EXPECT_EQ(inContainer, inTable);
    for (const ImageSize& image : kImages) {
        Ambri::CBitmap* bitmap = new Ambri::CBitmap(image.name, false);
        const int w = static_cast<int>(bitmap->getWidth());
        const int h = static_cast<int>(bitmap->getHeight());
        bitmap->forget();
        ASSERT_GT(w * h, 0) << image.name;
        if (image.width) {
            EXPECT_EQ(image.width, w) << image.name;
        }
        if (image.height) {
            EXPECT_EQ(image.height, h) << image.name;
        }
    }
}

TEST_F(EditorImages, MeterColumnsFitTheirMetersAndArrowsFitThePresetBar)
{
    // Two level columns side by side in a 55 pixel meter.
    for (const char* name : {"VU_Left.png", "VU_Right.png"}) {
        Ambri::CBitmap* column = new Ambri::CBitmap(name, false);
        EXPECT_LE(2 * column->getWidth(), 55.0) << name;
        column->forget();
    }
    // Three arrows of two frames each from x 260 to the bar's right edge (298), the menu arrow sharing
    // one column with the next arrow, inside the bar's 21 pixels from y 17.
    Ambri::CBitmap* previous = new Ambri::CBitmap("ArrowLeftBig.png", false);
    const double w = previous->getWidth();
    const double h = previous->getHeight();
    previous->forget();
    const double frame = h / 2;
    EXPECT_LE(260 + 3 * w - 1, 298.0);
    EXPECT_LE(17 + frame, 34.0);
    EXPECT_EQ(0.0, std::fmod(h, 2.0));
    for (const char* name : {"ArrowRightBig.png", "ArrowDownBig.png"}) {
        Ambri::CBitmap* other = new Ambri::CBitmap(name, false);
        EXPECT_EQ(w, other->getWidth()) << name;
        EXPECT_EQ(h, other->getHeight()) << name;
        other->forget();
    }
}

} // namespace
