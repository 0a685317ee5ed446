// The effect's box on the system page: geometry, the two menus and their targets, the fade dials and the
// read-out line.
#include "ControlHarness.h"

#include "editor/CAdditionalSystemPageView.h"
#include "effect/CDiruvudev_ZentilPlugin.h"
#include "effect/CFXVorlane.h"
#include "gui/controls/CMenuItem.h"
#include "gui/controls/COptionMenu.h"
#include "SDKs/CORE/COSPreferences.h"
#include "framework/ZentilOS.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CFrame.h"
#include "gui/headless/CFrameHeadless.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/StateGuards.h"

#include <gtest/gtest.h>

#include <string>

using namespace Ambri;

namespace {

// Namespace-scope, so it is constructed before any test here runs and destroyed after all of them.
TestSupport::PrivateHome gHome;

TEST(AdditionalSettings, GeometryFollowsTheViewRectangle)
{
    CFXVorlane effect;
    // No frame is given and the view is added nowhere, so forget releases it at the end.
    auto* view = new CAdditionalSystemPageView(CRect(175, 146, 535, 246), &effect, nullptr);
    // The dial areas are 24 pixels square and stacked 1 pixel apart (152–176, then 177–201); both
    // menus are 62 by 18 on the same row.
    EXPECT_EQ(CRect(332, 152, 356, 176), view->getCrossFadeDialArea());
    EXPECT_EQ(CRect(332, 177, 356, 201), view->getFadeInDialArea());
    EXPECT_EQ(CRect(454, 149, 516, 167), view->getAutomationMenuArea());
    EXPECT_EQ(CRect(373, 149, 435, 167), view->getQualityMenuArea());
    // A fresh effect shows No Sync and Ultra.
    EXPECT_STREQ("No Sync", view->getAutomationMenu()->getCurrent()->getTitle());
    EXPECT_STREQ("Ultra", view->getQualityMenu()->getCurrent()->getTitle());
    view->forget();
}

// The view in an open window, as the system page holds it.
struct OpenSettings : ::testing::Test {
    OpenSettings() { h.add(new CAdditionalSystemPageView(CRect(175, 146, 535, 246), &effect, h.frame)); }
    // Declared before h, so the effect is built first and destroyed after the harness and the
    // views it holds.
    CFXVorlane effect;
    ControlTest::Harness h{700, 500};
};

TEST_F(OpenSettings, QualityMenuSetsTheTapsAndANewViewShowsThem)
{
    // "High" is entry 1 of the quality menu.
    h.headless->queueMenuChoice(PlatformMenuChoice{0, 1});
    // (400, 158) lies inside the quality menu area, 373–435 by 149–167.
    h.down(400, 158, 2);
    h.up(400, 158, 2);
    EXPECT_EQ(8, effect.getNumSincTaps());
    // A view built afterwards must read the selection back from the effect.
    auto* again = new CAdditionalSystemPageView(CRect(175, 146, 535, 246), &effect, nullptr);
    EXPECT_STREQ("High", again->getQualityMenu()->getCurrent()->getTitle());
    again->forget();
}

TEST_F(OpenSettings, AFadeDialDragChangesItsParameterWithoutHostGestures)
{
    Zentil::ParameterProperty* fadeIn = effect.getParameterProperty(21);
    const float before = fadeIn->getCurrentValue_normalized();
    // An edge pixel of the fade-in dial's area still reaches the dial.
    h.down(332, 201, 2);
    // Dragging 40 pixels up must raise the normalized value by more than 0.1.
    h.move(332, 161, 2);
    h.up(332, 161, 2);
    EXPECT_GT(fadeIn->getCurrentValue_normalized(), before + 0.1f);
    // No logged editor call may mention CFFade.
    for (const std::string& w : h.editor.log)
        EXPECT_EQ(std::string::npos, w.find("CFFade")) << w;
}

// An editor on a plug-in object, so the view reaches the process-wide automation quantisation.
class PluginEditor : public CAmbriselEditor {
public:
    explicit PluginEditor(Zentil::ZentilOS* plugin) : CAmbriselEditor(plugin) {}
};

TEST(AdditionalSettings, AutomationMenuSetsTheQuantisationAndStoresIt)
{
    CFXVorlane effect;
    Zentil::ZentilOS plugin(nullptr);
    PluginEditor editor(&plugin);
    editor.setSize(700, 500);
    ASSERT_TRUE(editor.open(nullptr));
    CFrame* frame = editor.getFrame();
    auto* headless = dynamic_cast<CFrameHeadless*>(frame->getOSFrame());
    ASSERT_NE(nullptr, headless);
    TestSupport::SyncResolutionGuard restore;
    plugin.setAutomationSyncResolution(Zentil::kAutomationSyncOff);
    // Built after the resolution was set, so it must still show No Sync.
    auto* view = new CAdditionalSystemPageView(CRect(175, 146, 535, 246), &effect, frame);
    EXPECT_STREQ("No Sync", view->getAutomationMenu()->getCurrent()->getTitle());
    frame->addView(view);
    // "1/16": entry 3, the separator counted.
    headless->queueMenuChoice(PlatformMenuChoice{0, 3});
    // (480, 158) lies inside the automation menu area, 454–516 by 149–167.
    headless->deliverMouseDown(CPoint(480, 158), 2);
    headless->deliverMouseUp(CPoint(480, 158), 2);
    EXPECT_EQ(Zentil::kAutomationSync16, plugin.getAutomationSyncResoltution());
    char stored[260] = {};
    // The choice is also stored under the key AutomtionSync as the text 16.
    ASSERT_TRUE(gRegistryHandler.getString("AutomtionSync", stored, ""));
    EXPECT_STREQ("16", stored);
    auto* again = new CAdditionalSystemPageView(CRect(175, 146, 535, 246), &effect, frame);
    EXPECT_STREQ("1/16", again->getAutomationMenu()->getCurrent()->getTitle());
    // again was never added to the frame, so it is released here.
    again->forget();
    editor.close();
}

} // namespace
