// The effect's box on the system page: geometry, the two menus and their targets, the fade dials and the
// read-out line.
#include "ControlHarness.h"

#include "editor/CAdditionalSystemPageView.h"
#include "effect/CDiruvudev_ZentilPlugin.h"
#include "effect/CFXVorlane.h"
#include "gui/controls/CMenuItem.h"
#include "gui/controls/COptionMenu.h"
#include "tests/support/PrivateHome.h"

#include <gtest/gtest.h>

#include <string>

using namespace Ambri;

namespace {

TestSupport::PrivateHome gHome;

TEST(AdditionalSettings, GeometryFollowsTheViewRectangle)
{
    CFXVorlane effect;
    auto* view = new CAdditionalSystemPageView(CRect(175, 146, 535, 246), &effect, nullptr);
    EXPECT_EQ(CRect(332, 152, 356, 176), view->getCrossFadeDialArea());
    EXPECT_EQ(CRect(332, 177, 356, 201), view->getFadeInDialArea());
    EXPECT_EQ(CRect(454, 149, 516, 167), view->getAutomationMenuArea());
    EXPECT_EQ(CRect(373, 149, 435, 167), view->getQualityMenuArea());
    EXPECT_STREQ("No Sync", view->getAutomationMenu()->getCurrent()->getTitle());
    EXPECT_STREQ("Ultra", view->getQualityMenu()->getCurrent()->getTitle());
    view->forget();
}

TEST(AdditionalSettings, QualityMenuSetsTheTapsAndANewViewShowsThem)
{
    CFXVorlane effect;
    ControlTest::Harness h(700, 500);
    auto* view = new CAdditionalSystemPageView(CRect(175, 146, 535, 246), &effect, h.frame);
    h.add(view);
    // "High" is entry 1 of the quality menu.
    h.headless->queueMenuChoice(PlatformMenuChoice{0, 1});
    h.down(400, 158, 2);
    h.up(400, 158, 2);
    EXPECT_EQ(8, effect.getNumSincTaps());
    auto* again = new CAdditionalSystemPageView(CRect(175, 146, 535, 246), &effect, nullptr);
    EXPECT_STREQ("High", again->getQualityMenu()->getCurrent()->getTitle());
    again->forget();
}

TEST(AdditionalSettings, AFadeDialDragChangesItsParameterWithoutHostGestures)
{
    CFXVorlane effect;
    ControlTest::Harness h(700, 500);
    auto* view = new CAdditionalSystemPageView(CRect(175, 146, 535, 246), &effect, h.frame);
    h.add(view);
    Zentil::ParameterProperty* fadeIn = effect.getParameterProperty(21);
    const float before = fadeIn->getCurrentValue_normalized();
    // An edge pixel of the fade-in dial's area still reaches the dial.
    h.down(332, 201, 2);
    h.move(332, 161, 2);
    h.up(332, 161, 2);
    EXPECT_GT(fadeIn->getCurrentValue_normalized(), before + 0.1f);
    for (const std::string& w : h.editor.log)
        EXPECT_EQ(std::string::npos, w.find("CFFade")) << w;
}

} // namespace
