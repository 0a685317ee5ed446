// The palette's display shades, and the process-wide images shared by panels: loaded once, counted per
// user, emptied by the last one in whatever order panels go, never released twice.
#include "editor/CFXVorlaneEditor.h"
#include "editor/CSharedBitmaps.h"
#include "editor/EditorPalette.h"
#include "effect/CFXVorlane.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceData.h"
#include "gui/drawing/CBitmap.h"
#include "tests/support/PrivateHome.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Ambri;

namespace {

TestSupport::PrivateHome gHome;

TEST(EditorPalette, DisplayShadesShareOneTintAndDifferOnlyInAlpha)
{
    const CColor shades[5] = {kDisplayColor1, kDisplayColor2, kDisplayColor3, kDisplayColor4, kDisplayColor5};
    const int alphas[5] = {20, 60, 120, 130, 200};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(MakeCColor(161, 163, 193, static_cast<uint8_t>(alphas[i])), shades[i]) << i;
        // Another tint moves all five and keeps the alphas.
        EXPECT_EQ(MakeCColor(10, 20, 30, static_cast<uint8_t>(alphas[i])), displayShade(10, 20, 30, kDisplayShadeAlpha[i]));
    }
    EXPECT_EQ(MakeCColor(250, 200, 60, 225), kDisplayTextColor);
    EXPECT_EQ(MakeCColor(193, 163, 161, 225), kDisplayTextDark);
    EXPECT_STREQ("ContentLocation", gPreferenceContentLocation);
}

// The panels' shared images, in the order the panel and its base load them.
CBitmap** const kPanelImages[] = {&gNormalDial, &gStopButton, &gOnOffButton, &gSwitchCurves,
                                  &gSwitchSeq,  &gMiniDial,   &gLED};

TEST(SharedBitmaps, TwoPanelsShareEachImageAndTheLastOneEmptiesItInEitherOrder)
{
    for (bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst ? "first panel closes first" : "second panel closes first");
        auto one = std::make_unique<CFXVorlane>();
        auto two = std::make_unique<CFXVorlane>();
        one->getEditor();
        CBitmap* loaded[7];
        for (int i = 0; i < 7; ++i) {
            loaded[i] = *kPanelImages[i];
            ASSERT_NE(nullptr, loaded[i]);
            EXPECT_EQ(1, CSharedBitmaps::users(kPanelImages[i]));
        }
        two->getEditor();
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(loaded[i], *kPanelImages[i]) << "loaded again: " << i;
            EXPECT_EQ(2, CSharedBitmaps::users(kPanelImages[i]));
        }
        EXPECT_EQ(43, gNormalDial->getWidth());

        (firstGoesFirst ? one : two).reset();
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(loaded[i], *kPanelImages[i]);
            EXPECT_EQ(1, CSharedBitmaps::users(kPanelImages[i]));
        }
        (firstGoesFirst ? two : one).reset();
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(nullptr, *kPanelImages[i]);
            EXPECT_EQ(0, CSharedBitmaps::users(kPanelImages[i]));
        }
    }
    // A later panel loads them again.
    CFXVorlane third;
    third.getEditor();
    EXPECT_NE(nullptr, gNormalDial);
    EXPECT_EQ(1, CSharedBitmaps::users(&gNormalDial));
}

TEST(SharedBitmaps, AReleaseWithoutAHoldChangesNothing)
{
    CBitmap* global = nullptr;
    CSharedBitmaps::release(&global);
    CSharedBitmaps::release(nullptr);
    SetResourcePtr(kResource, kResource_size);
    CSharedBitmaps::acquire(&global, "LongLED.png");
    FreeResources();
    ASSERT_NE(nullptr, global);
    CSharedBitmaps::release(&global);
    EXPECT_EQ(nullptr, global);
    // A second release of the same hold: nothing is released twice.
    CSharedBitmaps::release(&global);
    EXPECT_EQ(0, CSharedBitmaps::users(&global));
}

TEST(SharedBitmaps, AViewStillHoldingAnImageKeepsItAfterTheLastUserLeaves)
{
    CBitmap* global = nullptr;
    SetResourcePtr(kResource, kResource_size);
    CBitmap* image = CSharedBitmaps::acquire(&global, "MiniDial.png");
    FreeResources();
    image->remember(); // a view's own reference
    CSharedBitmaps::release(&global);
    EXPECT_EQ(nullptr, global);
    EXPECT_EQ(1, image->getNbReference());
    EXPECT_EQ(15, image->getWidth());
    image->forget();
}

} // namespace
