// Instances as an AAX host makes them, from the effect descriptions only: this program installs no editor
// of its own, so what an instance shows is what the descriptions' entry assembled.
#include "adapters/aax/ZentilAAXDescriptions.h"
#include "adapters/aax/Zentil_AAX_Wrapper.h"
#include "editor/CFXEditorWrapper.h"
#include "framework/ZentilOS.h"
#include "tests/aax/AaxViewContainer.h"
#include "tests/support/PrivateHome.h"
#include "tools/aax_testhost/AaxTestHost.h"

#include <gtest/gtest.h>

namespace {

TestSupport::PrivateHome gHome;

TEST(AaxEntry, EveryInstanceOfTheDescribedEffectShowsThePlugInsEditor)
{
    AaxTestHost::Collection collection;
    ASSERT_EQ(GetEffectDescriptions(&collection), AAX::kSuccess);
    ASSERT_FALSE(collection.effects.empty());
    AaxTestHost::Controller controller;
    AaxTestHost::Instance first(collection.effects[0], controller);
    AaxTestHost::Instance second(collection.effects[0], controller);
    for (AaxTestHost::Instance* instance : {&first, &second}) {
        ASSERT_NE(instance->parameters(), nullptr);
        Zentil::ZentilOS* plugin = static_cast<Zentil_AAX_Wrapper*>(instance->parameters())->getPlugin();
        ASSERT_NE(plugin, nullptr);
        auto* editor = dynamic_cast<CFXEditorWrapper*>(plugin->getEditor());
        ASSERT_NE(editor, nullptr) << "the plug-in's own editor";
        AaxViewContainer view(AAX::kViewContainerNativeView);
        AAX::IEffectGUI* gui = instance->openGUI(&view);
        ASSERT_NE(gui, nullptr);
        EXPECT_TRUE(editor->isOpen());
        gui->TimerWakeup();
        ASSERT_EQ(view.sizes.size(), 1u);
        EXPECT_GT(view.sizes[0].horz, 0.0f);
        EXPECT_GT(view.sizes[0].vert, 0.0f);
        instance->closeGUI();
        EXPECT_FALSE(editor->isOpen());
    }
}

} // namespace
